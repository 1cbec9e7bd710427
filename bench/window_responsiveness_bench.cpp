// A full Retrieve and a full Update of a Wi-Fi temperature sensor in the real main window
// (offscreen), against sensor-sim --realtime on a pseudo-terminal through the serial backend.
// A zero-interval timer notes every pass of the event loop; beside each operation's wall time
// the bench prints the longest interval in which the loop did not run (target: 100 ms).
#include <time.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/product.h"
#include "device/device_ids.h"
#include "device/serial_port_driver.h"
#include "frontend/help_pages.h"
#include "frontend/main_window.h"
#include "frontend/user_messages.h"

namespace {

// Scenario passed to sensor-sim; the printed header names it.
constexpr const char* kScenario = "wifi-temperature";
// Cap of two minutes on every wait in RunEventLoopUntil, after which the wait reports failure.
constexpr int kGiveUpMs = 120000;

// Boxes are counted, never shown: a modal box would stop the bench.
class TCountedMessages final : public IUserMessages {
  public:
    // Every kind of box only raises count and keeps its text, which is how Press tells that an
    // operation has ended and how.
    void Error(QWidget*, const QString& text) override { Note("Error: " + text); }
    void Warning(QWidget*, const QString& text) override { Note("Warning: " + text); }
    void Information(QWidget*, const QString& text) override { Note("Information: " + text); }
    // Answers every question with yes, so any confirmation the window asks for goes ahead without
    // a modal box.
    bool Question(QWidget*, const QString& text) override {
        Note("Question: " + text);
        return true;
    }
    void Beep(TBeep) override {}

    int count = 0;
    QString last;

  private:
    void Note(const QString& text) {
        ++count;
        last = text;
    }
};

// The longest time between two passes of the event loop while an operation runs.
class TLoopWatch {
  public:
    // A zero-interval timer fires once per pass of the event loop; the gap between two firings is
    // the time the loop did not run.
    TLoopWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = WallMs();
            longestMs = std::max(longestMs, now - lastMs_);
            lastMs_ = now;
            ++passes;
        });
    }
    void Start() {
        longestMs = 0;
        passes = 0;
        // The first gap is measured from Start, so a stall right after the button press is
        // counted.
        lastMs_ = WallMs();
        timer_.start();
    }
    void Stop() {
        // Stop adds the gap since the last firing, so a stall at the very end still counts.
        longestMs = std::max(longestMs, WallMs() - lastMs_);
        timer_.stop();
    }

    double longestMs = 0;
    long passes = 0;

  private:
    QTimer timer_;
    double lastMs_ = 0;
};

struct TFigures {
    double wallMs = 0;
    double longestStallMs = 0;
    long passes = 0;
    QString outcome;
};

// Each processEvents call runs events for at most 5 ms before the condition is checked again;
// false when kGiveUpMs passes first.
bool RunEventLoopUntil(const std::function<bool()>& condition) {
    const double giveUp = WallMs() + kGiveUpMs;
    while (!condition()) {
        if (WallMs() > giveUp) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

TFigures Press(TfrmMain& window, TCountedMessages& messages, const char* button) {
    TFigures figures;
    TLoopWatch watch;
    const int boxes = messages.count;
    watch.Start();
    const double start = WallMs();
    window.findChild<QPushButton*>(button)->click();
    // Both must hold: the operation no longer running and a box newer than the ones counted before
    // the click; for example, with 3 boxes before, a fourth is needed.
    const bool ended =
        RunEventLoopUntil([&] { return !window.OperationRunning() && messages.count > boxes; });
    figures.wallMs = WallMs() - start;
    watch.Stop();
    figures.longestStallMs = watch.longestMs;
    figures.passes = watch.passes;
    // The outcome is the text of the last box, or "did not end" when the wait timed out.
    figures.outcome = ended ? messages.last : QString("did not end");
    return figures;
}

void Print(const char* name, const TFigures& f) {
    // The outcome is cut to 40 characters and its whitespace collapsed so each row stays on one
    // line.
    std::printf("%-9s %9.0f %17.1f %12ld   %s\n", name, f.wallMs, f.longestStallMs, f.passes,
                f.outcome.left(40).simplified().toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[]) {
    // Offscreen unless the caller chose a platform; this must happen before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir folder;
    // Both folders point inside the temporary folder, set before the application and the window
    // are built.
    qputenv("QUORVANE_SETUP_DIR", folder.filePath("setup").toUtf8());
    qputenv("QUORVANE_DATA_DIR", folder.filePath("data").toUtf8());
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    QApplication application(argc, argv);

    const std::string link = folder.filePath("ttyQV").toStdString();
    // Started before the window, which then looks for the sensor on this link.
    TSimOnPty sim(SENSOR_SIM_EXE, kScenario, link);

    TCountedMessages messages;
    THelpPages help(folder.filePath("help"), [](const QUrl&) { return true; });
    // Each call makes a new serial driver on the pseudo-terminal link with the programmer's serial
    // number.
    const auto createDriver = [&link]() -> std::shared_ptr<IFtdiDriver> {
        return std::make_shared<TSerialPortDriver>(
            link, std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)));
    };
    int status = 1;
    {
        // The window lives in this inner scope, so it is destroyed before sensor-sim stops.
        TfrmMain window({&messages, &help, createDriver, TDesktopServices{}});
        window.show();
        if (!RunEventLoopUntil([&] { return window.Connected(); })) {
            std::fprintf(stderr, "no sensor found on %s\n", link.c_str());
        } else {
            const TFigures retrieve = Press(window, messages, "btRetrieve");
            const TFigures update = Press(window, messages, "btUpdate");
            std::printf(
                "Retrieve and Update of a Wi-Fi temperature sensor (%s) in the main window "
                "(offscreen), sensor-sim --realtime on a pseudo-terminal\n",
                kScenario);
            std::printf("%-9s %9s %17s %12s   %s\n", "operation", "wall ms", "longest stall ms",
                        "loop passes", "outcome");
            Print("Retrieve", retrieve);
            Print("Update", update);
            std::printf("(longest stall: the longest time the event loop did not run)\n");
            // Succeeds only when both operations ended with an Information box.
            const bool ok = retrieve.outcome.startsWith("Information") &&
                            update.outcome.startsWith("Information");
            status = ok ? 0 : 1;
        }
    }
    return status;
}
