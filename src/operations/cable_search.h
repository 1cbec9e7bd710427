#pragma once

#include <string>

#include "model/device_type.h"

class TMediaUSB;

// What a search for the cable found.
struct TCableSearch {
    bool Found = false;
    TDeviceType DeviceType = TDeviceType::None;
    std::string OpenFailure;  // why a device that is there could not be opened
};

// Runs detection on the medium at the given baud rate until the cable is found, or every
// device kind has been tried twice and no port whose open failed is due for another try.
TCableSearch FindCable(TMediaUSB& media, int baud);

inline constexpr const char* kNoDevice = "No USB Programmer or device connected!";
