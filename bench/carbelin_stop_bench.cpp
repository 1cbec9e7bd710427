// Stop on Carbelin's Readings page: the longest time the event loop does not run while the
// element's pass-through is closed and the line goes back to the radio (target: 50 ms). The
// window talks to a virtual CO2 sensor through the virtual cable in real time.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "core/product.h"
#include "device/device_ids.h"
#include "device/virtual_ftdi_driver.h"
#include "element/window/carbelin_window.h"
#include "frontend/user_messages.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {

// Boxes are printed, never shown; questions are answered Yes.
class TPrintedMessages final : public IUserMessages {
  public:
    void Error(QWidget*, const QString& text) override {
        std::fprintf(stderr, "Error: %s\n", qPrintable(text));
    }
    void Warning(QWidget*, const QString& text) override {
        std::fprintf(stderr, "Warning: %s\n", qPrintable(text));
    }
    void Information(QWidget*, const QString&) override {}
    bool Question(QWidget*, const QString&) override { return true; }
    void Beep(TBeep) override {}
};

// Runs the event loop until the condition holds or the time is up; the condition's result.
template <typename Condition>
bool RunUntil(Condition condition, double forMs) {
    for (const double until = WallMs() + forMs; WallMs() < until;) {
        if (condition()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return condition();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QTemporaryDir root;
    qputenv("CARBELIN_SETUP_DIR", (root.path() + "/setup").toUtf8());
    qputenv("CARBELIN_DATA_DIR", (root.path() + "/data").toUtf8());
    SetProduct({"Carbelin", "Carbelin", carbelin::TfrmMain::kProductVersion});

    TScenario scenario;
    if (const std::string error = LoadScenario("co2", scenario); !error.empty()) {
        std::printf("stop: %s\n", error.c_str());
        return 1;
    }
    TVirtualSensor sensor(scenario);
    auto driver = std::make_shared<TVirtualFtdiDriver>();
    driver->PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), &sensor);
    TPrintedMessages messages;
    carbelin::TfrmMainServices services;
    services.Messages = &messages;
    services.CreateDriver = [driver] { return driver; };
    services.ChooseSaveFile = [](QWidget*, const QString&) { return QString(); };
    services.AskSetName = [](QWidget*) { return QString(); };
    services.OpenUrl = [](const QUrl&) { return true; };
    carbelin::TfrmMain window(services);
    window.show();
    if (!RunUntil([&] { return window.Connected(); }, 10000)) {
        std::printf("stop: the virtual cable was not found\n");
        return 1;
    }
    window.StartReadings(false);
    if (!RunUntil([&] { return window.ReadingsRunning() && !window.OperationRunning(); }, 10000)) {
        std::printf("stop: the readings did not start\n");
        return 1;
    }
    RunUntil([] { return false; }, 3000);  // a few readings

    // The longest time between two passes of the event loop from the click on.
    double lastMs = 0;
    double longestMs = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double now = WallMs();
        longestMs = std::max(longestMs, now - lastMs);
        lastMs = now;
    });
    const double clickMs = WallMs();
    lastMs = clickMs;
    watch.start();
    QTimer::singleShot(0, &window, [&] { window.findChild<QPushButton*>("btStop")->click(); });
    RunUntil([&] { return !window.ReadingsRunning(); }, 10000);
    const double stoppedMs = WallMs() - clickMs;
    RunUntil([] { return false; }, 200);
    std::printf(
        "stop: readings stopped within %.0f ms; longest event-loop stall %.1f ms "
        "(target <= 50 ms)\n",
        stoppedMs, longestMs);
    return 0;
}
