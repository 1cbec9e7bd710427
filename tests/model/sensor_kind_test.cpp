/*
 * Checks what follows from a sensor kind: its display name from the kind and unit codes, channel
 * counts, alarms and report block per kind, which channel settings are editable for extended
 * kinds, and which fields make two kinds equal.
 */
#include <gtest/gtest.h>

#include "model/engr_units.h"
#include "model/sensor_kind.h"

namespace {

// Codes default to -1, meaning none.
TSensorKindInfo Kind(int kind, int32_t e1 = -1, int32_t e2 = -1, bool logging = false) {
    TSensorKindInfo info;
    info.Kind = static_cast<uint8_t>(kind);
    info.EngEnum1 = e1;
    info.EngEnum2 = e2;
    info.Logging = logging;
    return info;
}

TEST(SensorKind, NamesByKindAndCodes) {
    WorkingEngrTable().Reset();
    struct Case {
        TSensorKindInfo info;
        const char* name;
    } cases[] = {
        {Kind(0), "General"},
        {Kind(1), "Counter"},
        {Kind(2), "Beacon"},
        {Kind(3), "Temperature"},
        {Kind(4), "Humidity/Temperature"},
        {Kind(5), "Counter/Analog"},
        {Kind(6, 59), "CO2/Counter"},
        {Kind(7, 58), "O2"},
        {Kind(7, -2), "Analog"},
        {Kind(9, 61), "Humidity"},
        {Kind(15, -1), "Analog"},
        {Kind(8, 63, 61), "Temperature/Humidity"},
        {Kind(8, 63, 62), "Dual Temperature"},
        {Kind(8, -1, 61), "/Humidity"},
        {Kind(10, 61, -1), "Humidity/"},
        {Kind(13, 44, 44), "Dual 1V"},
        {Kind(11), "Counter"},
        {Kind(12), "Counter"},
        {Kind(14), "Directional Counter"},
    };
    // Single-code kinds take a name from the code, and -2 or -1 falls back to Analog. Two-code
    // kinds join both names with a slash and leave a side empty for -1. Pairs like 63 with 62 or
    // 44 with 44 give Dual plus one name.
    for (const Case& c : cases) {
        EXPECT_EQ(SensorKindName(c.info), c.name) << int(c.info.Kind);
    }
}

TEST(SensorKind, ChannelsAlarmsAndReportBlock) {
    const int channels[16] = {0, 2, 0, 1, 2, 2, 2, 1, 2, 1, 2, 0, 0, 2, 0, 1};
    const bool alarms[16] = {false, false, false, true, true,  true, true,  true,
                             true,  false, false, true, false, true, false, true};
    const bool report[16] = {false, false, false, true, true,  true, true, true,
                             true,  true,  true,  true, false, true, true, true};
    // Rows are indexed by kind 0 to 15; kind 16, past them, still has alarms.
    for (int kind = 0; kind < 16; ++kind) {
        EXPECT_EQ(KindChannelCount(kind), channels[kind]) << kind;
        EXPECT_EQ(KindHasAlarms(Kind(kind)), alarms[kind]) << kind;
        EXPECT_EQ(KindHasReportBlock(Kind(kind)), report[kind]) << kind;
    }
    EXPECT_TRUE(KindHasAlarms(Kind(16)));
    // Logging gives kind 1 a report block it lacks on its own.
    EXPECT_TRUE(KindHasReportBlock(Kind(1, -1, -1, true)));
}

TEST(SensorKind, ChannelCapabilitiesOnlyForExtendedKinds) {
    WorkingEngrTable().Reset();
    // Code 44 ("1V") has every capability, 63 none.
    EXPECT_TRUE(ChannelEngrScalable(Kind(13, 44, 63), 1));
    EXPECT_FALSE(ChannelEngrScalable(Kind(13, 44, 63), 2));
    EXPECT_TRUE(ChannelUnitsEditable(Kind(13, 63, 44), 2));
    EXPECT_TRUE(ChannelDecimalsEditable(Kind(15, 44), 1));
    EXPECT_FALSE(ChannelDecimalsEditable(Kind(15, 63, 44), 2));  // kind 15 has one channel
    EXPECT_FALSE(ChannelIODefinable(Kind(8, 44, 44), 1));
    EXPECT_TRUE(ChannelIODefinable(Kind(13, 63, 44), -1));
    EXPECT_FALSE(ChannelIODefinable(Kind(13, 63, 63), -1));
    EXPECT_TRUE(HasScaledChannel(Kind(13, 63, 42)));
    // Kind 15 has one channel, so only its first code counts: 41 is scaled, 63 is not.
    EXPECT_FALSE(HasScaledChannel(Kind(15, 63, 42)));
    EXPECT_TRUE(HasScaledChannel(Kind(15, 41)));
}

TEST(SensorKind, SameSensorKind) {
    TSensorKindInfo a = Kind(4, 63, 61, true);
    a.RadioType = 1;
    TSensorKindInfo b = a;
    b.IsCCXSupported = true;  // not compared
    EXPECT_TRUE(SameSensorKind(a, b));
    b = a;
    b.Logging = false;
    EXPECT_FALSE(SameSensorKind(a, b));
    b = a;
    b.RadioType = 2;
    EXPECT_FALSE(SameSensorKind(a, b));
    b = a;
    b.EngEnum2 = 40;
    EXPECT_FALSE(SameSensorKind(a, b));
    // For kinds 0 and 2 the codes do not count, and for kind 2 logging does not either.
    EXPECT_TRUE(SameSensorKind(Kind(2, 1, 2), Kind(2, 3, 4, true)));
    EXPECT_TRUE(SameSensorKind(Kind(0, 1, 2), Kind(0, 3, 4)));
    EXPECT_FALSE(SameSensorKind(Kind(0), Kind(2)));
}

}  // namespace
