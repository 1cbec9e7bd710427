// The search for an absent cable as the window runs it (the task pump stepping detection):
// the share of a core it costs, and how soon a cable that appears is found. The cable is
// sensor-sim on a pseudo-terminal whose link appears after a while.
//
//   bench_detection_idle [SECONDS]   (60 by default)
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_support.h"
#include "core/task_pump.h"
#include "device/device_ids.h"
#include "device/find_usb_task.h"
#include "device/media_usb.h"
#include "device/serial_port_driver.h"

namespace {

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Steps detection from the pump for the given time; true when a device was found.
bool Search(IFtdiDriver& driver, int ms, double* foundAtMs) {
    TMediaUSB medium(driver);
    TFindUSBTask find(medium);
    bool found = false;
    find.OnFound = [&](TFindUSBTask&) {
        found = true;
        if (foundAtMs != nullptr) {
            *foundAtMs = WallMs();
        }
        QCoreApplication::quit();
    };
    TTaskPump pump;
    pump.Start([&](bool& done) { find.Step(done); });
    QTimer::singleShot(ms, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    pump.StopTaskPump();
    medium.Close();
    return found;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;

    // Every FTDI port of this machine, with none plugged in.
    TSerialPortDriver allPorts;
    const double cpuBefore = ProcessCpuMs();
    const double wallBefore = WallMs();
    if (Search(allPorts, seconds * 1000, nullptr)) {
        std::printf("A cable is plugged in: the idle figure needs none.\n");
    }
    const double cpu = ProcessCpuMs() - cpuBefore;
    const double wall = WallMs() - wallBefore;
    std::printf(
        "Searching for an absent cable for %.0f s: %.2f %% of a core "
        "(target: under 0.5 %%)\n",
        wall / 1e3, 100.0 * cpu / wall);

    // A cable given by its path, which appears two seconds into the search.
    QTemporaryDir folder;
    const std::string link = (folder.path() + "/cable").toStdString();
    TSerialPortDriver byPath(link, std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)));
    std::unique_ptr<TSimOnPty> sim;
    double appearedAtMs = 0;
    QTimer::singleShot(2000, [&] {
        sim = std::make_unique<TSimOnPty>(SENSOR_SIM_EXE, "wifi-temperature", link);
        appearedAtMs = WallMs();
    });
    double foundAtMs = 0;
    if (!Search(byPath, 20000, &foundAtMs)) {
        std::printf("The cable that appeared was not found.\n");
        return 1;
    }
    std::printf("From the cable appearing to \"Found\": %.0f ms (target: under 500 ms)\n",
                foundAtMs - appearedAtMs);
    return 0;
}
