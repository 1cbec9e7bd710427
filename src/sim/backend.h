#pragma once

#include <memory>
#include <string>

#include "device/ftdi_driver.h"
#include "sim/virtual_sensor.h"

// The programs' choice of device backend: "--port PATH" (that serial port is the programmer
// cable), "--simulate SCENARIO" (a virtual sensor behind a virtual cable), or neither (the
// FTDI cables of the machine).
struct TBackendOptions {
    std::string portPath;
    std::string scenario;
};

// Reads "--port PATH", "--port=PATH", "--simulate SCENARIO" and "--simulate=SCENARIO" from the
// program's arguments and leaves the others alone. Returns an error text (both given, or an
// option without its value).
std::string ParseBackendOptions(int argc, const char* const* argv, TBackendOptions& options);

// The driver and whatever it needs kept alive. The sensor (when simulated) outlives the driver.
struct TBackend {
    std::unique_ptr<TVirtualSensor> sensor;
    std::unique_ptr<IFtdiDriver> driver;
    std::string error;  // why no driver could be made (an unknown scenario, say)
};

TBackend MakeBackend(const TBackendOptions& options);
