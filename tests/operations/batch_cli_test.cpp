// quorvane-cli batch as a technician runs it: several simulated sensors in the process, or
// sensor-sim on several pseudo-terminals, in real time.
#include <sys/stat.h>

#include <QDir>
#include <algorithm>
#include <map>
#include <memory>

#include "cli_fixture.h"

namespace {

// One JSON line per sensor, by cable.
std::map<std::string, QJsonObject> LinesByCable(const std::string& out) {
    // Splits the output at each newline and keys each parsed object by its cable. A line that is
    // not a JSON object parses to an empty object and fails the check, and a later line for the
    // same cable replaces an earlier one.
    std::map<std::string, QJsonObject> lines;
    size_t start = 0;
    size_t end;
    while ((end = out.find('\n', start)) != std::string::npos) {
        const QJsonObject line =
            QJsonDocument::fromJson(QByteArray::fromStdString(out.substr(start, end - start)))
                .object();
        EXPECT_FALSE(line.isEmpty()) << out.substr(start, end - start);
        lines[line["cable"].toString().toStdString()] = line;
        start = end + 1;
    }
    // After the loop, start sits just past the last newline, so it equals the size only when the
    // output is empty or ends with a newline.
    EXPECT_EQ(start, out.size()) << "a line without its end";
    return lines;
}

// sensor-sim serving a new pseudo-terminal at link until it is stopped.
class TSensorSim {
  public:
    // Starts sensor-sim with the scenario and the link path, then checks for the link up to 100
    // times at 50 ms, about five seconds in all; it does not fail if the link never appears, so
    // callers check for it themselves.
    TSensorSim(const std::string& scenario, const std::string& link) {
        sim_.start(SENSOR_SIM_EXE, {"--scenario", QString::fromStdString(scenario), "--link",
                                    QString::fromStdString(link)});
        for (int i = 0; i < 100 && !QFile::exists(QString::fromStdString(link)); ++i) {
            QThread::msleep(50);
        }
    }
    // terminate asks the process to end, and the wait allows it up to ten seconds, so each
    // simulator stops when its object leaves scope.
    ~TSensorSim() {
        sim_.terminate();
        sim_.waitForFinished(10000);
    }
    // A QProcess cannot be copied, so neither can the object that owns it.
    TSensorSim(const TSensorSim&) = delete;
    TSensorSim& operator=(const TSensorSim&) = delete;

  private:
    QProcess sim_;
};

}  // namespace

TEST_F(CliTest, BatchUsageErrors) {
    struct Case {
        QStringList arguments;
        std::string err;
    };
    // A batch needs exactly one source of cables, so combining --all-cables with --ports or with
    // --port gives the same message as naming none.
    const std::vector<Case> cases = {
        {{"batch"}, "batch needs update FILE or retrieve"},
        {{"batch", "update", "--all-cables"}, "batch update needs one setup file"},
        {{"batch", "retrieve", "x", "--all-cables"}, "batch retrieve takes no argument"},
        {{"batch", "retrieve"},
         "batch needs one of --port PATH..., --all-cables or --simulate SCENARIO"},
        {{"batch", "retrieve", "--all-cables", "--ports", "/a"},
         "batch needs one of --port PATH..., --all-cables or --simulate SCENARIO"},
        {{"batch", "retrieve", "--all-cables", "--port", "/a"},
         "batch needs one of --port PATH..., --all-cables or --simulate SCENARIO"},
        {{"batch", "retrieve", "--ports"}, "--ports needs at least one path"},
        {{"batch", "retrieve", "--ports", "/a", "/b", "/a"}, "--ports names /a twice"},
        {{"batch", "retrieve", "--port", "/a", "--port", "/a"}, "--port names /a twice"},
        {{"batch", "update", "f.json", "--all-cables", "--output-dir", "/tmp"},
         "--output-dir is for batch retrieve only"},
        {{"retrieve", "--ports", "/a"},
         "--ports, --all-cables, --output-dir and a second --simulate are for batch only"},
        {{"batch", "retrieve", "--simulate", "no-such-scenario"}, "no-such-scenario"},
        {{"batch", "retrieve", "--simulate", "wifi-temperature", "--output-dir",
          "/nonexistent/folder"},
         "Cannot write to the folder /nonexistent/folder"},
    };
    // Every misuse must exit with 2, print nothing on standard output and name the problem in the
    // error text; the search matches a part of that text, so each case lists only the distinctive
    // words.
    for (const Case& c : cases) {
        const TRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString() << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Retrieve from several sensors into one file each, then the same Update on all of them; a
// sensor that refuses the login fails alone with the single update's text, and the password
// shows nowhere.
TEST_F(CliTest, BatchOnSimulatedSensors) {
    const std::string out = folder_.File("setups");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out)));
    // Two --simulate options give two simulated sensors, reported as virtual-1 and virtual-2 in
    // the order given.
    const TRun retrieve = Cli({"batch", "retrieve", "--simulate", "wifi-temperature", "--simulate",
                               "wifi-humidity", "--output-dir", out.c_str()});
    ASSERT_EQ(retrieve.status, 0) << retrieve.err;
    std::map<std::string, QJsonObject> lines = LinesByCable(retrieve.out);
    ASSERT_EQ(lines.size(), 2u) << retrieve.out;
    for (const auto& [cable, serial] :
         {std::pair{"virtual-1", "C4B3A2E1"}, std::pair{"virtual-2", "C8B3A2E1"}}) {
        SCOPED_TRACE(cable);
        const QJsonObject line = lines[cable];
        EXPECT_TRUE(line["succeeded"].toBool());
        EXPECT_EQ(line["serial_number"].toString(), serial);
        const std::string file = out + "/" + serial + ".json";
        EXPECT_EQ(line["file"].toString().toStdString(), file);
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        // The retrieved files hold the network settings, and their mode must give read and write
        // to the owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        const QJsonObject setup = Json(TempFolder::Read(file));
        EXPECT_EQ(setup["Network"].toObject()["SSID"].toString(), "PlantFloor");
    }

    const std::string edit = WriteFile("edit.json", R"({"TransmitPeriod": 600})");
    // Of the three sensors, only the second, wifi-password, is expected to fail, and one failure
    // among successes gives status 1 rather than 2.
    const TRun update = Cli({"batch", "update", edit.c_str(), "--simulate", "wifi-temperature",
                             "--simulate", "wifi-password", "--simulate", "wifi-humidity"},
                            60000, "wrong-secret");
    EXPECT_EQ(update.status, 1) << update.err;
    lines = LinesByCable(update.out);
    ASSERT_EQ(lines.size(), 3u) << update.out;
    EXPECT_EQ(lines["virtual-1"]["outcome"].toString(), "Configured!");
    EXPECT_EQ(lines["virtual-3"]["outcome"].toString(), "Configured!");
    EXPECT_FALSE(lines["virtual-2"]["succeeded"].toBool());
    // The text the single update shows for the same sensor.
    const TRun single =
        Cli({"--simulate", "wifi-password", "update", edit.c_str()}, 60000, "wrong-secret");
    EXPECT_EQ(single.status, 1);
    // The batch line's outcome must be exactly the text the single update writes to standard
    // error, without its final newline.
    EXPECT_EQ(lines["virtual-2"]["outcome"].toString().toStdString() + "\n", single.err);
    const std::string log = TempFolder::Read(folder_.File("data/OutputLog.txt"));
    // Neither form of the password may appear in the batch output, the errors or the output log.
    for (const std::string& text : {update.out, update.err, single.err, log}) {
        EXPECT_EQ(text.find("wrong-secret"), std::string::npos);
        EXPECT_EQ(text.find("77726F6E672D736563726574"), std::string::npos);  // in hexadecimal
    }
    const std::string updateLog = TempFolder::Read(folder_.File("data/UpdateLog.txt"));
    // The update log holds two lines, one for each configured sensor, and the refused sensor adds
    // none.
    EXPECT_EQ(std::count(updateLog.begin(), updateLog.end(), '\n'), 2) << updateLog;
    EXPECT_NE(updateLog.find(",C4B3A2E1,Temperature,"), std::string::npos) << updateLog;
    EXPECT_NE(updateLog.find(",C8B3A2E1,Humidity/Temperature,"), std::string::npos) << updateLog;

    // A file broken on its own is refused before any cable is opened.
    const TRun refused = Cli({"batch", "update", WriteFile("bad.json", "{\"Trans").c_str(),
                              "--simulate", "wifi-temperature"});
    // A file that cannot be parsed exits with 2 and prints no lines, since no cable was opened.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");

    // A file that every sensor refuses once read is the user's to mend as well: 2, and each
    // sensor stopped at the checks, with nothing written.
    const std::string refusedFile = WriteFile("refused.json", R"({"TransmitPeriod": 901})");
    // The file parses, but each sensor's checks refuse it, so every line stops at Checking with
    // the file's path before the field's message, and the status is 2 rather than 1.
    const TRun refusedByEach = Cli({"batch", "update", refusedFile.c_str(), "--simulate",
                                    "wifi-temperature", "--simulate", "wifi-humidity"});
    EXPECT_EQ(refusedByEach.status, 2) << refusedByEach.err;
    lines = LinesByCable(refusedByEach.out);
    ASSERT_EQ(lines.size(), 2u) << refusedByEach.out;
    for (const auto& [cable, line] : lines) {
        SCOPED_TRACE(cable);
        EXPECT_FALSE(line["succeeded"].toBool());
        EXPECT_EQ(line["step"].toString(), "Checking");
        EXPECT_EQ(line["outcome"].toString().toStdString(),
                  refusedFile + ": TransmitPeriod: Must select a Transmit Period!");
    }
}

// sensor-sim on two pseudo-terminals and a port that is not there: the two are configured,
// the third cable fails alone.
TEST_F(CliTest, BatchUpdateThroughPseudoTerminals) {
    // The links live in the test's folder; each TSensorSim makes one and stops its process when
    // the test ends.
    const std::string first = folder_.File("ttyQV1");
    const std::string second = folder_.File("ttyQV2");
    const TSensorSim simFirst("wifi-temperature", first);
    const TSensorSim simSecond("wifi-humidity", second);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(second))) << "sensor-sim did not start";
    const std::string missing = folder_.File("ttyGone");
    const std::string edit =
        WriteFile("edit.json", R"({"TransmitPeriod": 900, "Network": {"SSID": "Line 2"}})");
    // --ports lists the cables in order, with the missing path between the two real ones, and the
    // lines come back keyed by those paths.
    const TRun update = Cli({"batch", "update", edit.c_str(), "--radio", "wifi", "--ports",
                             first.c_str(), missing.c_str(), second.c_str()});
    EXPECT_EQ(update.status, 1) << update.err;
    std::map<std::string, QJsonObject> lines = LinesByCable(update.out);
    ASSERT_EQ(lines.size(), 3u) << update.out;
    EXPECT_EQ(lines[first]["outcome"].toString(), "Configured!");
    EXPECT_EQ(lines[second]["outcome"].toString(), "Configured!");
    // The missing port fails at Searching without stopping the other two, which are configured, so
    // the status is 1.
    EXPECT_EQ(lines[missing]["outcome"].toString(), "No USB Programmer or device connected!");
    EXPECT_EQ(lines[missing]["step"].toString(), "Searching");

    // A retrieve afterwards reads both sensors back to show that the update reached them, writing
    // one file per serial number into the folder.
    const TRun retrieve = Cli({"batch", "retrieve", "--ports", first.c_str(), second.c_str(),
                               "--output-dir", folder_.Path().c_str()});
    ASSERT_EQ(retrieve.status, 0) << retrieve.err;
    for (const char* serial : {"C4B3A2E1", "C8B3A2E1"}) {
        const QJsonObject setup =
            Json(TempFolder::Read(folder_.File(serial + std::string(".json"))));
        EXPECT_EQ(setup["TransmitPeriod"].toInt(), 900) << serial;
        EXPECT_EQ(setup["Network"].toObject()["SSID"].toString(), "Line 2") << serial;
    }
}
