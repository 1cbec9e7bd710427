// Discovery replies: how many datagrams per second the exchange checks, parses and posts
// (target: 50,000 on one core), and the longest time the event loop does not run while the
// open Discover window takes a burst of 10,000 replies of different devices, or sweeps an
// address range (target: 50 ms each). Everything is sent on loopback only: the window asks a
// scan list of 127.0.0.1 or sweeps 127.0.0.1 .. 127.0.0.254, and the replies go from a thread
// of the bench to the port the window listens on.
#include <QApplication>
#include <QLoggingCategory>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "discovery/disc_datagrams.h"
#include "discovery/disc_responder.h"
#include "discovery/udp_disc_pass.h"
#include "frontend/dialogs/discover_dlg.h"
#include "frontend/user_messages.h"

namespace {

constexpr int kParsedReplies = 100000;
constexpr int kBurstReplies = 10000;
constexpr int kGiveUpMs = 30000;

// Sends nothing, delivers nothing: the parse is driven directly.
class TSilentTransport final : public TUDPMediaAbs {
  public:
    void SetAddress(const std::string& address) override { address_ = address; }
    void SetPort(int port) override { port_ = port; }
    int Open() override { return 1; }
    int Close() override { return 1; }
    std::string Send(const std::string&) override { return {}; }
};

// Boxes are counted, never shown.
class TCountedMessages final : public IUserMessages {
  public:
    void Error(QWidget*, const QString& text) override {
        std::fprintf(stderr, "Error: %s\n", qPrintable(text));
    }
    void Warning(QWidget*, const QString&) override {}
    void Information(QWidget*, const QString&) override {}
    bool Question(QWidget*, const QString&) override { return true; }
    void Beep(TBeep) override {}
};

// Replies of as many different devices, of every family, as a device would send them.
std::vector<std::string> Replies(int count) {
    std::vector<std::string> replies;
    replies.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TUDPDiscResp device;
        device.DevType = static_cast<uint8_t>(1 + i % 5);
        device.ID = "Device " + std::to_string(i);
        device.IP = "10." + std::to_string(i / 65536 % 256) + "." + std::to_string(i / 256 % 256) +
                    "." + std::to_string(i % 256);
        device.Mac = "00:1A:2B:" + std::to_string(i);
        device.NoSens = i % 16;
        device.CmdP = 6769;
        device.HP = 80;
        device.UDPP = 6767;
        device.Loc = 'A';
        device.Ver = "2.1.7";
        replies.push_back(BuildDiscReply(DiscReplyXml(device)));
    }
    return replies;
}

void BenchParse() {
    const std::vector<std::string> replies = Replies(1000);
    TUDP_Disc_Pass exchange(TDiscMode::dmScanList, std::make_unique<TSilentTransport>());
    exchange.Open(6767);
    QObject window;
    size_t records = 0;
    exchange.AddListener(&window, [&records](const TUDPDiscResp&) { ++records; });
    const TPeerBinding peer{"10.0.0.1", 6768};
    const double start = WallMs();
    for (int i = 0; i < kParsedReplies; ++i) {
        exchange.DoUDPRead(replies[static_cast<size_t>(i) % replies.size()], peer);
    }
    const double parsedMs = WallMs() - start;
    QCoreApplication::sendPostedEvents(&window);
    const double postedMs = WallMs() - start;
    std::printf("parse: %d reply datagrams in %.0f ms: %.0f datagrams/s (target >= 50000)\n",
                kParsedReplies, parsedMs, kParsedReplies * 1000.0 / parsedMs);
    std::printf("parse and hand over to the window: %zu records in %.0f ms: %.0f records/s\n",
                records, postedMs, static_cast<double>(records) * 1000.0 / postedMs);
}

// The longest time between two passes of the event loop.
class TLoopWatch {
  public:
    TLoopWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = WallMs();
            longestMs_ = std::max(longestMs_, now - lastMs_);
            lastMs_ = now;
        });
    }
    void Start() {
        lastMs_ = WallMs();
        longestMs_ = 0;
        timer_.start();
    }
    double LongestMs() const { return longestMs_; }

  private:
    QTimer timer_;
    double lastMs_ = 0;
    double longestMs_ = 0;
};

// Sends the replies to a loopback port from a thread of its own: as fast as the socket takes
// them, or a group at a time with a pause of 1 ms after each group.
class TBurst final : public QThread {
  public:
    TBurst(std::vector<std::string> replies, uint16_t port, int group)
        : replies_(std::move(replies)), port_(port), group_(group) {}
    std::atomic<int> sent{0};

  protected:
    void run() override {
        QUdpSocket socket;
        for (size_t i = 0; i < replies_.size(); ++i) {
            const std::string& reply = replies_[i];
            if (socket.writeDatagram(reply.data(), static_cast<qint64>(reply.size()),
                                     QHostAddress::LocalHost, port_) >= 0) {
                ++sent;
            }
            if (group_ > 0 && (i + 1) % static_cast<size_t>(group_) == 0) {
                QThread::msleep(1);
            }
        }
    }

  private:
    std::vector<std::string> replies_;
    uint16_t port_;
    int group_;
};

// One burst at the open window, which is emptied first; the window's figures.
void RunBurst(TfrmDiscover& dialog, const char* name, int group) {
    QTableWidget& table = *dialog.findChild<QTableWidget*>("lvFound");
    dialog.Refresh();
    // The window settles (first paint, fonts) before the watch starts.
    for (const double until = WallMs() + 300; WallMs() < until;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    TLoopWatch watch;
    watch.Start();
    TBurst burst(Replies(kBurstReplies), dialog.ListeningPort(), group);
    const double start = WallMs();
    burst.start();
    // Until the sender is done and the window has had a quiet moment to take what arrived.
    double lastRowMs = WallMs();
    int lastRows = 0;
    while (WallMs() - start < kGiveUpMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (table.rowCount() != lastRows) {
            lastRows = table.rowCount();
            lastRowMs = WallMs();
        }
        if (burst.isFinished() && WallMs() - lastRowMs > 500) {
            break;
        }
    }
    burst.wait();
    std::printf(
        "burst %s: %d replies sent, %d devices listed within %.0f ms (the others were "
        "dropped by the full receive buffer)\n",
        name, burst.sent.load(), table.rowCount(), lastRowMs - start);
    std::printf("burst %s: longest event-loop stall %.1f ms (target < 50 ms)\n", name,
                watch.LongestMs());
}

void BenchBurst() {
    TCountedMessages messages;
    const TDiscoveryFactory loopbackOnly = [](TDiscMode mode) {
        auto exchange = std::make_unique<TUDP_Disc_Pass>(mode);
        exchange->SetTarget("127.0.0.1");
        return exchange;
    };
    TfrmDiscover dialog({TDiscMode::dmScanList, 6767}, loopbackOnly, messages);
    if (!dialog.Opened()) {
        std::printf("burst: the window could not listen\n");
        return;
    }
    dialog.show();
    RunBurst(dialog, "at full speed", 0);
    RunBurst(dialog, "paced at 50 replies/ms", 50);
}

// The open window sweeping a loopback range for a few seconds.
void BenchSweep() {
    TCountedMessages messages;
    const TDiscoveryFactory loopbackSweep = [](TDiscMode mode) {
        auto exchange = std::make_unique<TUDP_Disc_Pass>(mode);
        exchange->SetSweepRange(0x7F000001, 0x7F0000FE);  // 127.0.0.1 .. 127.0.0.254
        return exchange;
    };
    TfrmDiscover dialog({TDiscMode::dmScanRange, 6767}, loopbackSweep, messages);
    if (!dialog.Opened()) {
        std::printf("sweep: the window could not listen\n");
        return;
    }
    dialog.show();
    for (const double until = WallMs() + 300; WallMs() < until;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    TLoopWatch watch;
    watch.Start();
    constexpr double kSweepMs = 3000;
    for (const double until = WallMs() + kSweepMs; WallMs() < until;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf(
        "sweep: longest event-loop stall %.1f ms over %.0f ms of a loopback sweep "
        "(target <= 50 ms)\n",
        watch.LongestMs(), kSweepMs);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // The exchange's diagnostic lines would measure the terminal.
    QLoggingCategory::setFilterRules("default.debug=false");
    BenchParse();
    BenchBurst();
    BenchSweep();
    return 0;
}
