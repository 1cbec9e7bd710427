#pragma once

#include <array>
#include <string_view>

#include "model/device_type.h"

// The serial numbers programmed into the FTDI chips of the product family, by device kind.
// Consecutive numbers, the programmer cable's the highest; kind None is never searched.
inline constexpr std::array<std::string_view, 4> kDeviceSerialNumbers = {
    "USBNONE",   // TDeviceType::None
    "40517263",  // TDeviceType::UsbProgrammer
    "40517261",  // TDeviceType::Counter
    "40517262",  // TDeviceType::Beacon
};

inline constexpr std::string_view DeviceSerialNumber(TDeviceType type) {
    return kDeviceSerialNumbers[static_cast<size_t>(type)];
}
