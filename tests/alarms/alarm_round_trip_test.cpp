// A page shown from a setup and read back without edits gives back the setup's alarm fields
// exactly, so a Retrieve followed by an Update without edits changes nothing on the sensor.
#include <gtest/gtest.h>

#include <functional>

#include "alarm_fixture.h"

namespace {

// Shows a setup's alarms on a host page and reads them back without edits, once per table row of
// kind family and display unit, expecting the alarm fields unchanged. Each RoundTripCase fills the
// kind's default setup through a lambda. The parameterized test shows the setup, then reads it
// twice: first into a copy, then into a setup whose page-owned fields were altered. It also checks
// that no change notice fired. Two more tests cover a display unit switch between show and read,
// and user edits converted back to stored units.
struct RoundTripCase {
    const char* name;
    TSensorKindInfo kind;
    int tempUnit;
    std::function<void(TSensorSetup&)> fill;
};

// Failures name the case.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

// Sets the host-wide hysteresis and alarm on exit and replaces both channel records; {} gives a
// value-initialized record.
void Alarms(TSensorSetup& s, double hysteresis, bool exit, const TAlarmChannelInfo& one,
            const TAlarmChannelInfo& two) {
    s.Hysteresis = hysteresis;
    s.AlarmExit = exit;
    s.AlarmChannelInfo = {one, two};
}

// Values carry more digits than the fields show (1.234567, -10.0555, 19.876543), so a read that
// parsed the shown text would not return them. Rows with a one-channel kind and a filled channel 2
// record check that the second record is left alone.
const RoundTripCase kCases[] = {
    {"TemperatureCelsiusNegativeShownInFahrenheit", Kind(3, 63), kFahrenheit,
     [](TSensorSetup& s) {
         Alarms(s, 1.234567, true, Limits(true, 30.27, 75, true, -10.0555, 600, 1),
                Limits(false, 12.5, 45, false, -3.25, 900, 2));
     }},
    {"TemperatureCelsiusNegativeShownInCelsius", Kind(3, 63), kCelsius,
     [](TSensorSetup& s) {
         Alarms(s, 0.3, false, Limits(true, -0.04999, 20, true, -39.95, 3600, 1),
                Limits(true, 1, 1, true, 2, 2, 2));
     }},
    {"TemperatureFahrenheitEntryNegativeShownInCelsius", Kind(3, 62), kCelsius,
     [](TSensorSetup& s) {
         Alarms(s, 0, false, Limits(true, -12.3456, 4000, false, 77.77, 15, 1), {});
     }},
    {"DisabledLimitsKeepWhatTheSetupHeld", Kind(7, 0), kFahrenheit,
     [](TSensorSetup& s) {
         Alarms(s, 2.5, false, Limits(false, 123.456, 17, false, -9.87, 3825, 1), {});
     }},
    {"HumidityTemperatureBothChannels", Kind(4, 63, 61), kFahrenheit,
     [](TSensorSetup& s) {
         Alarms(s, 0.125, true, Limits(true, 25.55, 30, false, 0, 0, 1),
                Limits(true, 80.4999, 1799, true, 10.001, 3825, 2));
     }},
    {"HumidityTemperatureAdvancedWithoutContact", Kind(4, 63, 61, 1), kCelsius,
     [](TSensorSetup& s) {
         s.AdvancedSetup.ExIOType = {exRTD, exProbeHumidity};
         Alarms(s, 1, false, Limits(false, 0, 0, true, -5.55, 60, 1),
                Limits(true, 55.5, 120, false, 0, 0, 2));
     }},
    {"HumidityTemperatureAdvancedContactOnChannel2", Kind(4, 63, 38, 1), kCelsius,
     [](TSensorSetup& s) {
         s.AdvancedSetup.ExIOType = {exRTD, exContact};
         Alarms(s, 0.5, false, Limits(true, 21, 300, false, 0, 0, 1),
                Limits(true, 0.9999, 310, false, 0.25, 3825, 2));
     }},
    {"HumidityTemperatureAdvancedContactOpen", Kind(4, 63, 38, 2), kCelsius,
     [](TSensorSetup& s) {
         s.AdvancedSetup.ExIOType = {exRTD, exContact};
         Alarms(s, 0.5, false, Limits(false, 0, 0, false, 0, 0, 1),
                Limits(false, 1.0, 3825, true, 0.0, 45, 2));
     }},
    {"CounterAnalogLeavesChannel2", Kind(5, 0), kCelsius,
     [](TSensorSetup& s) {
         Alarms(s, 3.3333, true, Limits(true, 88.88, 900, true, 11.11, 0, 1),
                Limits(true, 4, 5, false, 6, 7, 2));
     }},
    {"AnalogCounterTimeFiltered", Kind(6, 0, 38, 1), kCelsius,
     [](TSensorSetup& s) {
         s.AdvancedSetup.ExIOType = {exAnalog5V, exContact};
         Alarms(s, 1, true, Limits(true, 50, 45, false, 0, 0, 1),
                Limits(true, 2048, 45, false, 0, 3825, 2));
     }},
    {"AnalogCounterCountOnlyDecoded", Kind(6, 0, 38), kCelsius,
     [](TSensorSetup& s) {
         Alarms(s, 1, false, Limits(false, 0, 0, false, 0, 0, 1),
                Limits(false, 2048, 3825, false, 2047, 3825, 2));
     }},
    {"AnalogCounterCountOnlyBothEnabled", Kind(6, 0, 38), kCelsius,
     [](TSensorSetup& s) {
         Alarms(s, 1, false, {}, Limits(true, 1.0, 3825, true, 2047, 3825, 2));
     }},
    {"AnalogCounterLogChanges", Kind(6, 0, 38), kCelsius,
     [](TSensorSetup& s) {
         Alarms(s, 1, false, {}, Limits(false, 1.0, 3825, true, 2047, 3615, 2));
     }},
    {"AnalogCounterContactOnChannel1", Kind(6, 38, 38, 1), kCelsius,
     [](TSensorSetup& s) {
         s.AdvancedSetup.ExIOType = {exContact, exContact};
         Alarms(s, 0, false, Limits(true, 2048, 20, false, 0, 3825, 1),
                Limits(false, 1, 3825, true, 2047, 3600, 2));
     }},
    {"AnalogSingleChannel", Kind(7, 32), kFahrenheit,
     [](TSensorSetup& s) {
         Alarms(s, 9.99, false, Limits(true, 4.9876, 3600, true, 0.0001, 0, 1), {});
     }},
    {"DualAnalog", Kind(8, 60, 56), kFahrenheit,
     [](TSensorSetup& s) {
         Alarms(s, 0.01, true, Limits(true, 150.05, 60, true, -199.9, 75, 1),
                Limits(true, 19.99, 3000, true, 0.01, 15, 2));
     }},
    {"ExtendedDualScaledChannels", Kind(13, 42, 41, 2), kFahrenheit,
     [](TSensorSetup& s) {
         ScaleChannel(s, 1, exAnalog10V, 10, 0, 1, "psi");
         ScaleChannel(s, 2, exAnalog20ma, 6.25, -25, 2, "bar");
         Alarms(s, 0.7, true, Limits(true, 3.14159, 45, true, 0.000123, 30, 1),
                Limits(true, 19.876543, 105, false, 4, 0, 2));
     }},
    {"ExtendedSingleScaledChannel", Kind(15, 43, kEngrNone, 2), kCelsius,
     [](TSensorSetup& s) {
         ScaleChannel(s, 1, exAnalog5V, 3.3, 1.1, 3, "m");
         Alarms(s, 0, false, Limits(false, 7, 8, true, 1.23456789, 3825, 1),
                Limits(true, 1, 2, true, 3, 4, 2));
     }},
};

class AlarmRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// ScopedTempUnit sets the row's display unit for the whole test.
TEST_P(AlarmRoundTrip, ShownSetupReadsBackUnchanged) {
    const RoundTripCase& c = GetParam();
    ScopedTempUnit unit(c.tempUnit);
    TSensorSetup setup = SetupFor(c.kind);
    c.fill(setup);
    AlarmPageFixture fixture(setup);
    fixture.Page().ShowFromSetup(setup);

    // readBack starts as a copy, so fields the page does not own compare equal anyway; only the
    // page-owned fields are really checked by this step.
    TSensorSetup readBack = setup;
    fixture.Page().ReadIntoSetup(readBack);
    EXPECT_EQ(readBack, setup);

    // Every field the page owns is written, not merely left alone: a setup that differs in
    // them reads back as the shown one (a disabled limit keeps only its value and span).
    TSensorSetup other = setup;
    other.Hysteresis += 3;
    other.AlarmExit = !other.AlarmExit;
    // The cast assumes every row's kind gets a TfrmAlrmDualAnalog host. PageCount limits the
    // alterations to the channels the page shows, so any record it does not show stays as in
    // setup.
    const int channels = static_cast<TfrmAlrmDualAnalog&>(fixture.Page()).PageCount();
    for (int n = 0; n < channels; ++n) {
        TAlarmChannelInfo& a = other.AlarmChannelInfo[n];
        a.HighEnable = !a.HighEnable;
        a.LowEnable = !a.LowEnable;
        const TAlarmChannelInfo& shown = setup.AlarmChannelInfo[n];
        // Values and spans are shifted only on sides enabled in the shown setup.
        if (shown.HighEnable) {
            a.HighValue += 7;
            a.HighSpan += 15;
        }
        if (shown.LowEnable) {
            a.LowValue -= 7;
            a.LowSpan += 15;
        }
    }
    fixture.Page().ReadIntoSetup(other);
    EXPECT_EQ(other, setup);
    // Neither showing nor the two reads may report a user change.
    EXPECT_EQ(fixture.Changes(), 0);
}

// Instances are named after their rows, which must be unique gtest names.
INSTANTIATE_TEST_SUITE_P(KindFamilies, AlarmRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit change between showing and reading does not move the values.
TEST(AlarmRoundTripUnits, DisplayUnitChangeKeepsTheShownValues) {
    // A stored -17.777 °C shows as 0.00 °F (-17.777 × 1.8 + 32 = 0.0014) before the switch.
    ScopedTempUnit unit(kFahrenheit);
    TSensorSetup setup = SetupFor(Kind(3, 63));
    setup.AlarmChannelInfo[0] = Limits(true, -17.777, 30, true, -30.01, 60, 1);
    AlarmPageFixture fixture(setup);
    fixture.Page().ShowFromSetup(setup);
    SetTempDisplayUnit(kCelsius);
    fixture.Page().RefreshUnits();
    // After the switch the field shows -17.78, yet the read still returns -17.777 and not the
    // two-decimal text.
    EXPECT_EQ(fixture.Control<QLineEdit>(1, "edHighValue")->text(), "-17.78");
    TSensorSetup readBack = setup;
    fixture.Page().ReadIntoSetup(readBack);
    EXPECT_EQ(readBack, setup);
}

// An edit the user makes is what goes to the setup, in stored units.
TEST(AlarmRoundTripUnits, TypedValuesAreStoredInTheEntryUnits) {
    // 212.0 typed in Fahrenheit is stored as (212 - 32) / 1.8 = 100 °C and the "  2 min" entry as
    // a span of 120. The typed hysteresis 2.25 replaces the stored 1.499.
    ScopedTempUnit unit(kFahrenheit);
    TSensorSetup setup = SetupFor(Kind(3, 63));
    setup.AlarmChannelInfo[0] = Limits(true, 30, 75, false, 0, 0, 1);
    setup.Hysteresis = 1.499;
    AlarmPageFixture fixture(setup);
    fixture.Page().ShowFromSetup(setup);
    fixture.Type(fixture.Control<QLineEdit>(1, "edHighValue"), "212.0");
    fixture.PickText(fixture.Control<QComboBox>(1, "cbHighTime"), "  2 min");
    fixture.Type(fixture.HostControl<QLineEdit>("edHysteresis"), "2.25");
    TSensorSetup readBack = setup;
    fixture.Page().ReadIntoSetup(readBack);
    EXPECT_DOUBLE_EQ(readBack.AlarmChannelInfo[0].HighValue, 100.0);
    EXPECT_EQ(readBack.AlarmChannelInfo[0].HighSpan, 120);
    EXPECT_DOUBLE_EQ(readBack.Hysteresis, 2.25);
    // Unlike showing and reading, these edits are reported.
    EXPECT_GT(fixture.Changes(), 0);
}

}  // namespace
