// The built program: a second start, a bad command line, and the README's run on a virtual
// sensor.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/temp_folder.h"
#include "wait.h"

namespace {

// The built program, in folders of its own and with its own instance guard.
class ProgramRun {
  public:
    // Every folder the program is told to use lies under root_, so each ProgramRun gets its own
    // settings, log, runtime and temporary files, and two runs never meet one another's instance
    // guard. The environment is built once here, and each later Start copies env_ into its new
    // process.
    ProgramRun() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUORVANE_SETUP_DIR", root_.path() + "/setup");
        env.insert("QUORVANE_DATA_DIR", root_.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", root_.path());
        env.insert("TMPDIR", root_.path());
        // A QT_LOGGING_RULES inherited from the shell could turn debug categories on or off, which
        // would upset the checks in DiagnosticLinesOnlyWithDebug.
        env.remove("QT_LOGGING_RULES");
        env_ = env;
        // No browser: the first-run help is not wanted here.
        QDir().mkpath(root_.path() + "/setup");
        // If the file cannot be opened, nothing is written and the program starts with no settings
        // file.
        QFile settings(root_.path() + "/setup/QuorvaneCfg.INI");
        if (settings.open(QIODevice::WriteOnly)) {
            settings.write("[Settings]\r\nQuickHelp=0\r\n");
        }
    }
    // Only processes started after this call see the change, since Start copies env_ at start
    // time.
    void SetEnv(const QString& name, const QString& value) { env_.insert(name, value); }
    // Start returns at once, so the caller must wait on the process. With the default
    // ForwardedErrorChannel, stderr goes to the test's own stderr. With MergedChannels, readAll
    // sees stdout and stderr together.
    std::unique_ptr<QProcess> Start(
        const QStringList& arguments = {},
        QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->setProcessChannelMode(channels);
        process->start(QUORVANE_EXE, arguments);
        return process;
    }
    QString Folder() const { return root_.path(); }
    // The log is read afresh on each call, so WaitFor can poll it while the program is still
    // running.
    std::string Log() const {
        return TempFolder::Read((root_.path() + "/data/OutputLog.txt").toStdString());
    }

  private:
    // When the ProgramRun goes out of scope, QTemporaryDir removes the whole folder tree, log
    // included.
    QTemporaryDir root_;
    QProcessEnvironment env_;
};

TEST(ProgramProcess, SecondStartEndsAndLeavesTheFirstRunning) {
    ProgramRun run;
    // The port path does not exist; this start only has to come up and stay running. The log line
    // "Starting Quorvane" marks that it got that far.
    auto first = run.Start({"--port", "/nonexistent/quorvane-test-port"});
    ASSERT_TRUE(first->waitForStarted(5000));
    ASSERT_TRUE(
        WaitFor([&] { return run.Log().find("Starting Quorvane") != std::string::npos; }, 10000));

    // This start shares run's folders and so meets the first one's instance guard; it must end by
    // itself with exit code 0.
    auto second = run.Start();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // The second start never reached the window.
    const std::string log = run.Log();
    // find and rfind give the same position only when the line occurs at most once, so a second
    // "Starting Quorvane" fails this check.
    EXPECT_EQ(log.find("Starting Quorvane"), log.rfind("Starting Quorvane"));

    // Without this, the first program would still be running when QProcess's destructor runs; the
    // wait is bounded at 5000 ms.
    first->terminate();
    first->waitForFinished(5000);
}

TEST(ProgramProcess, SimulatedSensorIsFoundAndTheWindowPictured) {
    ProgramRun run;
    const QString picture = run.Folder() + "/window.png";
    // With --screenshot the program saves the window to the file and then ends by itself, so
    // waiting for it to finish is enough.
    auto process = run.Start({"--simulate", "wifi-temperature", "--screenshot", picture});
    ASSERT_TRUE(process->waitForFinished(30000));
    EXPECT_EQ(process->exitCode(), 0);
    const std::string log = run.Log();
    EXPECT_NE(log.find("Found USB Programmer"), std::string::npos) << log;
    EXPECT_NE(log.find("Close USB Programmer"), std::string::npos) << log;
    const QImage image(picture);
    EXPECT_FALSE(image.isNull());
    // The exact height is checked, not just that an image was written.
    EXPECT_EQ(image.height(), 687);
}

// A Retrieve prints no diagnostic line unless --debug asks for them; then the exchange's and
// the sensor kind's lines come under their categories.
TEST(ProgramProcess, DiagnosticLinesOnlyWithDebug) {
    // Each case pairs the extra arguments with whether debug lines are expected in the output.
    const struct {
        const char* name;
        QStringList arguments;
        bool printed;
    } cases[] = {{"default", {}, false}, {"--debug", {"--debug"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        // The pattern puts the message type and the logging category before each line, which is
        // what the "debug quorvane.exchange: " checks match.
        run.SetEnv("QT_MESSAGE_PATTERN", "%{type} %{category}: %{message}");
        auto process = run.Start(QStringList{"--simulate", "wifi-temperature", "--screenshot-tabs",
                                             run.Folder() + "/tabs"} +
                                     c.arguments,
                                 QProcess::MergedChannels);
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0);
        const QString output = QString::fromLocal8Bit(process->readAll());
        EXPECT_NE(run.Log().find("Retrieve Finished"), std::string::npos) << run.Log();
        if (c.printed) {
            EXPECT_TRUE(output.contains("debug quorvane.exchange: Sending Cmd: "))
                << output.toStdString();
            EXPECT_TRUE(output.contains("debug quorvane.model: Sens1.LogFunc = "))
                << output.toStdString();
        } else {
            // The pattern matches "debug " only at the very start of the output or right after a
            // newline, so the word inside a message does not count.
            EXPECT_FALSE(output.contains(QRegularExpression("(^|\\n)debug ")))
                << output.toStdString();
        }
    }
}

TEST(ProgramProcess, BadCommandLineEndsBeforeAnyWindow) {
    // The cases cover an option with no value, an unknown option, --port together with --simulate,
    // and an unknown scenario name.
    const QStringList cases[] = {
        {"--port"},
        {"--bogus"},
        {"--port", "/dev/ttyUSB0", "--simulate", "wifi-temperature"},
        {"--simulate", "no-such-scenario"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        ProgramRun run;
        auto process = run.Start(arguments);
        ASSERT_TRUE(process->waitForFinished(10000));
        // Exit code 2 sets these runs apart from the normal exit code 0. The empty log shows the
        // program ended before it wrote any log line.
        EXPECT_EQ(process->exitCode(), 2);
        EXPECT_EQ(run.Log(), "");
    }
}

}  // namespace
