/*
 * Turns the program's arguments into a device backend. ParseBackendOptions fills the options and
 * reports a conflict or a missing value. MakeBackend then builds one of three backends: a virtual
 * sensor plugged into a virtual FTDI driver, a serial-port driver on the given path, or the
 * default serial-port driver.
 */
#include "sim/backend.h"

#include <cstring>

#include "device/device_ids.h"
#include "device/serial_port_driver.h"
#include "device/virtual_ftdi_driver.h"

std::string ParseBackendOptions(int argc, const char* const* argv, TBackendOptions& options) {
    options = {};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each argument is tried against both options. A bare name takes the next argument as its
        // value and skips it. "name=value" takes the rest of the word. Any other argument is
        // passed over.
        for (const auto& [name, field] :
             {std::pair{"--port", &options.portPath}, std::pair{"--simulate", &options.scenario}}) {
            const std::string prefix = std::string(name) + "=";
            if (arg == name) {
                if (i + 1 >= argc) {
                    return std::string(name) + " needs a value";
                }
                *field = argv[++i];
            } else if (arg.rfind(prefix, 0) == 0) {
                *field = arg.substr(prefix.size());
            }
        }
    }
    // Checked only after every argument is read, so a repeated option keeps its last value and the
    // order of the two options does not matter.
    if (!options.portPath.empty() && !options.scenario.empty()) {
        return "--port and --simulate cannot be used together";
    }
    return {};
}

TBackend MakeBackend(const TBackendOptions& options) {
    TBackend backend;
    const std::string programmer(DeviceSerialNumber(TDeviceType::UsbProgrammer));
    if (!options.scenario.empty()) {
        TScenario scenario;
        backend.error = LoadScenario(options.scenario, scenario);
        // A scenario that fails to load leaves the backend with only the error set and no driver
        // or sensor.
        if (!backend.error.empty()) {
            return backend;
        }
        const std::string serial(DeviceSerialNumber(scenario.deviceType));
        backend.sensor = std::make_unique<TVirtualSensor>(std::move(scenario));
        auto driver = std::make_unique<TVirtualFtdiDriver>();
        const int id = driver->PlugIn(serial, backend.sensor.get());
        TVirtualFtdiDriver* raw = driver.get();
        // The sensor is handed a way to pull its own cable: the driver's raw pointer and the id it
        // got when plugged in.
        backend.sensor->SetCablePuller([raw, id] { raw->Pull(id); });
        backend.driver = std::move(driver);
    } else if (!options.portPath.empty()) {
        backend.driver = std::make_unique<TSerialPortDriver>(options.portPath, programmer);
    } else {
        backend.driver = std::make_unique<TSerialPortDriver>();
    }
    return backend;
}
