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

// A stored radio type the window can work with: None, Wi-Fi, Digi XBee 900, Other and
// ZigBee stay, anything else (an edited settings file) is Wi-Fi.
int KnownRadioType(int radioType);

// The Digi modems (XBee 900 and ZigBee), which have no Network tab but a Radio tab, and whose
// Tries wait for an acknowledgement.
bool IsDigi(int radioType);

// The name used in lists ("Wifi", "Digi XSC", ...); "" outside the table.
std::string RadioTypeShortName(int radioType);
// The name shown in the window caption and the report ("Wifi 802.11 b/g", "900 Mhz", ...);
// "" outside the table.
std::string RadioTypeLongName(int radioType);
