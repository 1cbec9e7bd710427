// quorvane-cli's element commands as a script runs them: real time, a simulated CO2 sensor or
// sensor-sim on a pseudo-terminal, Carbelin's setup and data folders in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <string>
#include <vector>

#include "core/temp_folder.h"

namespace {

// Outcome of one quorvane-cli run; status stays -1 when Finish gave up on a process that did not
// end.
struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Splits text at each CRLF. A last piece with no CRLF after it is dropped, so every counted line
// was ended, and text with only bare LF endings gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

class CliElementTest : public ::testing::Test {
  protected:
    // Points the setup and data folders into this test's temporary folder, so runs never touch the
    // user's own. LC_ALL is set so that the locale under test decides the CSV separator.
    void Start(QProcess& process, const QStringList& arguments, const char* locale = "C") {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CARBELIN_SETUP_DIR", QString::fromStdString(folder_.File("setup")));
        environment.insert("CARBELIN_DATA_DIR", QString::fromStdString(folder_.File("data")));
        environment.insert("LC_ALL", locale);
        process.setProcessEnvironment(environment);
        process.start(QUORVANE_CLI_EXE, arguments);
        // Closing stdin right away gives the CLI end of input instead of a pipe that stays open.
        process.closeWriteChannel();
    }
    TRun Finish(QProcess& process) {
        TRun run;
        // A run longer than 60 seconds counts as hung. It is killed and reaped before the failure
        // is recorded, and the returned TRun keeps status -1 and empty output.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "quorvane-cli did not end";
            return run;
        }
        run.status = process.exitCode();
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }
    TRun Cli(const QStringList& arguments, const char* locale = "C") {
        QProcess process;
        Start(process, arguments, locale);
        return Finish(process);
    }
    // Reads the output log from the data folder given in Start; each test gets its own fixture and
    // folder, so only this test's runs can have written it.
    std::string Log() const { return TempFolder::Read(folder_.File("data/OutputLog.txt")); }

    TempFolder folder_;
};

TEST_F(CliElementTest, UsageErrors) {
    struct Case {
        QStringList arguments;
        const char* err;
    } cases[] = {
        {{"element"}, "element needs info or readings"},
        {{"element", "calibrate"}, "element needs info or readings"},
        {{"element", "readings"}, "element readings needs --seconds"},
        {{"element", "readings", "--seconds", "0"}, "--seconds must be a whole number from 1 to"},
        {{"element", "info", "--csv", "a.csv"}, "--csv is for element readings only"},
    };
    // Each usage error must exit with status 2, name the problem on stderr and print nothing on
    // stdout.
    for (const Case& c : cases) {
        const TRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Help goes to stdout and must show the readings command with its --seconds option.
    const TRun help = Cli({"--help"});
    EXPECT_NE(help.out.find("element readings --seconds S"), std::string::npos);
}

TEST_F(CliElementTest, InfoPrintsTheInfoRecord) {
    // The simulated CO2 sensor answers the info commands. The JSON on stdout carries the
    // simulation's fixed versions and an eight-character serial number.
    const TRun run = Cli({"--simulate", "co2", "element", "info"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(info["schema"].toInt(), 1);
    EXPECT_EQ(info["element_version"].toString(), "1.05.16");
    EXPECT_EQ(info["serial_number"].toString().size(), 8);
    EXPECT_EQ(info["sensor_version"].toString(), "D0330CAF");
    EXPECT_EQ(info["radio_version"].toString(), "4.41");
    // Without the line end the radio printed it with.
    EXPECT_EQ(info["radio_version_full"].toString(), "4.41 Build r1057, Jan 06 2014 on RN-171");
    EXPECT_NE(Log().find("InfoRetrieve Finished"), std::string::npos);

    // A simulated device of another kind is rejected with exit status 1 and the message on stderr
    // ended by a plain newline. The same message must also appear in the log.
    const TRun other = Cli({"--simulate", "wifi-temperature", "element", "info"});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "This device is not supported!\n");
    EXPECT_EQ(other.out, "");
    EXPECT_NE(Log().find("InfoRetrieve Error This device is not supported!"), std::string::npos);
}

TEST_F(CliElementTest, ReadingsStreamAsCsvInTheUsersLocale) {
    struct Case {
        const char* locale;
        char separator;
    } cases[] = {{"en_US.UTF-8", ','}, {"de_DE.UTF-8", ';'}};
    // The same three-second collection runs under an English and a German locale, and the
    // separator must follow the locale: a comma or a semicolon.
    for (const Case& c : cases) {
        const TRun run =
            Cli({"--simulate", "co2", "element", "readings", "--seconds", "3"}, c.locale);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_GE(lines.size(), 3u) << run.out;
        const std::string s(1, c.separator);
        EXPECT_EQ(lines[0], "\"Serial Number\"" + s + " \"Passing Time\"" + s + " \"Value\"");
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::string& row = lines[i];
            // Each row is exactly 25 characters. The quoted serial takes indices 0 to 9 and the
            // separator sits at 10. The passing time runs from 11 to 20 and starts with day 0 and
            // hour digit 0. The separator comes again at 21, and a three-digit value from 22 on
            // must be within 10 of 612.
            ASSERT_EQ(row.size(), 25u) << row;  // "\"10B4A2E1\",0 00:00:01,612"
            EXPECT_EQ(row.substr(10, 4), s + "0 0") << row;
            EXPECT_EQ(row[21], c.separator) << row;
            EXPECT_NEAR(std::stoi(row.substr(22)), 612, 10) << row;
        }
    }
    EXPECT_NE(Log().find("Readings Finished"), std::string::npos);
}

// The file is written whole at the end, the pass-through closed (the state sensor-sim keeps
// when it stops), also when the collection is ended early.
TEST_F(CliElementTest, ReadingsToAFileThroughAPseudoTerminal) {
    const std::string link = folder_.File("ttyCO2");
    const std::string state = folder_.File("state.json");
    QProcess sim;
    sim.start(SENSOR_SIM_EXE, {"--scenario", "co2", "--link", QString::fromStdString(link),
                               "--state-out", QString::fromStdString(state)});
    // Waits up to 100 times 50 ms, five seconds in all, for sensor-sim to create the
    // pseudo-terminal link before the CLI opens it.
    for (int i = 0; i < 100 && !QFile::exists(QString::fromStdString(link)); ++i) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(QFile::exists(QString::fromStdString(link))) << "sensor-sim did not start";

    const std::string csv = folder_.File("readings.csv");
    const TRun run = Cli(
        {"--port", link.c_str(), "element", "readings", "--seconds", "3", "--csv", csv.c_str()});
    ASSERT_EQ(run.status, 0) << run.err;
    // With --csv the rows go only to the file. The header uses a comma because Cli runs in the C
    // locale by default.
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(TempFolder::Read(csv));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\"Serial Number\", \"Passing Time\", \"Value\"");
    struct stat status {};
    ASSERT_EQ(::stat(csv.c_str(), &status), 0);
    // The CSV must be readable and writable by its owner only.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Ended by a signal long before its time: what came is written.
    const std::string early = folder_.File("early.csv");
    QProcess process;
    Start(process, {"--port", link.c_str(), "element", "readings", "--seconds", "600", "--csv",
                    early.c_str()});
    // Terminating the process five seconds into a 600-second collection must still exit with 0 and
    // leave the header plus at least one row in the file.
    QThread::msleep(5000);
    process.terminate();
    const TRun ended = Finish(process);
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_GE(Lines(TempFolder::Read(early)).size(), 2u);

    // sensor-sim writes its state file when it stops. The pass-through must be closed, and the
    // element must have given at least four readings over both runs.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    QFile file(QString::fromStdString(state));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject dump = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_FALSE(dump["board"].toObject()["passThroughOpen"].toBool());
    EXPECT_GE(dump["element"].toObject()["readingCount"].toInt(), 4);
}

}  // namespace
