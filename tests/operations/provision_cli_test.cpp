// quorvane-cli provision on virtual sensors with --once: each sensor identified, backed up,
// given the site's setup with its own fields, verified and written to the audit log; a broken
// per-sensor table refused before any cable is opened.
#include <QDir>
#include <QFileInfo>
#include <map>

#include "cli_fixture.h"

namespace {

class ProvisionCli : public CliTest {
  protected:
    // Splits the audit file at each newline and parses every piece as one JSON object. A last line
    // without a newline is still taken, a trailing newline adds no empty entry, and an empty file
    // gives no lines.
    std::vector<QJsonObject> AuditLines() const {
        std::vector<QJsonObject> lines;
        const std::string text = TempFolder::Read(folder_.File("data/ProvisionAudit.jsonl"));
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            lines.push_back(Json(text.substr(start, end - start)));
            // With no newline left, the substr above ran to the end of the text, and start jumps
            // to the end to stop the loop.
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }
};

}  // namespace

TEST_F(ProvisionCli, EverySensorConfiguredVerifiedSkippedOrReported) {
    // The site's setup sets only TransmitPeriod; the table gives one serial a name and a quoted
    // location holding a comma.
    const std::string site = WriteFile("site.json", R"({"TransmitPeriod": 900})");
    const std::string table =
        WriteFile("sensors.csv", "serial,name,location\r\nC4B3A2E1,Tk1,\"Hall 3, east\"\r\n");
    // A scenario built on wifi-temperature whose single forget-write fault on the board strikes
    // once, after one.
    const std::string faulty =
        WriteFile("faulty.json", R"({"base": "wifi-temperature", "faults": [{"kind": "forget-write",
                           "target": "board", "after": 1, "count": 1}]})");

    TRun run = Cli({"provision", QString::fromStdString(site), "--per-sensor",
                    QString::fromStdString(table), "--once", "--simulate", "wifi-temperature",
                    "--simulate", "wifi-counter"});
    // Status 0 with two sensors: the one listed in the table, and D0B3A2E1, which is not listed
    // and is skipped.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Provisioned: 2 configured and verified or skipped, 0 failed."),
              std::string::npos)
        << run.err;
    std::vector<QJsonObject> audit = AuditLines();
    ASSERT_EQ(audit.size(), 2u);
    std::map<QString, QJsonObject> bySerial;
    for (const QJsonObject& line : audit) {
        EXPECT_EQ(line["schema"].toInt(), 1);
        // Lines are keyed by serial number, so the order of the sensors in the audit log does not
        // matter.
        bySerial[line["serial_number"].toString()] = line;
    }
    const QJsonObject listed = bySerial["C4B3A2E1"];
    EXPECT_EQ(listed["outcome"].toString(), "configured_and_verified");
    EXPECT_EQ(listed["kind"].toString(), "Temperature");
    EXPECT_TRUE(listed["verified_fields"].toArray().contains("IDLocation"));
    // The backup path recorded in the audit line must name a file that exists.
    EXPECT_TRUE(QFile::exists(listed["backup_file"].toString()));
    EXPECT_EQ(bySerial["D0B3A2E1"]["outcome"].toString(), "skipped");

    // The same sensor again, now dropping the write of its name and location; and a sensor
    // not in the table given the site's setup as it is.
    run = Cli({"provision", QString::fromStdString(site), "--per-sensor",
               QString::fromStdString(table), "--unlisted", "apply", "--once", "--simulate",
               QString::fromStdString(faulty), "--simulate", "wifi-counter"});
    // Status 1 because one sensor failed; with --unlisted apply, the sensor missing from the table
    // gets the site's setup.
    EXPECT_EQ(run.status, 1) << run.err;
    audit = AuditLines();
    // The audit file is appended to: two lines from the first run, then two from this one.
    ASSERT_EQ(audit.size(), 4u);
    bySerial.clear();
    // Only this run's lines, from index 2 on, are keyed.
    for (size_t i = 2; i < audit.size(); ++i) {
        bySerial[audit[i]["serial_number"].toString()] = audit[i];
    }
    const QJsonObject dropped = bySerial["C4B3A2E1"];
    EXPECT_EQ(dropped["outcome"].toString(), "failed");
    EXPECT_TRUE(dropped["message"].toString().startsWith("Verification failed"));
    // QJsonArray comparison is order-sensitive, so the dropped write must show as exactly these
    // two fields in this order.
    EXPECT_EQ(dropped["differing_fields"].toArray(), (QJsonArray{"IDUser", "IDLocation"}));
    EXPECT_EQ(bySerial["D0B3A2E1"]["outcome"].toString(), "configured_and_verified");
    // The audit file must be unreadable by group and others.
    EXPECT_EQ(
        QFileInfo(QString::fromStdString(folder_.File("data/ProvisionAudit.jsonl"))).permissions() &
            (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        0);
}

// A table that breaks a rule is refused with its line or sensor named before any cable is
// opened: no audit line, no backup.
TEST_F(ProvisionCli, BrokenTableRefusedBeforeAnyByteIsSent) {
    const std::string site = WriteFile("site.json", R"({"TransmitPeriod": 900})");
    struct Case {
        std::string csv;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"serial,name\n../C4B3,Tk1\n",
         "sensors.csv: line 2: \"../C4B3\" is no serial number (letters and digits only)"},
        {"serial,colour\nC4B3A2E1,red\n", "sensors.csv: line 1: unknown column \"colour\""},
        {"serial,name\nC4B3A2E1,Technician 7\n",
         "sensors.csv: sensor C4B3A2E1: IDUser: Too long: at most 10 characters!"},
        {"serial,transmit_period\nC4B3A2E1,fast\n",
         "sensors.csv: line 2: TransmitPeriod: \"fast\" is no whole number"},
        {"serial,name\nC4B3A2E1,A\nC4B3A2E1,B\n",
         "sensors.csv: line 3: the serial number C4B3A2E1 is given twice"},
        {"serial,name\nC4B3A2E1,A,extra\n",
         "sensors.csv: line 2: 3 fields where the header names 2"},
        {"serial,name\nC4B3A2E1,\"Room\x01\"\n", "sensors.csv: sensor C4B3A2E1: IDUser:"},
    };
    // Each case rewrites sensors.csv at the same path and expects status 2 with its own error
    // text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        const std::string table = WriteFile("sensors.csv", c.csv);
        const TRun run =
            Cli({"provision", QString::fromStdString(site), "--per-sensor",
                 QString::fromStdString(table), "--once", "--simulate", "wifi-temperature"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // Neither an audit file nor a backup folder for the listed serial may exist, so no sensor
        // was touched.
        EXPECT_FALSE(
            QFile::exists(QString::fromStdString(folder_.File("data/ProvisionAudit.jsonl"))));
        EXPECT_FALSE(QDir(QString::fromStdString(folder_.File("data/C4B3A2E1"))).exists());
    }
    // Options of provision only, and provision's own.
    TRun run = Cli({"--simulate", "wifi-temperature", "retrieve", "--once"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--once is for provision only"), std::string::npos);
    // Only the status is checked for this combination; no error text is compared.
    run = Cli({"provision", QString::fromStdString(site), "--once", "--port", "/dev/null"});
    EXPECT_EQ(run.status, 2);
    // A password given on the command line is refused with status 2, and the message says it is
    // not taken from there.
    run = Cli({"provision", QString::fromStdString(site), "--once", "--password", "service",
               "--simulate", "wifi-password"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("not from the command line"), std::string::npos);
}
