/*
 * Sets up the window's USB link: a driver from the factory, a TMediaUSB over it reporting to
 * onLost, and one programmer-cable lookup.
 */
#include "device/device_link.h"

#include <exception>
#include <string>

#include "core/debug_log.h"
#include "device/device_ids.h"

bool TDeviceLink::Create(const DriverFactory& createDriver, const TMedia::ErrorHandler& onLost) {
    try {
        Driver = createDriver();
        if (!Driver) {
            return false;
        }
        Medium = std::make_unique<TMediaUSB>(*Driver);
        Medium->SetOnError(onLost);
        Medium->FindDevice(std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)));
        return true;
    } catch (const std::exception& e) {
        LogMessage(std::string("USB driver: ") + e.what());
        // Medium holds a reference to *Driver, so it goes first.
        Medium.reset();
        Driver.reset();
        return false;
    }
}
