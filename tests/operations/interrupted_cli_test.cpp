// quorvane-cli stopped by Ctrl+C or SIGTERM in the middle of an Update of a sensor-sim on a
// pseudo-terminal: it ends with 130 or 143 and says what was written, releases the port and
// its lock, and leaves a sensor that the next run identifies and updates.
#include <signal.h>

#include <QFileInfo>

#include "cli_fixture.h"

namespace {

class InterruptedCli : public CliTest {
  protected:
    void SetUp() override {
        link_ = folder_.File("ttyQV");
        sim_.start(SENSOR_SIM_EXE,
                   {"--scenario", "wifi-temperature", "--link", QString::fromStdString(link_)});
        for (int i = 0; i < 100 && !QFile::exists(QString::fromStdString(link_)); ++i) {
            QThread::msleep(50);
        }
        ASSERT_TRUE(QFile::exists(QString::fromStdString(link_))) << "sensor-sim did not start";
        file_ = WriteFile("edit.json", R"({"TransmitPeriod": 900})");
    }
    void TearDown() override {
        sim_.terminate();
        sim_.waitForFinished(10000);
    }

    // Commands the tool has sent so far, from its output log.
    int CommandsSent() const {
        const std::string log = TempFolder::Read(folder_.File("data/OutputLog.txt"));
        int count = 0;
        for (size_t at = log.find("Cmd"); at != std::string::npos; at = log.find("Cmd", at + 1)) {
            ++count;
        }
        return count;
    }

    // Starts an Update and sends the signal once `commands` more commands went out.
    TRun UpdateStopped(int signalNumber, int commands) {
        return Stopped({"--port", QString::fromStdString(link_), "--radio", "wifi", "update",
                        QString::fromStdString(file_)},
                       signalNumber, commands);
    }
    TRun Stopped(const QStringList& arguments, int signalNumber, int commands) {
        const int before = CommandsSent();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUORVANE_SETUP_DIR", QString::fromStdString(folder_.File("setup")));
        environment.insert("QUORVANE_DATA_DIR", QString::fromStdString(folder_.File("data")));
        process.setProcessEnvironment(environment);
        process.start(QUORVANE_CLI_EXE, arguments);
        while (process.state() != QProcess::NotRunning && CommandsSent() - before < commands) {
            process.waitForFinished(5);
        }
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        }
        TRun run;
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "quorvane-cli did not end after the signal";
            return run;
        }
        run.status = process.exitCode();
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    // The tool's lock file for the port, named by the device the link resolves to.
    bool LockFileLeft() const {
        const QString device = QFileInfo(QString::fromStdString(link_)).canonicalFilePath();
        const QString name = "LCK.." + device.mid(5).replace('/', '_');
        return QFile::exists("/var/lock/" + name) || QFile::exists("/run/lock/" + name);
    }

    std::string link_;
    std::string file_;
    QProcess sim_;
};

TEST_F(InterruptedCli, SignalAtStepsOfAnUpdate) {
    // How many commands a whole Update sends; the signals come at quarters of it (every step
    // is stopped in-process by InterruptedUpdate.StopAtEveryStep).
    const int before = CommandsSent();
    const TRun whole = Cli({"--port", link_.c_str(), "--radio", "wifi", "update", file_.c_str()});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const int commands = CommandsSent() - before;
    ASSERT_GT(commands, 16);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int signalNumber = quarter % 2 == 0 ? SIGINT : SIGTERM;
        const int sentBefore = 1 + quarter * commands / 4;
        SCOPED_TRACE("signal " + std::to_string(signalNumber) + " after " +
                     std::to_string(sentBefore) + " of " + std::to_string(commands) + " commands");
        const TRun stopped = UpdateStopped(signalNumber, sentBefore);
        EXPECT_EQ(stopped.status, 128 + signalNumber) << stopped.err;
        EXPECT_EQ(stopped.err.rfind("Stopped: ", 0), 0u) << stopped.err;
        EXPECT_FALSE(LockFileLeft());
        const TRun identify = Cli({"--port", link_.c_str(), "--radio", "wifi", "identify"});
        EXPECT_EQ(identify.status, 0) << identify.err;
        const TRun update =
            Cli({"--port", link_.c_str(), "--radio", "wifi", "update", file_.c_str()});
        EXPECT_EQ(update.status, 0) << update.err;
        EXPECT_EQ(update.out, "Configured!\n");
    }
    const TRun retrieve = Cli({"--port", link_.c_str(), "retrieve"});
    ASSERT_EQ(retrieve.status, 0) << retrieve.err;
    EXPECT_EQ(Json(retrieve.out)["TransmitPeriod"].toInt(), 900);
}

// A batch stopped in the middle: every worker ends between two exchanges, each sensor's line
// says what was written, and the batch ends with 130.
TEST_F(InterruptedCli, BatchStoppedByCtrlC) {
    const TRun stopped = Stopped({"batch", "update", QString::fromStdString(file_), "--simulate",
                                  "wifi-temperature", "--simulate", "wifi-temperature"},
                                 SIGINT, 30);
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_EQ(stopped.err, "Stopped: each sensor's outcome says what was written.\n");
    int lines = 0;
    for (const QByteArray& line : QByteArray::fromStdString(stopped.out).split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        ++lines;
        const QString outcome = Json(line.toStdString())["outcome"].toString();
        EXPECT_TRUE(outcome.startsWith("Stopped: ") || outcome == "Configured!")
            << outcome.toStdString();
    }
    EXPECT_EQ(lines, 2);
}

}  // namespace
