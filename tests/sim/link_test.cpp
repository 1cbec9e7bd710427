/*
 * Covers the ways a simulated sensor is reached from outside a test. It checks parsing of the
 * backend's --port and --simulate options, and that MakeBackend puts a simulated sensor behind a
 * cable whose serial number follows the scenario. A TPtyLink serves a TVirtualSensor through a
 * pseudo-terminal, either to a raw client or to the serial driver. The sensor-sim program itself
 * is also run through QProcess. The pty tests run Serve on its own thread until an atomic stop
 * flag is set, and each client sits in an inner scope so it closes before the server is stopped
 * and joined.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <atomic>
#include <thread>

#include "core/clock.h"
#include "core/hex_text.h"
#include "sim/backend.h"
#include "sim/pty_link.h"
#include "sim_wire.h"

namespace {

// Options accept both "--name=value" and "--name value"; the returned string is empty on success,
// and the parsed fields are checked only then.
TEST(BackendOptions, ReadsPortAndSimulate) {
    struct TCase {
        std::vector<const char*> args;
        std::string port;
        std::string scenario;
        std::string error;
    };
    // A stray argument such as "/S" passes without error, --simulate with no value is an error,
    // and the two options together are rejected even when each is well formed.
    const TCase cases[] = {
        {{"quorvane"}, "", "", ""},
        {{"quorvane", "--port", "/dev/ttyUSB3", "/S"}, "/dev/ttyUSB3", "", ""},
        {{"quorvane", "--simulate=co2"}, "", "co2", ""},
        {{"quorvane", "--simulate"}, "", "", "--simulate needs a value"},
        {{"quorvane", "--port=/x", "--simulate", "co2"},
         "/x",
         "co2",
         "--port and --simulate cannot be used together"},
    };
    for (const auto& c : cases) {
        TBackendOptions options;
        const std::string error =
            ParseBackendOptions(static_cast<int>(c.args.size()), c.args.data(), options);
        EXPECT_EQ(error, c.error);
        if (error.empty()) {
            EXPECT_EQ(options.portPath, c.port);
            EXPECT_EQ(options.scenario, c.scenario);
        }
    }
}

// For each wifi preset, a backend made under a virtual clock must list exactly one device, whose
// serial number depends on the preset.
TEST(Backend, SimulatedSensorStandsBehindTheCableOfItsKind) {
    VirtualClock clock(1000);
    ScopedClock scope(clock);
    for (const auto& [scenario, serial] :
         {std::pair{"wifi-temperature", "40517263"}, std::pair{"wifi-counter", "40517261"},
          std::pair{"wifi-beacon", "40517262"}}) {
        // An empty port with a scenario name asks for the simulated backend.
        TBackend backend = MakeBackend({"", scenario});
        ASSERT_TRUE(backend.error.empty()) << backend.error;
        uint32_t count = 0;
        ASSERT_EQ(backend.driver->CreateDeviceInfoList(count), ft::kOk);
        ASSERT_EQ(count, 1u);
        TFtDeviceInfo info;
        backend.driver->GetDeviceInfoDetail(0, info);
        EXPECT_EQ(info.SerialNumber, serial);
    }
    // An unknown scenario name comes back as an error string.
    EXPECT_NE(MakeBackend({"", "no-such-sensor"}).error, "");
}

// A serial program on the other side of the pseudo-terminal, byte for byte.
class TPtyClient {
  public:
    // Raw mode at 19200 baud stops the terminal from rewriting bytes such as carriage returns, and
    // O_NOCTTY keeps the test from taking the pty as its controlling terminal. If open fails, fd_
    // stays -1 and Ok reports false.
    explicit TPtyClient(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(fd_, &tio);
        cfmakeraw(&tio);
        cfsetispeed(&tio, B19200);
        cfsetospeed(&tio, B19200);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    ~TPtyClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool Ok() const { return fd_ >= 0; }
    // Writes the bytes, then polls in 10 ms steps for up to 200 rounds (about two seconds) until
    // the text appears. Whatever arrived is returned, possibly more than the match; the result is
    // empty when the write fails, and empty input only listens.
    std::string Exchange(const std::string& bytes, const std::string& until) {
        if (!bytes.empty() && ::write(fd_, bytes.data(), bytes.size()) < 0) {
            return {};
        }
        std::string received;
        for (int i = 0; i < 200 && received.find(until) == std::string::npos; ++i) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                char buffer[256];
                const ssize_t n = ::read(fd_, buffer, sizeof buffer);
                if (n > 0) {
                    received.append(buffer, static_cast<size_t>(n));
                }
            }
        }
        return received;
    }

  private:
    // -1 marks a terminal that did not open, and the destructor closes only a real descriptor.
    int fd_ = -1;
};

TEST(PtyLink, AScriptTalksToTheSensorThroughTheLink) {
    const std::string link = ::testing::TempDir() + "sensor-sim-link-test";
    TVirtualSensor sensor(TSimWire::Preset("wifi-temperature"));
    TPtyLink pty(true);
    ASSERT_EQ(pty.Open(link), "");
    std::atomic<bool> stop{false};
    // Serve blocks, so it runs on its own thread and watches the stop flag.
    std::thread server([&] { pty.Serve(sensor, stop); });
    {
        TPtyClient client(link);
        ASSERT_TRUE(client.Ok());
        Clock().SleepMs(300);  // the guard time before "$$$"
        EXPECT_EQ(client.Exchange("$$$", "CMD\r\n"), "CMD\r\n");
        EXPECT_NE(client.Exchange("ver\r", "> ").find("Ver 4.41"), std::string::npos);
        // Turns the radio's transmitter off so that the board's reply is what the client hears.
        client.Exchange("set uart tx 0\r", "AOK\r\n");
        EXPECT_EQ(client.Exchange(BoardFrame("D0"), "\r"), BoardFrame("D0330CAF"));
    }
    // Set only after the client scope has closed the terminal; the thread is joined before the
    // link is closed.
    stop = true;
    server.join();
    pty.Close();
    EXPECT_NE(::access(link.c_str(), F_OK), 0);  // the link is gone with the terminal
}

TEST(PtyLink, ClosingTheTerminalClosesTheCable) {
    const std::string link = ::testing::TempDir() + "sensor-sim-close-test";
    TVirtualSensor sensor(TSimWire::Preset("wifi-password"));
    TPtyLink pty(false);
    ASSERT_EQ(pty.Open(link), "");
    std::atomic<bool> stop{false};
    std::thread server([&] { pty.Serve(sensor, stop); });
    // The login frame is "%%FA" followed by the hex of "service" padded with nine zero bytes to
    // sixteen. substr(2) strips the "%%" because BoardFrame adds the framing itself.
    const std::string password = "%%FA" + BytesToHex(std::string("service") + std::string(9, '\0'));
    {
        TPtyClient client(link);
        Clock().SleepMs(300);
        client.Exchange("$$$", "CMD\r\n");
        client.Exchange("set uart tx 0\r", "AOK\r\n");
        // The login is acknowledged, so the FC write that follows runs inside a logged-in session.
        EXPECT_EQ(client.Exchange(BoardFrame(password.substr(2)), "\r"), BoardFrame("01"));
        EXPECT_EQ(client.Exchange(BoardFrame("FC3B"), "\r"), BoardFrame("3B"));
    }
    // Gives the server time to see the terminal close before a new client opens it.
    Clock().SleepMs(50);
    {
        // A new session: the login is gone, the write is refused.
        TPtyClient client(link);
        EXPECT_EQ(client.Exchange(BoardFrame("FC00"), "\r"), BoardFrame("3B"));
    }
    stop = true;
    server.join();
}

TEST(PtyLink, SerialDriverReachesTheSensorWithPort) {
    const std::string link = ::testing::TempDir() + "sensor-sim-port-test";
    TVirtualSensor sensor(TSimWire::Preset("wifi-temperature"));
    TPtyLink pty(false);
    ASSERT_EQ(pty.Open(link), "");
    std::atomic<bool> stop{false};
    std::thread server([&] { pty.Serve(sensor, stop); });
    {
        // A port path with no scenario selects the serial driver, pointed here at the
        // pseudo-terminal.
        TBackend backend = MakeBackend({link, ""});
        IFtdiDriver& driver = *backend.driver;
        uint32_t count = 0;
        ASSERT_EQ(driver.CreateDeviceInfoList(count), ft::kOk);
        ASSERT_EQ(count, 1u);
        FtHandle handle = 0;
        ASSERT_EQ(driver.Open(0, handle), ft::kOk);
        driver.SetBaudRate(handle, 19200);
        driver.SetTimeouts(handle, 1000, 1000);
        // Silence before "$$$" so that the radio takes it as its escape sequence.
        Clock().SleepMs(300);
        uint32_t written = 0;
        driver.Write(handle, reinterpret_cast<const uint8_t*>("$$$"), 3, written);
        uint8_t reply[5] = {};
        uint32_t got = 0;
        // Asks for exactly the five bytes of "CMD\r\n", within the 1000 ms read timeout set above.
        EXPECT_EQ(driver.Read(handle, reply, 5, got), ft::kOk);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), got), "CMD\r\n");
        driver.Close(handle);
    }
    stop = true;
    server.join();
}

}  // namespace

namespace {

// The sensor-sim program itself, as a script would use it.
TEST(SensorSimProgram, ListsItsScenarios) {
    QProcess process;
    // --list prints one line per preset, its name first and then a space.
    process.start(QStringLiteral(SENSOR_SIM_PATH), {"--list"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The number of lines must equal the number of presets, and wifi-temperature comes first.
    ASSERT_EQ(lines.size(), static_cast<int>(ScenarioPresets().size()));
    EXPECT_TRUE(lines.first().startsWith("wifi-temperature "));
    for (const QString& line : lines) {
        // An index greater than zero means a non-empty name comes before the first space.
        EXPECT_GT(line.indexOf(' '), 0) << line.toStdString();
    }
}

TEST(SensorSimProgram, ServesATerminalAndWritesItsStateWhenStopped) {
    const std::string link = ::testing::TempDir() + "sensor-sim-program-link";
    const std::string state = ::testing::TempDir() + "sensor-sim-program-state.json";
    QProcess process;
    process.start(QStringLiteral(SENSOR_SIM_PATH),
                  {"--scenario", "wifi-temperature", "--link", QString::fromStdString(link),
                   "--realtime", "--state-out", QString::fromStdString(state)});
    ASSERT_TRUE(process.waitForStarted(10000));
    // The program creates the link after it starts, so the test polls up to 500 times at 10 ms
    // (about five seconds) before connecting.
    for (int i = 0; i < 500 && ::access(link.c_str(), F_OK) != 0; ++i) {
        Clock().SleepMs(10);
    }
    {
        TPtyClient client(link);
        ASSERT_TRUE(client.Ok());
        Clock().SleepMs(300);
        EXPECT_EQ(client.Exchange("$$$", "CMD\r\n"), "CMD\r\n");
        EXPECT_NE(client.Exchange("set wlan ssid FromScript\r", "> ").find("AOK"),
                  std::string::npos);
    }
    // On Unix terminate sends SIGTERM; the program must still exit with 0, write a state file
    // holding the ssid set through the terminal, and remove the link.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    QFile file(QString::fromStdString(state));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject wifi = QJsonDocument::fromJson(file.readAll()).object()["wifi"].toObject();
    EXPECT_EQ(wifi["working"].toObject()["wlan.ssid"].toString(), "FromScript");
    EXPECT_NE(::access(link.c_str(), F_OK), 0);

    QProcess unknown;
    // An unknown scenario makes the program exit with code 1 and name the problem on standard
    // error.
    unknown.start(QStringLiteral(SENSOR_SIM_PATH), {"--scenario", "nothing", "--link", "/x"});
    ASSERT_TRUE(unknown.waitForFinished(10000));
    EXPECT_EQ(unknown.exitCode(), 1);
    EXPECT_TRUE(unknown.readAllStandardError().contains("Unknown scenario"));
}

}  // namespace
