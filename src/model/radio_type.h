#pragma once

#include <cstdint>
#include <string>

// The radio fitted to a sensor.
enum TRadioType : uint8_t {
    rtNone = 0,
    rtWifi = 1,
    rtDigiXSC = 2,
    rtUnknown = 3,
    rtDigiZigbee = 4,
    rt418 = 5,
    rtScan = 6,
    rtNotFound = 7,
};

inline constexpr int kRadioTypeCount = 8;

// The name used in lists ("Wifi", "Digi XSC", ...); "" outside the table.
std::string RadioTypeShortName(int radioType);
// The name shown in the window caption and the report ("Wifi 802.11 b/g", "900 Mhz", ...);
// "" outside the table.
std::string RadioTypeLongName(int radioType);
