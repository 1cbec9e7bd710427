#include "sim/pty_link.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/clock.h"

namespace {

uint32_t SpeedToBaud(speed_t speed) {
    switch (speed) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B230400:
            return 230400;
        case B460800:
            return 460800;
        case B921600:
            return 921600;
        default:
            return 0;
    }
}

}  // namespace

TPtyLink::~TPtyLink() {
    Close();
}

std::string TPtyLink::Open(const std::string& linkPath) {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        return std::string("Cannot create a pseudo-terminal: ") + std::strerror(errno);
    }
    slavePath_ = name;
    // Raw 8N1 at 19200 bit/s until the serial program sets its own.
    termios tio{};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    tcsetattr(slave_, TCSANOW, &tio);
    // The settings stay with the terminal; holding the slave open would hide when the
    // serial program closes it.
    ::close(slave_);
    slave_ = -1;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    struct stat st {};
    if (lstat(linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            Close();
            return "\"" + linkPath + "\" exists and is not a symbolic link";
        }
        unlink(linkPath.c_str());
    }
    if (symlink(slavePath_.c_str(), linkPath.c_str()) != 0) {
        const std::string error = std::strerror(errno);
        Close();
        return "Cannot create the link \"" + linkPath + "\": " + error;
    }
    linkPath_ = linkPath;
    return {};
}

void TPtyLink::Close() {
    if (!linkPath_.empty()) {
        unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void TPtyLink::Send(const std::string& bytes, int64_t startMs) {
    double t = std::max(static_cast<double>(startMs), lastDueMs_);
    for (char c : bytes) {
        if (paced_) {
            t += ByteMs();
        }
        out_.emplace_back(c, t);
    }
    lastDueMs_ = t;
}

void TPtyLink::PollBaud(IVirtualPeer& peer) {
    // The master reads the terminal settings the serial program made on its side.
    termios tio{};
    if (tcgetattr(master_, &tio) != 0) {
        return;
    }
    const uint32_t baud = SpeedToBaud(cfgetospeed(&tio));
    if (baud != 0 && baud != baud_) {
        baud_ = baud;
        peer.BaudChanged(baud);
    }
}

void TPtyLink::WriteDue(int64_t nowMs) {
    std::string due;
    while (!out_.empty() && out_.front().second <= static_cast<double>(nowMs)) {
        due += out_.front().first;
        out_.pop_front();
    }
    size_t done = 0;
    while (done < due.size() && master_ >= 0) {
        const ssize_t n = ::write(master_, due.data() + done, due.size() - done);
        if (n <= 0) {
            break;  // the terminal is full: the program does not read; drop the rest
        }
        done += static_cast<size_t>(n);
    }
}

void TPtyLink::Serve(IVirtualPeer& peer, const std::atomic<bool>& stop) {
    // The cable counts as open while a serial program holds the terminal: its first bytes
    // attach the peer, its last close (the master then reads an I/O error) detaches it.
    bool attached = false;
    while (!stop && master_ >= 0) {
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, 2);
        bool hangup = (p.revents & POLLHUP) != 0 && (p.revents & POLLIN) == 0;
        if ((p.revents & POLLIN) != 0) {
            char buffer[512];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                if (!attached) {
                    peer.Attach(this);
                    attached = true;
                }
                PollBaud(peer);
                // The last byte has crossed the line after n byte times.
                const int64_t arrived =
                    Clock().NowMs() + static_cast<int64_t>(paced_ ? std::ceil(n * ByteMs()) : 0);
                peer.Receive(std::string(buffer, static_cast<size_t>(n)), arrived);
            } else if (n < 0 && errno == EIO) {
                hangup = true;
            }
        }
        if (hangup) {
            if (attached) {
                peer.Detach();
                attached = false;
                out_.clear();
                lastDueMs_ = 0;
            }
            Clock().SleepMs(10);  // nobody holds the terminal: nothing to do for a while
            continue;
        }
        if (attached) {
            PollBaud(peer);
            peer.Advance(Clock().NowMs());
            if (master_ >= 0) {
                WriteDue(Clock().NowMs());
            }
        }
    }
    if (attached) {
        peer.Detach();
    }
}
