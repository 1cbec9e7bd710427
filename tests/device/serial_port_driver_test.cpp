#include "device/serial_port_driver.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "device/device_ids.h"
#include "device/media_usb.h"

namespace {

// The serial backend over a pseudo-terminal: the test holds the master side (the "sensor"),
// the driver opens the slave by its path as the programmer cable would be opened.
class SerialPortDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[256] = {};
        int slave = -1;
        ASSERT_EQ(::openpty(&master_, &slave, name, nullptr, nullptr), 0);
        ::close(slave);
        path_ = name;
        driver_ = std::make_unique<TSerialPortDriver>(path_, std::string(kProgrammer));
        medium_ = std::make_unique<TMediaUSB>(*driver_);
        medium_->SetOnError(
            [this](const TD2XXUSB*, const std::string& text) { errors_.push_back(text); });
    }

    void TearDown() override {
        medium_.reset();
        if (master_ >= 0) {
            ::close(master_);
        }
    }

    void OpenCable() {
        ASSERT_EQ(medium_->FindDevice(std::string(kProgrammer)), 0);
        ASSERT_EQ(medium_->Open(0), 1);
        ASSERT_EQ(medium_->SetTimeouts(2000, 2000), 0);
    }

    std::string ReadMaster(size_t count) {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd pfd{master_, POLLIN, 0};
            if (::poll(&pfd, 1, 2000) <= 0) {
                break;
            }
            char buffer[64];
            const ssize_t n =
                ::read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return bytes;
    }

    static constexpr std::string_view kProgrammer = DeviceSerialNumber(TDeviceType::UsbProgrammer);
    int master_ = -1;
    std::string path_;
    std::unique_ptr<TSerialPortDriver> driver_;
    std::unique_ptr<TMediaUSB> medium_;
    std::vector<std::string> errors_;
};

TEST_F(SerialPortDriverTest, BytesBothWaysAt19200With8N1) {
    OpenCable();
    termios line{};
    ASSERT_EQ(::tcgetattr(master_, &line), 0);  // the slave's settings
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B19200));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);

    EXPECT_EQ(medium_->Write("%%D0\r"), 5);
    EXPECT_EQ(ReadMaster(5), "%%D0\r");

    const std::string reply = "%%D0=0102\r\n";
    ASSERT_EQ(::write(master_, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    std::string buffer;
    int got = 0;
    EXPECT_EQ(medium_->Read(buffer, static_cast<int>(reply.size()), got), 0);
    EXPECT_EQ(buffer, reply);

    ASSERT_EQ(::write(master_, "ab", 2), 2);
    ASSERT_EQ(medium_->SetTimeouts(100, 100), 0);
    EXPECT_EQ(medium_->Read(buffer, 4, got), -2);  // a short read
    EXPECT_EQ(buffer, "ab");

    ASSERT_EQ(::write(master_, "xyz", 3), 3);
    ::tcdrain(master_);
    int waiting = 0;
    for (int i = 0; i < 200 && waiting < 3; ++i) {  // the pty delivers asynchronously
        waiting = medium_->RxCount();
        Clock().SleepMs(1);
    }
    EXPECT_EQ(waiting, 3);
    EXPECT_EQ(medium_->PurgeRx(), 0);
    EXPECT_EQ(medium_->RxCount(), 0);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SerialPortDriverTest, ReadWaitsForAReplyThatComesLater) {
    OpenCable();
    const std::string reply = "%%D0=0102\r\n";
    std::thread sensor([&] {
        Clock().SleepMs(30);
        ASSERT_EQ(::write(master_, reply.data(), 4), 4);
        Clock().SleepMs(30);
        ASSERT_EQ(::write(master_, reply.data() + 4, reply.size() - 4),
                  static_cast<ssize_t>(reply.size() - 4));
    });
    std::string buffer;
    int got = 0;
    EXPECT_EQ(medium_->Read(buffer, static_cast<int>(reply.size()), got), 0);
    sensor.join();
    EXPECT_EQ(buffer, reply);
    EXPECT_TRUE(errors_.empty());
}

// The engine's way of reading: no driver time-out, ask for the count, then read exactly that.
TEST_F(SerialPortDriverTest, WithoutTimeOutReadTakesWhatTheCountReported) {
    ASSERT_EQ(medium_->FindDevice(std::string(kProgrammer)), 0);
    ASSERT_EQ(medium_->Open(0), 1);
    const std::string reply = "%%D0=0102\r\n";
    ASSERT_EQ(::write(master_, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    int waiting = 0;
    for (int i = 0; i < 200 && waiting < static_cast<int>(reply.size()); ++i) {
        waiting = medium_->RxCount();
        Clock().SleepMs(1);
    }
    ASSERT_EQ(waiting, static_cast<int>(reply.size()));
    std::string buffer;
    int got = 0;
    EXPECT_EQ(medium_->Read(buffer, waiting, got), 0);
    EXPECT_EQ(buffer, reply);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SerialPortDriverTest, TheFarEndClosingIsADeviceError) {
    OpenCable();
    EXPECT_EQ(medium_->RxCount(), 0);
    ::close(master_);
    master_ = -1;
    EXPECT_EQ(medium_->RxCount(), -1);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "FT_GetQueueStatus - General IO Error...");
    EXPECT_EQ(medium_->Write("x"), -1);
    std::string buffer;
    int got = 0;
    EXPECT_EQ(medium_->Read(buffer, 1, got), -1);
    EXPECT_EQ(errors_.size(), 3u);
    EXPECT_EQ(medium_->Close(), 1);
    EXPECT_EQ(errors_.size(), 3u);
    // The pseudo-terminal is gone: nothing to find, so detection does not flap.
    EXPECT_EQ(medium_->FindDevice(std::string(kProgrammer)), -1);
}

TEST_F(SerialPortDriverTest, APortHeldElsewhereIsListedAsOpened) {
    QSerialPort other;
    other.setPortName(QString::fromStdString(path_));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    EXPECT_TRUE(TSerialPortDriver::IsPortLocked(path_));

    uint32_t count = 0;
    ASSERT_EQ(driver_->CreateDeviceInfoList(count), ft::kOk);
    ASSERT_EQ(count, 1u);
    TFtDeviceInfo info;
    ASSERT_EQ(driver_->GetDeviceInfoDetail(0, info), ft::kOk);
    EXPECT_EQ(info.SerialNumber, kProgrammer);
    EXPECT_EQ(info.Flags & ft::kFlagOpened, ft::kFlagOpened);
    EXPECT_EQ(medium_->FindDevice(std::string(kProgrammer)), -1);
    FtHandle handle = 0;
    EXPECT_EQ(driver_->Open(0, handle), ft::kDeviceNotOpened);
    EXPECT_EQ(driver_->LastOpenFailure().Path, path_);
    EXPECT_EQ(driver_->LastOpenFailure().SystemError, EBUSY);

    other.close();
    EXPECT_FALSE(TSerialPortDriver::IsPortLocked(path_));
    EXPECT_EQ(medium_->FindDevice(std::string(kProgrammer)), 0);
    EXPECT_TRUE(errors_.empty());
}

// A link and the device are one port: while the tool holds it by one name, the other cannot
// get onto the line, also as root, and the port is free again once the holder lets it go.
TEST_F(SerialPortDriverTest, APortIsLockedWhateverNameReachesIt) {
    const std::string linkPath = "/tmp/quorvane-test-cable-" + std::to_string(::getpid());
    ASSERT_EQ(::symlink(path_.c_str(), linkPath.c_str()), 0);
    TSerialPortDriver byLink(linkPath, std::string(kProgrammer));
    uint32_t count = 0;
    ASSERT_EQ(byLink.CreateDeviceInfoList(count), ft::kOk);
    FtHandle held = 0;
    ASSERT_EQ(byLink.Open(0, held), ft::kOk);
    EXPECT_TRUE(TSerialPortDriver::IsPortLocked(path_));

    ASSERT_EQ(driver_->CreateDeviceInfoList(count), ft::kOk);
    FtHandle second = 0;
    EXPECT_NE(driver_->Open(0, second), ft::kOk);
    EXPECT_EQ(driver_->LastOpenFailure().SystemError, EBUSY);

    ASSERT_EQ(byLink.Close(held), ft::kOk);
    EXPECT_EQ(driver_->Open(0, second), ft::kOk);
    EXPECT_EQ(driver_->Close(second), ft::kOk);
    ::unlink(linkPath.c_str());
}

// A holder that ended without releasing the port (killed) leaves its lock file behind: its
// process is gone, so the port is free and the next open takes the lock over.
TEST_F(SerialPortDriverTest, ALockLeftByAProcessThatIsGoneIsTakenOver) {
    const pid_t child = ::fork();
    if (child == 0) {
        QSerialPort port;
        port.setPortName(QString::fromStdString(path_));
        ::_exit(port.open(QIODevice::ReadWrite) ? 0 : 1);  // no close: the lock file stays
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(TSerialPortDriver::IsPortLocked(path_));
    OpenCable();
    EXPECT_TRUE(TSerialPortDriver::IsPortLocked(path_));
    EXPECT_TRUE(errors_.empty());
}

// A child process that holds the port until it is let go: by Qt's lock file as another
// quorvane-cli would, or with a plain open as a terminal program ("cat") would.
class PortHoldingChild {
  public:
    enum class THold { LockFile, PlainOpen };

    PortHoldingChild(const std::string& path, THold hold) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            ::prctl(PR_SET_NAME, "holder-prog");
            QSerialPort port;
            port.setPortName(QString::fromStdString(path));
            const bool held = hold == THold::LockFile
                                  ? port.open(QIODevice::ReadWrite)
                                  : ::open(path.c_str(), O_RDWR | O_NOCTTY) >= 0;
            const char result = held ? '1' : '0';
            (void)!::write(ready[1], &result, 1);
            char ignored = 0;
            (void)!::read(release[0], &ignored, 1);  // until the parent closes its end
            port.close();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char result = 0;
        held_ = ::read(ready[0], &result, 1) == 1 && result == '1';
        ::close(ready[0]);
    }

    ~PortHoldingChild() { LetGo(); }

    void LetGo() {
        if (release_ >= 0) {
            ::close(release_);
            release_ = -1;
        }
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    bool Held() const { return held_; }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// A port held by another program is said to be in use by that program and process, whether
// the program took the port's lock (it is listed as opened) or only opened it (Open refuses
// it, as its replies would go to the other reader); once let go, the port opens.
TEST_F(SerialPortDriverTest, APortInUseNamesTheProgramThatHoldsIt) {
    const std::string lockName = QCoreApplication::applicationName().toStdString();
    const struct {
        PortHoldingChild::THold hold;
        std::string program;  // as the message names it
        bool listedAsOpened;
    } cases[] = {
        {PortHoldingChild::THold::LockFile, lockName.empty() ? "holder-prog" : lockName, true},
        {PortHoldingChild::THold::PlainOpen, "holder-prog", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        PortHoldingChild holder(path_, c.hold);
        ASSERT_TRUE(holder.Held());
        const std::string said = "Device busy on " + path_ + ": in use by " + c.program +
                                 " (process " + std::to_string(holder.Pid()) + ")";
        const std::vector<TListedDevice> listed = medium_->ListDevices(std::string(kProgrammer));
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].Opened, c.listedAsOpened);
        EXPECT_EQ(listed[0].Port, path_);
        if (c.listedAsOpened) {
            EXPECT_EQ(medium_->OpenedDeviceText(0), said);
        } else {
            EXPECT_EQ(medium_->OpenedDeviceText(0), "");
            EXPECT_EQ(medium_->Open(0), -1);
            EXPECT_EQ(medium_->LastOpenFailureText(), said);
        }
        holder.LetGo();
        EXPECT_EQ(medium_->FindDevice(std::string(kProgrammer)), 0);
        EXPECT_EQ(medium_->Open(0), 1);
        medium_->Close();
    }
    EXPECT_EQ(errors_, std::vector<std::string>({"FT_Open - Device Not Opened..."}));
}

// Runs the check in a child process that cannot pass over file permissions as root does;
// the child's exit status is the check's result.
int RunWithoutPrivileges(const std::function<int()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr gid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(90);
        }
        ::_exit(check());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return 91;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 92;
}

TEST_F(SerialPortDriverTest, APortTheUserMayNotOpenSaysWhy) {
    ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
    const std::string expected =
        "Permission denied on " + path_ + ": add yourself to the dialout group, then log in again";
    const int result = RunWithoutPrivileges([&] {
        TSerialPortDriver driver(path_, std::string(kProgrammer));
        TMediaUSB medium(driver);
        if (medium.FindDevice(std::string(kProgrammer)) != 0) {
            return 1;  // a port that is there is listed, whatever its permissions
        }
        if (medium.Open(0) != -1) {
            return 2;
        }
        if (medium.LastOpenFailureText() != expected) {
            std::fprintf(stderr, "%s\n", medium.LastOpenFailureText().c_str());
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
