// Pictures of Carbelin for docs/screenshots, on the virtual CO2 sensor in virtual time: the
// Readings page after an hour of readings, and the Adjustments, Calibration and Info pages
// after their retrieves. Run by scripts/screenshots.sh under Xvfb.
#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/product.h"
#include "device/device_ids.h"
#include "device/virtual_ftdi_driver.h"
#include "element/window/carbelin_window.h"
#include "frontend/user_messages.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {
// Virtual seconds of readings before the Readings picture. The loop below advances the clock 1000
// ms and ticks once per second, so 3600 ticks make one hour.
constexpr int kReadingSeconds = 3600;

// Boxes are answered at once: Yes to every question.
class TSilentMessages final : public IUserMessages {
  public:
    // Errors go to stderr in the local 8-bit encoding instead of a box, so failures still show in
    // a headless run.
    void Error(QWidget*, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", text.toLocal8Bit().constData());
    }
    // Warnings are printed through Error, with the same "error:" prefix.
    void Warning(QWidget*, const QString& text) override { Error(nullptr, text); }
    void Information(QWidget*, const QString&) override {}
    bool Question(QWidget*, const QString&) override { return true; }
    void Beep(TBeep) override {}
};

// Polls condition, handling events for up to 20 ms between checks. It returns false once 60
// seconds pass on QDeadlineTimer's clock, not on the virtual clock.
bool WaitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(60000);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Pending events are handled first so a tab switch is painted before the grab. The result is false
// when the file cannot be saved.
bool Picture(QWidget& window, const QString& file) {
    QCoreApplication::processEvents();
    return window.grab().save(file);
}
}  // namespace

int main(int argc, char* argv[]) {
    SetProduct({"Carbelin", "Carbelin", carbelin::TfrmMain::kProductVersion});
    QApplication application(argc, argv);
    // argv[1] is the output folder. Without it the program exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: carbelin-screenshots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TScenario scenario;
    // LoadScenario returns an error text that is empty on success.
    if (const std::string error = LoadScenario("co2", scenario); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    VirtualClock clock(100000);
    ScopedClock scopedClock(clock);
    TVirtualSensor sensor(scenario);
    auto driver = std::make_shared<TVirtualFtdiDriver>();
    // The sensor is plugged in under the serial number of the scenario's device type, so the
    // driver presents it as that kind of device.
    driver->PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), &sensor);

    TSilentMessages messages;
    carbelin::TfrmMainServices services;
    services.Messages = &messages;
    // Every call returns the same shared driver, which holds the plugged-in sensor.
    services.CreateDriver = [driver] { return driver; };
    // URLs are reported as opened without opening anything.
    services.OpenUrl = [](const QUrl&) { return true; };
    carbelin::TfrmMain window(services);
    window.show();
    if (!WaitUntil([&] { return window.Connected(); })) {
        std::fprintf(stderr, "no cable\n");
        return 1;
    }
    auto* pages = window.findChild<QTabWidget*>("pcMain");
    // Selects a tab by its object name, runs start when one is given, then waits until no
    // operation is running. It returns false on timeout.
    const auto run = [&](const char* page, const std::function<void()>& start) {
        pages->setCurrentWidget(window.findChild<QWidget*>(page));
        if (start) {
            start();
        }
        return WaitUntil([&] { return !window.OperationRunning(); });
    };

    bool ok = run("tsReadings", [&] { window.StartReadings(false); });
    // With the real timer stopped, ticks come only from the loop below, each one after exactly one
    // virtual second.
    window.ReadingsTimer().stop();
    for (int second = 0; ok && second < kReadingSeconds && window.ReadingsRunning(); ++second) {
        clock.Advance(1000);
        window.ReadingsTimerTick();
    }
    ok = ok && window.ReadingsRunning() && Picture(window, folder + "/carbelin-readings.png");
    window.StopReadings(true);
    // Each step runs only while ok holds, so the first failure skips every later page and the exit
    // status is 1.
    ok = ok && run("tsAdjustments", [&] { window.btAdjustRetrieveClick(); }) &&
         Picture(window, folder + "/carbelin-adjustments.png");
    ok = ok && run("tsCalibration", [&] { window.btCalibRetrieveClick(); }) &&
         Picture(window, folder + "/carbelin-calibration.png");
    // Showing the Info page retrieves it.
    ok = ok && run("tsInfo", nullptr) && Picture(window, folder + "/carbelin-info.png");
    return ok ? 0 : 1;
}
