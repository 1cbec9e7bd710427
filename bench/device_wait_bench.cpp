// CPU time against wall time while the host waits for a slow reply through the serial
// backend over a pseudo-terminal, and how late the first byte of the reply is seen.
// Two ways of waiting are measured: one blocking Read with a time-out (the driver waits on
// the descriptor), and polling RxCount with 1 ms pauses, as a command exchange does.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "bench_support.h"
#include "core/clock.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/serial_port_driver.h"

namespace {

// The responder sleeps this long before answering, so each round's wall time is at least this.
constexpr int kReplyDelayMs = 1500;
constexpr int kRounds = 3;
// Any bytes read by the responder trigger this reply; its length sets how many bytes each round
// drains after the wait.
const std::string kReply = "%%D0=0102030405\r\n";

// Only the calling thread's CPU time is counted, so the responder thread's sleeping and writing
// stay out of the figures.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The sensor side: answers every command after a pause, noting when the reply left.
class TSlowResponder {
  public:
    // Members start in declaration order, so thread_ is declared last: Run sees master_, stop_ and
    // lastReplyMs_ already set.
    explicit TSlowResponder(int master) : master_(master), thread_([this] { Run(); }) {}
    ~TSlowResponder() {
        stop_ = true;
        thread_.join();
    }
    double LastReplyWallMs() const { return lastReplyMs_.load(); }

  private:
    // The 50 ms poll bounds how long stop_ goes unchecked while idle; a failed read or write ends
    // the thread.
    void Run() {
        while (!stop_) {
            pollfd pfd{master_, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0) {
                continue;
            }
            char buffer[256];
            if (::read(master_, buffer, sizeof buffer) <= 0) {
                return;
            }
            // The reply time is noted just before the write, so the figure for lateness runs from
            // sending to the host seeing it.
            Clock().SleepMs(kReplyDelayMs);
            lastReplyMs_ = WallMs();
            if (::write(master_, kReply.data(), kReply.size()) < 0) {
                return;
            }
        }
    }

    int master_;
    std::atomic<bool> stop_{false};
    // Atomic because the measuring thread reads it while Run writes it.
    std::atomic<double> lastReplyMs_{0};
    std::thread thread_;
};

struct TFigures {
    double wallMs = 0;
    double cpuMs = 0;
    double firstByteLateMs = 0;
};

template <typename WaitFn>
TFigures Measure(TMediaUSB& medium, const TSlowResponder& responder, WaitFn wait) {
    TFigures sum;
    for (int round = 0; round < kRounds; ++round) {
        // Leftover bytes from the previous round are dropped so they cannot end this round's wait
        // early.
        medium.PurgeRx();
        const double wall0 = WallMs();
        const double cpu0 = ThreadCpuMs();
        medium.Write("%%D0\r");
        wait();
        const double seen = WallMs();
        sum.wallMs += seen - wall0;
        sum.cpuMs += ThreadCpuMs() - cpu0;
        sum.firstByteLateMs += seen - responder.LastReplyWallMs();
        // The rest of the reply is drained before the next round.
        std::string rest;
        int got = 0;
        medium.SetTimeouts(200, 1000);
        medium.Read(rest, static_cast<int>(kReply.size()), got);
    }
    // Sums over the rounds become averages.
    sum.wallMs /= kRounds;
    sum.cpuMs /= kRounds;
    sum.firstByteLateMs /= kRounds;
    return sum;
}

void Print(const char* name, const TFigures& f) {
    // Share of a core is CPU over wall time: 15 ms CPU over 1500 ms wall prints 1.00 %.
    std::printf(
        "%-28s wall %8.1f ms  cpu %7.2f ms  (%5.2f %% of a core)  first byte seen %6.2f ms "
        "after it was sent\n",
        name, f.wallMs, f.cpuMs, 100.0 * f.cpuMs / f.wallMs, f.firstByteLateMs);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // The driver opens the pty slave by its name, so the descriptor from openpty is not kept.
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    ::close(slave);

    TSerialPortDriver driver(name, std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)));
    TMediaUSB medium(driver);
    if (medium.Open(0) != 1) {
        std::fprintf(stderr, "cannot open %s\n", name);
        return 1;
    }
    TSlowResponder responder(master);
    std::printf("reply after %d ms over %s at 19200 bit/s, %d rounds each\n", kReplyDelayMs, name,
                kRounds);

    Print("blocking Read, 1 byte", Measure(medium, responder, [&] {
              std::string first;
              int got = 0;
              // A time-out of 1500 + 2000 = 3500 ms outlasts the reply delay, so the Read returns
              // on the first byte.
              medium.SetTimeouts(kReplyDelayMs + 2000, 1000);
              medium.Read(first, 1, got);
          }));
    Print("RxCount every 1 ms", Measure(medium, responder, [&] {
              // Each pass sleeps 1 ms, so the first byte is seen up to about a millisecond late.
              while (medium.RxCount() == 0) {
                  Clock().SleepMs(1);
              }
          }));

    medium.Close();
    ::close(master);
    return 0;
}
