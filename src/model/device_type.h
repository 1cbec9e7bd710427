#pragma once

#include <cstdint>

// What stands behind the programmer cable; detection recognises it by the serial number of the
// FTDI chip.
enum class TDeviceType : uint8_t {
    None = 0,
    UsbProgrammer = 1,
    Counter = 2,
    Beacon = 3,
};

// "None", "USB Programmer", "Counter", "Beacon": the names used in status texts.
const char* DeviceTypeName(TDeviceType type);
