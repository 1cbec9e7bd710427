#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a USB device says of itself: its vendor and product numbers, the serial number of its
// chip and its product name.
struct TUsbIdentity {
    uint16_t VendorId = 0;
    uint16_t ProductId = 0;
    std::string SerialNumber{};
    std::string Product{};
};

// The identity of the USB device a terminal (such as "ttyUSB0") belongs to, read from the
// kernel's own files under sysRoot + "/sys" ("" for the machine's), as udev would give it;
// for systems where udev does not run. Nothing when the terminal is no USB device's.
std::optional<TUsbIdentity> SysfsUsbIdentity(const std::string& ttyName,
                                             const std::string& sysRoot = "");
