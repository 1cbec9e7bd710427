/*
 * Checks the unit-code table and the conversions built on it. It covers the built-in rows, lookup
 * with a fallback to row zero, raw-to-engineering round trips and clamping, the
 * display-temperature switch, the extended temperature entries and merging into a bounded table.
 * The working table and the temperature display unit are process-wide, so the fixture puts back
 * the built-in table and Fahrenheit display before and after each test.
 */
#include <gtest/gtest.h>

#include "model/engr_units.h"

namespace {

class EngrUnits : public testing::Test {
  protected:
    void SetUp() override {
        WorkingEngrTable().Reset();
        SetTempDisplayUnit(kFahrenheit);
    }
    void TearDown() override {
        WorkingEngrTable().Reset();
        SetTempDisplayUnit(kFahrenheit);
    }
};

TEST_F(EngrUnits, BuiltInTableHasItsCodesInOrder) {
    const int codes[] = {0,  63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51,
                         50, 70, 45, 44, 43, 42, 41, 40, 39, 38, 32, 31, 30, 29};
    const auto& table = BuiltInEngrTable();
    ASSERT_EQ(table.size(), std::size(codes));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Code, codes[i]) << "row " << i;
        // Only codes 41 to 44 may be I/O-defined or engineering-scaled; every other row must have
        // both flags off.
        const bool capable = table[i].Code >= 41 && table[i].Code <= 44;
        EXPECT_EQ(table[i].IODefinable, capable) << "row " << i;
        EXPECT_EQ(table[i].EngrScalable, capable) << "row " << i;
    }
    EXPECT_EQ(WorkingEngrTable().Count(), 28);
    EXPECT_EQ(FindEngrEnum(62).Units,
              "\xC2\xB0"
              "F");
    EXPECT_EQ(FindEngrEnum(62).TempUnit, kFahrenheit);
    EXPECT_DOUBLE_EQ(FindEngrEnum(52).Offset, -25.03);
}

// Any code missing from the table, negative ones included, resolves to row zero, which is named
// Analog.
TEST_F(EngrUnits, UnknownCodeGivesEntryZero) {
    EXPECT_EQ(FindEngrEnum(99).Name, "Analog");
    EXPECT_EQ(FindEngrEnum(99).Code, 0);
    EXPECT_EQ(FindEngrEnum(-1).Code, 0);
}

// A limit read from the sensor and written back unchanged must give the same count: raw ->
// engineering -> raw is the identity for every unit at the ends of its range and around zero.
TEST_F(EngrUnits, RawToEngineeringAndBackIsTheIdentity) {
    for (const TEngrEnum& e : BuiltInEngrTable()) {
        for (const int32_t raw : {e.RawMin, e.RawMin + 1, -1, 0, 1, e.RawMax - 1, e.RawMax}) {
            // These counts are skipped because EngrToRaw clamps to the 16-bit range, as the next
            // test shows, so they could never come back unchanged.
            if (raw < INT16_MIN || raw > INT16_MAX) {
                continue;
            }
            EXPECT_EQ(EngrToRaw(e.Code, RawToEngr(e.Code, raw)), raw)
                << "code " << e.Code << " raw " << raw;
        }
    }
}

// Code 63 maps -40 to 85 onto counts 0 to 4095, and code 0 maps 0 to 100 onto the same counts, so
// each range end lands exactly on a count limit.
TEST_F(EngrUnits, ConversionsAtTheRangeEnds) {
    struct Case {
        int32_t code;
        double value;
        int16_t raw;
    } cases[] = {
        {63, -40.0, 0},
        {63, 85.0, 4095},
        {0, 0.0, 0},
        {0, 100.0, 4095},
        {59, 32767.0, 32767},
        {51, 546.116, 32767},
        // Halves round away from zero on both sides.
        {51, -546.116, -32767},
        {70, -10.0, -160},
        {38, 1.0, 1},
        // Beyond what 16 bits hold the count stays at the limit instead of wrapping.
        {59, 1e9, 32767},
        {59, -1e9, -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EngrToRaw(c.code, c.value), c.raw) << c.code << " " << c.value;
    }
    EXPECT_NEAR(RawToEngr(63, 4095), 85.0, 1e-4);
    EXPECT_NEAR(RawToEngr(63, 0), -40.0, 1e-9);
    // 2 + 0.5 x 10 = 7, and UnscaleValue undoes it: (7 - 2) / 0.5 = 10.
    EXPECT_DOUBLE_EQ(ScaleValue(2.0, 0.5, 10.0), 7.0);
    EXPECT_DOUBLE_EQ(UnscaleValue(2.0, 0.5, 7.0), 10.0);
    EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(100), 212);
    EXPECT_DOUBLE_EQ(FahrenheitToCelsius(-40), -40);
    EXPECT_EQ(SpanToCode(44), 2);
    EXPECT_EQ(CodeToSpan(3), 45);
}

TEST_F(EngrUnits, DisplayTemperatureFollowsTheDisplayUnit) {
    // Code 63 is Celsius, 62 Fahrenheit, 61 humidity.
    SetTempDisplayUnit(kFahrenheit);
    // With Fahrenheit display, code 63 values convert both ways (100 to 212 and back), code 62
    // passes through, and humidity code 61 is never converted.
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(63, 100.0), 212.0);
    EXPECT_DOUBLE_EQ(FromDisplayTemperature(63, 212.0), 100.0);
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(62, 212.0), 212.0);
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(61, 50.0), 50.0);
    EXPECT_EQ(DisplayUnits(63),
              "\xC2\xB0"
              "F");
    EXPECT_EQ(DisplayUnits(61), "%RH");

    SetTempDisplayUnit(kCelsius);
    // With Celsius display the roles swap: code 63 passes through and code 62 turns 212 into 100.
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(63, 100.0), 100.0);
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(62, 212.0), 100.0);
    EXPECT_DOUBLE_EQ(FromDisplayTemperature(62, 100.0), 212.0);
    EXPECT_EQ(DisplayUnits(62),
              "\xC2\xB0"
              "C");
}

TEST_F(EngrUnits, ExTempInfoByIndex) {
    EXPECT_EQ(ExTempInfo(0).Units, "");
    EXPECT_EQ(ExTempInfo(1).Units,
              "\x05"
              "C");
    // Index 2 holds the Celsius-to-Fahrenheit pair, F = 1.8 x C + 32; index 0 and index 7 give
    // empty units.
    EXPECT_DOUBLE_EQ(ExTempInfo(2).Scale, 1.8);
    EXPECT_DOUBLE_EQ(ExTempInfo(2).Offset, 32.0);
    EXPECT_EQ(ExTempInfo(2).Units,
              "\x05"
              "F");
    EXPECT_EQ(ExTempInfo(7).Units, "");
}

TEST_F(EngrUnits, MergeReplacesEveryEqualCodeAndStopsAppendingAtCapacity) {
    TEngrTable table;
    TEngrEnum entry;
    entry.Code = 63;
    entry.Name = "Replaced";
    table.Merge(entry);
    // Merging code 63 rewrites row 1, where 63 already sits, and also appends a copy as row 28, so
    // 28 rows become 29.
    EXPECT_EQ(table.Count(), 29);
    EXPECT_EQ(table.Entries()[1].Name, "Replaced");
    EXPECT_EQ(table.Entries()[28].Name, "Replaced");
    for (int code = 100; table.Count() < TEngrTable::kCapacity; ++code) {
        entry.Code = code;
        table.Merge(entry);
    }
    entry.Code = 63;
    entry.Name = "Again";
    table.Merge(entry);
    // The loop above appended codes from 100 upwards until the count reached kCapacity, 100 rows.
    // At capacity an existing code is still replaced, but a new code such as 500 is dropped, and
    // Find then falls back to code 0.
    EXPECT_EQ(table.Count(), 100);
    EXPECT_EQ(table.Find(63).Name, "Again");
    entry.Code = 500;
    table.Merge(entry);
    EXPECT_EQ(table.Count(), 100);
    EXPECT_EQ(table.Find(500).Code, 0);
}

}  // namespace
