#pragma once

#include <cstdint>
#include <string>

// The measuring-board family.
enum TSensorKind : uint8_t {
    skGeneral = 0,
    skCounter = 1,
    skBeacon = 2,
    skTemperature = 3,
    skHumidityTemperature = 4,
    skCounterAnalog = 5,
    skAnalogCounter = 6,
    skAnalog = 7,
    skDualAnalog = 8,
    skAnalogB = 9,
    skDualAnalogB = 10,
    skCounterB = 11,
    skCounterC = 12,
    skExtendedDual = 13,
    skDirectionalCounter = 14,
    skExtendedSingle = 15,
};

// Engineering-unit codes of a channel that has none, or whose code is not yet known.
inline constexpr int32_t kEngrNone = -1;
inline constexpr int32_t kEngrUnknown = -2;

// The identity of a sensor as decoded from its replies or stored with a saved setup.
struct TSensorKindInfo {
    uint8_t Kind = skGeneral;  // TSensorKind
    int32_t EngEnum1 = kEngrNone;
    int32_t EngEnum2 = kEngrNone;
    bool Logging = false;   // keeps a log; carries the ID block and the logging period
    uint8_t RadioType = 0;  // TRadioType
    bool IsCalibration = false;
    uint8_t IsAdvancedOptions = 0;  // 0 none, 1 first generation ("FA"), 2 second ("FB")
    bool IsCCXSupported = false;

    bool operator==(const TSensorKindInfo&) const = default;
};

std::string SensorKindName(const TSensorKindInfo& info);
int KindChannelCount(int kind);
bool KindHasAlarms(const TSensorKindInfo& info);
bool KindHasReportBlock(const TSensorKindInfo& info);

// Capabilities of the channels of the extended kinds 13 and 15 (channel 1 or 2;
// ChannelIODefinable also takes -1 for either channel).
bool ChannelIODefinable(const TSensorKindInfo& info, int channel);
bool ChannelEngrScalable(const TSensorKindInfo& info, int channel);
bool ChannelUnitsEditable(const TSensorKindInfo& info, int channel);
bool ChannelDecimalsEditable(const TSensorKindInfo& info, int channel);
// Whether the "I/O Definition" page applies.
bool HasScaledChannel(const TSensorKindInfo& info);

// Whether a setup read from one sensor fits another; general and beacon boards compare
// by kind only.
bool SameSensorKind(const TSensorKindInfo& a, const TSensorKindInfo& b);
