/*
 * Maps radio type numbers to their list and caption names and classifies them. Both name lookups
 * pass one bounds check, so a number outside 0 .. 7 gives an empty name rather than reading past
 * the table.
 */
#include "model/radio_type.h"

namespace {
struct RadioNames {
    const char* shortName;
    const char* longName;
};

constexpr RadioNames kRadioNames[kRadioTypeCount] = {
    {"None", "None"},     {"Wifi", "Wifi 802.11 b/g"}, {"Digi XSC", "900 Mhz"},
    {"Unknown", "Other"}, {"Digi Zigbee", "Zigbee"},   {"418", "418 Mhz"},
    {"Scan", "Scan"},     {"None", "Not Found"},
};

bool InTable(int radioType) {
    return radioType >= 0 && radioType < kRadioTypeCount;
}
}  // namespace

std::string RadioTypeShortName(int radioType) {
    return InTable(radioType) ? kRadioNames[radioType].shortName : "";
}

std::string RadioTypeLongName(int radioType) {
    return InTable(radioType) ? kRadioNames[radioType].longName : "";
}

bool IsDigi(int radioType) {
    return radioType == rtDigiXSC || radioType == rtDigiZigbee;
}

// Values 0 .. 4 are kept; 418, Scan, Not Found and any out-of-range value become Wi-Fi.
int KnownRadioType(int radioType) {
    return radioType >= rtNone && radioType <= rtDigiZigbee ? radioType : rtWifi;
}
