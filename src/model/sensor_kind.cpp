/*
 * Derives the display name and capabilities of a sensor from its kind code and the
 * engineering-unit codes of its channels. Names combine fixed texts with unit names looked up
 * through FindEngrEnum. Channel counts come from a table indexed by kind. The four per-channel
 * capability queries share one template that reads a flag from the channel's unit entry, and they
 * answer only for the two extended kinds. SameSensorKind decides whether a setup read from one
 * sensor may be applied to another.
 */
#include "model/sensor_kind.h"

#include <QLoggingCategory>

#include "model/engr_units.h"

// Messages below warning level in this category are off by default, so the qCDebug line in
// SameSensorKind prints only when logging rules enable debug output.
Q_LOGGING_CATEGORY(lcModel, "quorvane.model", QtWarningMsg)

namespace {
// Indexed by kind value: skAnalog (7) counts 1 channel, skDualAnalog (8) counts 2, and
// skExtendedSingle (15) counts 1.
constexpr int kChannelCounts[16] = {0, 2, 0, 1, 2, 2, 2, 1, 2, 1, 2, 0, 0, 2, 0, 1};

std::string LongName(int32_t code) {
    // Negative codes such as kEngrNone and kEngrUnknown give an empty name without a lookup.
    return code < 0 ? "" : FindEngrEnum(code).Name;
}

std::string SingleChannelName(const TSensorKindInfo& info) {
    // A single channel with a negative unit code is named "Analog".
    return info.EngEnum1 < 0 ? "Analog" : FindEngrEnum(info.EngEnum1).Name;
}

std::string TwoChannelName(const TSensorKindInfo& info) {
    const std::string first = LongName(info.EngEnum1);
    const std::string second = LongName(info.EngEnum2);
    // Differing names are joined with a slash. An empty first name also takes this branch, so two
    // absent codes give "/". Two equal non-empty names give "Dual " followed by the name.
    if (first.empty() || first != second) {
        return first + "/" + second;
    }
    return "Dual " + first;
}

bool IsExtendedKind(int kind) {
    return kind == skExtendedDual || kind == skExtendedSingle;
}

// The flag of the channel's entry; false for kinds other than 13 and 15 and for a second
// channel of kind 15.
template <typename Flag>
bool ChannelFlag(const TSensorKindInfo& info, int channel, Flag flag) {
    if (!IsExtendedKind(info.Kind)) {
        return false;
    }
    if (channel == 1) {
        // flag is a pointer to a member of TEngrEnum, so one template serves all four capability
        // queries with different members.
        return FindEngrEnum(info.EngEnum1).*flag;
    }
    if (channel == 2 && info.Kind == skExtendedDual) {
        return FindEngrEnum(info.EngEnum2).*flag;
    }
    return false;
}
}  // namespace

std::string SensorKindName(const TSensorKindInfo& info) {
    switch (info.Kind) {
        case skGeneral:
            return "General";
        case skCounter:
        case skCounterB:
        case skCounterC:
            return "Counter";
        case skBeacon:
            return "Beacon";
        case skTemperature:
            return "Temperature";
        case skHumidityTemperature:
            return "Humidity/Temperature";
        case skCounterAnalog:
            return "Counter/Analog";
        case skAnalogCounter:
            // Only channel 1's unit name precedes "/Counter"; an absent code leaves just
            // "/Counter".
            return LongName(info.EngEnum1) + "/Counter";
        case skAnalog:
        case skAnalogB:
        case skExtendedSingle:
            return SingleChannelName(info);
        case skDualAnalog:
        case skDualAnalogB:
        case skExtendedDual:
            return TwoChannelName(info);
        case skDirectionalCounter:
            return "Directional Counter";
        default:
            // Kind values outside 0..15 get an empty name.
            return "";
    }
}

int KindChannelCount(int kind) {
    // The bounds check keeps kind values 16..255 from reading past the table; they count 0
    // channels.
    return kind >= 0 && kind < 16 ? kChannelCounts[kind] : 0;
}

bool KindHasAlarms(const TSensorKindInfo& info) {
    switch (info.Kind) {
        case skGeneral:
        case skCounter:
        case skBeacon:
        case skAnalogB:
        case skDualAnalogB:
        case skCounterC:
        case skDirectionalCounter:
            return false;
        default:
            return true;
    }
}

bool KindHasReportBlock(const TSensorKindInfo& info) {
    switch (info.Kind) {
        case skGeneral:
        case skBeacon:
        case skCounterC:
            return false;
        case skCounter:
            // A plain counter has a report block only when it logs.
            return info.Logging;
        default:
            return true;
    }
}

bool ChannelIODefinable(const TSensorKindInfo& info, int channel) {
    if (channel == -1) {
        // -1 asks about either channel; channel 2 can only be true for kind 13, as ChannelFlag
        // rules.
        return ChannelFlag(info, 1, &TEngrEnum::IODefinable) ||
               ChannelFlag(info, 2, &TEngrEnum::IODefinable);
    }
    return ChannelFlag(info, channel, &TEngrEnum::IODefinable);
}

bool ChannelEngrScalable(const TSensorKindInfo& info, int channel) {
    return ChannelFlag(info, channel, &TEngrEnum::EngrScalable);
}

bool ChannelUnitsEditable(const TSensorKindInfo& info, int channel) {
    return ChannelFlag(info, channel, &TEngrEnum::UnitsEditable);
}

bool ChannelDecimalsEditable(const TSensorKindInfo& info, int channel) {
    return ChannelFlag(info, channel, &TEngrEnum::DecimalsEditable);
}

bool HasScaledChannel(const TSensorKindInfo& info) {
    // Channel 2 is asked only when the table counts two channels, which among the extended kinds
    // holds for 13 but not 15.
    return ChannelEngrScalable(info, 1) ||
           (KindChannelCount(info.Kind) == 2 && ChannelEngrScalable(info, 2));
}

bool SameSensorKind(const TSensorKindInfo& a, const TSensorKindInfo& b) {
    // Only a diagnostic trace of both logging flags; it does not affect the result.
    qCDebug(lcModel, "Sens1.LogFunc = %d  Sens2.LogFunc = %d", a.Logging ? 1 : 0,
            b.Logging ? 1 : 0);
    // For the other kinds, IsCalibration, IsAdvancedOptions and IsCCXSupported are not compared,
    // unlike in the defaulted operator==.
    if (a.Kind == skGeneral || a.Kind == skBeacon) {
        return a.Kind == b.Kind;
    }
    return a.Kind == b.Kind && a.EngEnum1 == b.EngEnum1 && a.EngEnum2 == b.EngEnum2 &&
           a.Logging == b.Logging && a.RadioType == b.RadioType;
}
