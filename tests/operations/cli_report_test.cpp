// The parameter report kept by quorvane-cli: every operation the window records leaves its
// record whichever command ran it, and a record that cannot be written is said, beside the
// operation's own result.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QStringList>

#include "cli_fixture.h"

namespace {

// The operations of the report's records, in file order; each record read on its own
// with a JSON reader, and the whole file too.
std::vector<std::string> RecordedOperations(const std::string& report) {
    QJsonParseError error{};
    QJsonDocument::fromJson(QByteArray::fromStdString(report + "}"), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    std::vector<std::string> operations;
    const QStringList lines = QString::fromStdString(report).split("\r\n", Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QJsonObject record =
            QJsonDocument::fromJson(("{" + lines[i].mid(1) + "}").toUtf8()).object();
        EXPECT_EQ(record.size(), 1) << lines[i].toStdString();
        operations.push_back(
            record.begin()->toObject().value("Operation").toString().toStdString());
    }
    return operations;
}

}  // namespace

TEST_F(CliTest, EveryRecordedOperationLeavesItsRecordFromEveryCommand) {
    const std::string edit = WriteFile("edit.json", R"({"TransmitPeriod": 600})");
    const std::string setups = folder_.File("setups");
    ASSERT_EQ(::mkdir(setups.c_str(), 0700), 0);
    const std::vector<QStringList> commands = {
        {"--simulate", "wifi-temperature", "retrieve"},
        {"--simulate", "wifi-temperature", "status"},
        {"--simulate", "wifi-temperature", "info"},
        {"--simulate", "wifi-temperature", "update", edit.c_str()},
        {"batch", "retrieve", "--output-dir", setups.c_str(), "--simulate", "wifi-temperature"},
        {"batch", "update", edit.c_str(), "--simulate", "wifi-temperature"},
        // Reads nothing the window would record.
        {"--simulate", "wifi-temperature", "identify"},
        {"--simulate", "wifi-temperature", "scan"},
    };
    for (const QStringList& command : commands) {
        const TRun run = Cli(command);
        EXPECT_EQ(run.status, 0) << command.join(' ').toStdString() << ": " << run.err;
    }
    EXPECT_EQ(RecordedOperations(TempFolder::Read(folder_.File("data/SensorParameters.txt"))),
              (std::vector<std::string>{"Retrieve", "Status", "Info", "Retrieve", "Update",
                                        "Retrieve", "Retrieve", "Update"}));
}

// A data folder on a file system that fills up during the Update: the sensor is configured
// and the tool says so, and says too that the history misses what could not be written;
// the output log is left without a cut line.
TEST_F(CliTest, AFullDiskIsSaidBesideTheConfiguredSensor) {
    if (::geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0) {
        GTEST_SKIP() << "needs a mount namespace for a small file system";
    }
    const std::string data = folder_.File("data");
    const std::string kept = folder_.File("kept-log.txt");
    ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
    const std::string edit = WriteFile("edit.json", R"({"TransmitPeriod": 600})");
    // Full but for a page, which the first lines of the output log take.
    const std::string script = "mount -t tmpfs -o size=256k tmpfs '" + data +
                               "' && (dd if=/dev/zero of='" + data +
                               "/fill' bs=4k 2>/dev/null; true) && "
                               "truncate -s -4k '" +
                               data + "/fill' && \"$0\" \"$@\"; status=$?; cp '" + data +
                               "/OutputLog.txt' '" + kept + "'; exit $status";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVANE_SETUP_DIR", QString::fromStdString(folder_.File("setup")));
    environment.insert("QUORVANE_DATA_DIR", QString::fromStdString(data));
    process.setProcessEnvironment(environment);
    process.start("unshare",
                  {"-m", "sh", "-c", QString::fromStdString(script), QUORVANE_CLI_EXE, "--simulate",
                   "wifi-temperature", "update", QString::fromStdString(edit),
                   // A backup that finds the disk full stops the Update before it writes.
                   "--no-backup"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string out = process.readAllStandardOutput().toStdString();
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << err;
    EXPECT_EQ(out, "Configured!\n");
    EXPECT_NE(err.find("This Update is missing from the history (the sensor was configured): "
                       "Cannot write " +
                       data + "/SensorParameters.txt: the disk is full\n"),
              std::string::npos)
        << err;
    const std::string log = TempFolder::Read(kept);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.ends_with("\r\n")) << log.substr(log.size() > 200 ? log.size() - 200 : 0);
}
