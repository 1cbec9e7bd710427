#pragma once

#include <functional>
#include <memory>

#include "device/ftdi_driver.h"
#include "device/media_usb.h"

// The driver and the serial medium a window keeps for its whole run.
struct TDeviceLink {
    using DriverFactory = std::function<std::shared_ptr<IFtdiDriver>()>;

    std::shared_ptr<IFtdiDriver> Driver;
    std::unique_ptr<TMediaUSB> Medium;

    // Creates the driver and the medium over it, whose errors go to onLost, and asks the
    // driver for its devices once. False, with nothing kept, when the driver cannot be
    // created (the reason is written to the output log).
    bool Create(const DriverFactory& createDriver, const TMedia::ErrorHandler& onLost);
};
