#pragma once

#include <array>
#include <cstdint>
#include <string>

// The families of devices that answer discovery requests; the index is a reply's DevType.
struct TDeviceTypeEntry {
    const char* Code;     // as a reply's "Type" element carries it, matched exactly
    const char* Caption;  // as the Discover window shows it
};

inline constexpr std::array<TDeviceTypeEntry, 6> kDeviceTypes{{
    {"??", "???"},
    {"GW", "Gateway"},
    {"RP", "Repeater"},
    {"MGR", "Manager"},
    {"SN", "Sensor"},
    {"BR", "Bridge"},
}};

// Index of the code in the table; 0 (unknown) for any other text, other letter case included.
uint8_t DeviceTypeFromCode(const std::string& code);
// The caption of a DevType; "???" for 0 and for values outside the table.
const char* DeviceTypeCaption(uint8_t devType);
