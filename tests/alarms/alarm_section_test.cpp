// The alarm keys of a saved sensor setup section: what the pages write, load and compare.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "alarm_fixture.h"
#include "core/convert.h"
#include "core/temp_folder.h"
#include "storage/ini_file.h"

namespace {

constexpr const char* kSection = "Cold Room";

class AlarmSection : public ::testing::Test {
  protected:
    // folder is declared before ini, so it is built first and its File path is ready for ini's
    // constructor. Load runs before any test reads or writes.
    AlarmSection() : ini(folder.File("QuorvaneCfg.INI"), QLocale::c()) { ini.Load(); }

    std::string Key(const char* key) { return ini.ReadString(kSection, key, "<none>"); }

    TempFolder folder;
    TIniFile ini;
};

// Each channel writes enable, value and span for both sides even when a side is off, and an
// unchecked side writes a 0 enable and, here, 999 as its value. In this test channel 1 values
// appear with four decimals and channel 2 values with three, so the typed 12.5 is saved as 12.500.
TEST_F(AlarmSection, LimitPageWritesAllSixKeysPerChannel) {
    ScopedTempUnit unit(kCelsius);
    TSensorSetup s = SetupFor(Kind(4, 63, 61));
    s.Hysteresis = 1.25;
    s.AlarmExit = true;
    s.AlarmChannelInfo[0] = Limits(true, 30.27, 75, false, 0, 0, 1);
    s.AlarmChannelInfo[1] = Limits(false, 0, 0, true, 12, 300, 2);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    f.Type(f.Control<QLineEdit>(2, "edLowValue"), "12.5");
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, kSection));

    const std::vector<std::pair<const char*, std::string>> expected = {
        {"AlarmHighEnable1", "1"},   {"AlarmHighValue1", "30.2700"}, {"AlarmHighSpan1", "75"},
        {"AlarmLowEnable1", "0"},    {"AlarmLowValue1", "999.0000"}, {"AlarmLowSpan1", "0"},
        {"AlarmHighEnable2", "0"},   {"AlarmHighValue2", "999.000"}, {"AlarmHighSpan2", "0"},
        {"AlarmLowEnable2", "1"},    {"AlarmLowValue2", "12.500"},   {"AlarmLowSpan2", "300"},
        {"AlarmHysteresis", "1.25"}, {"AlarmOnExit", "1"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(Key(key), value) << key;
    }
    // A section just saved from the page must match it.
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));
}

// 1.499 shows as 1.50. An unedited save writes the stored 1.499 rather than the text, while a
// typed 2.5 is saved as typed.
TEST_F(AlarmSection, HysteresisIsSavedAsTypedOrAsShown) {
    TSensorSetup s = SetupFor(Kind(3, 63));
    s.Hysteresis = 1.499;
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    EXPECT_EQ(f.HostControl<QLineEdit>("edHysteresis")->text(), "1.50");
    // Unedited, the exact value the field was shown with.
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, kSection));
    EXPECT_EQ(Key("AlarmHysteresis"), "1.499");
    f.Type(f.HostControl<QLineEdit>("edHysteresis"), "2.5");
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, kSection));
    EXPECT_EQ(Key("AlarmHysteresis"), "2.5");
}

// The keys are written by hand and loaded in Fahrenheit, so the low -10 °C shows as 14.00 (-10 ×
// 1.8 + 32). The unchecked high side shows no value and stays disabled, yet its span of 600 still
// selects " 10 min". The low span of 50 shows as " 45 sec".
TEST_F(AlarmSection, LoadShowsTheKeysAndTheTimeOfAnUncheckedSide) {
    ScopedTempUnit unit(kFahrenheit);
    ini.WriteString(kSection, "AlarmHighEnable1", "0");
    ini.WriteString(kSection, "AlarmHighValue1", "50.0000");
    ini.WriteString(kSection, "AlarmHighSpan1", "600");
    ini.WriteString(kSection, "AlarmLowEnable1", "1");
    ini.WriteString(kSection, "AlarmLowValue1", "-10.0000");
    ini.WriteString(kSection, "AlarmLowSpan1", "50");
    ini.WriteString(kSection, "AlarmHysteresis", "1.5");
    ini.WriteString(kSection, "AlarmOnExit", "1");
    AlarmPageFixture f(SetupFor(Kind(3, 63)));
    ASSERT_TRUE(f.Page().LoadFromSetupSection(ini, kSection));
    EXPECT_FALSE(f.Control<QCheckBox>(1, "cbEnableHigh")->isChecked());
    EXPECT_EQ(f.Control<QLineEdit>(1, "edHighValue")->text(), "");
    EXPECT_FALSE(f.Control<QLineEdit>(1, "edHighValue")->isEnabled());
    EXPECT_EQ(f.Control<QComboBox>(1, "cbHighTime")->currentText(), " 10 min");
    EXPECT_EQ(f.Control<QLineEdit>(1, "edLowValue")->text(), "14.00");
    EXPECT_EQ(f.Control<QComboBox>(1, "cbLowTime")->currentText(), " 45 sec");
    EXPECT_EQ(f.Control<QLabel>(1, "lbAlarmUnits")->text(), "\u00B0F");
    EXPECT_EQ(f.HostControl<QLineEdit>("edHysteresis")->text(), "1.50");
    EXPECT_TRUE(f.HostControl<QCheckBox>("cbAlarmOnExit")->isChecked());
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));

    // Saved again without edits, the section keeps its values (spans off the list too).
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, "Copy"));
    // An unedited save keeps the loaded key values rather than the shown ones: -10.0000 instead of
    // a converted 14, and span 50 instead of the 45 seconds picked.
    EXPECT_EQ(ini.ReadString("Copy", "AlarmLowValue1", ""), "-10.0000");
    EXPECT_EQ(ini.ReadString("Copy", "AlarmLowSpan1", ""), "50");
    EXPECT_EQ(ini.ReadString("Copy", "AlarmHighSpan1", ""), "600");
}

// With the section saved from a high limit of 20 °C, the typed 21.0 and 19.00 still match, while
// 18.95 and text that is no number do not.
TEST_F(AlarmSection, ComparisonToleratesTheLastShownDigit) {
    ScopedTempUnit unit(kCelsius);
    TSensorSetup s = SetupFor(Kind(3, 63));
    s.AlarmChannelInfo[0] = Limits(true, 20, 60, false, 0, 0, 1);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, kSection));
    auto* high = f.Control<QLineEdit>(1, "edHighValue");
    const struct {
        const char* typed;
        bool same;
    } cases[] = {{"21.0", true}, {"18.95", false}, {"19.00", true}, {"hot", false}};
    for (const auto& c : cases) {
        f.Type(high, c.typed);
        EXPECT_EQ(f.Page().SameAsSetupSection(ini, kSection), c.same) << c.typed;
    }
    f.Type(high, "20");
    // Index 0 gives a span other than the saved 60. Index 4 brings the match back, as the later
    // check with the low side unchecked shows.
    f.Pick(f.Control<QComboBox>(1, "cbHighTime"), 0);
    EXPECT_FALSE(f.Page().SameAsSetupSection(ini, kSection));
    f.Pick(f.Control<QComboBox>(1, "cbHighTime"), 4);
    f.Check(f.Control<QCheckBox>(1, "cbEnableLow"), true);
    EXPECT_FALSE(f.Page().SameAsSetupSection(ini, kSection));
    f.Check(f.Control<QCheckBox>(1, "cbEnableLow"), false);
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));
    // The hysteresis has its own tolerance: 0.06 differs from the saved value while 0.05 still
    // matches.
    f.Type(f.HostControl<QLineEdit>("edHysteresis"), "0.06");
    EXPECT_FALSE(f.Page().SameAsSetupSection(ini, kSection));
    f.Type(f.HostControl<QLineEdit>("edHysteresis"), "0.05");
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));
}

// A field that reads as no number equals no saved value: the comparison says so rather than
// throwing out of whatever compared (the end of a scan, of a Retrieve).
TEST_F(AlarmSection, UnreadableHysteresisMatchesNoSavedSetup) {
    AlarmPageFixture f(SetupFor(Kind(3, 63)));
    f.Type(f.HostControl<QLineEdit>("edHysteresis"), "1.0");
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, kSection));
    ASSERT_TRUE(f.Page().SameAsSetupSection(ini, kSection));
    // Both an empty field and a word fail the comparison instead of matching.
    for (const char* text : {"", "half"}) {
        f.Type(f.HostControl<QLineEdit>("edHysteresis"), text);
        EXPECT_FALSE(f.Page().SameAsSetupSection(ini, kSection)) << text;
    }
}

TEST_F(AlarmSection, ScaledPageUsesTheChannelScaling) {
    TSensorSetup s = SetupFor(Kind(15, 42, kEngrNone, 2));
    ScaleChannel(s, 1, exAnalog10V, 10, 0, 1, "psi");
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    f.Check(f.Control<QCheckBox>(1, "cbEnableHigh"), true);
    f.Type(f.Control<QLineEdit>(1, "edHighValue"), "55");
    f.Pick(f.Control<QComboBox>(1, "cbHighTime"), 1);
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, kSection));
    EXPECT_EQ(Key("AlarmHighValue1"), "5.5000");
    EXPECT_EQ(Key("AlarmHighSpan1"), "15");
    EXPECT_EQ(Key("AlarmLowValue1"), "99.9000");
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));

    AlarmPageFixture loaded(s);
    ASSERT_TRUE(loaded.Page().LoadFromSetupSection(ini, kSection));
    EXPECT_EQ(loaded.Control<QLineEdit>(1, "edHighValue")->text(), "55.00");
    EXPECT_EQ(loaded.Control<QLabel>(1, "lbAlarmUnits")->text(), "psi");
}

// For the contact channel, "Log Changes no Alarm" with "Open" saves as high enabled with value
// 2048 and span 3615, and as low disabled with span 3825. Picking another mode no longer matches,
// and a fresh page loads both combo texts back.
TEST_F(AlarmSection, ContactPagesKeepTheirRecords) {
    TSensorSetup s = SetupFor(Kind(6, 0, 38));
    s.AdvancedSetup.ExChannel[1].Decimals = 0;
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Log Changes no Alarm");
    f.PickText(f.Control<QComboBox>(2, "cbActiveState"), "Open");
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, kSection));
    EXPECT_EQ(Key("AlarmHighEnable2"), "1");
    EXPECT_EQ(Key("AlarmHighValue2"), "2048.000");
    EXPECT_EQ(Key("AlarmHighSpan2"), "3615");
    EXPECT_EQ(Key("AlarmLowEnable2"), "0");
    EXPECT_EQ(Key("AlarmLowSpan2"), "3825");
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));
    f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Log Changes and Alarm");
    EXPECT_FALSE(f.Page().SameAsSetupSection(ini, kSection));

    AlarmPageFixture loaded(s);
    ASSERT_TRUE(loaded.Page().LoadFromSetupSection(ini, kSection));
    EXPECT_EQ(loaded.Control<QComboBox>(2, "cbAlarmMode")->currentText(), "Log Changes no Alarm");
    EXPECT_EQ(loaded.Control<QComboBox>(2, "cbActiveState")->currentText(), "Open");
}

// Only three low-side keys exist for channel 2. Enabled with value 2047 and span 3825, they load
// as Time Filtered on Close with no time selected, and the section still matches the page.
TEST_F(AlarmSection, FilteredSideWithSpanOffLoadsWithoutATime) {
    ini.WriteString(kSection, "AlarmLowEnable2", "1");
    ini.WriteString(kSection, "AlarmLowSpan2", "3825");
    ini.WriteString(kSection, "AlarmLowValue2", "2047");
    AlarmPageFixture f(SetupFor(Kind(6, 0, 38)));
    ASSERT_TRUE(f.Page().LoadFromSetupSection(ini, kSection));
    // A section without a hysteresis key reads 0.
    EXPECT_EQ(f.Control<QComboBox>(2, "cbAlarmMode")->currentText(), "Time Filtered");
    EXPECT_EQ(f.Control<QComboBox>(2, "cbActiveState")->currentText(), "Close");
    EXPECT_EQ(f.Control<QComboBox>(2, "cbTime")->currentIndex(), -1);
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));
}

// With two decimals on channel 2, "Close" saves as high value 1.00000 and " 15 min" as span 900. A
// section value of 1.09 still matches, while 1.2 does not.
TEST_F(AlarmSection, SimpleContactPageComparesWithItsDecimals) {
    TSensorSetup s = SetupFor(Kind(4, 63, 38, 1));
    s.AdvancedSetup.ExIOType = {exRTD, exContact};
    s.AdvancedSetup.ExChannel[1].Decimals = 2;
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    f.PickText(f.Control<QComboBox>(2, "cbDiscreteAlarm"), "Close");
    f.PickText(f.Control<QComboBox>(2, "cbTime"), " 15 min");
    ASSERT_TRUE(f.Page().SaveToSetupSection(ini, kSection));
    EXPECT_EQ(Key("AlarmHighValue2"), "1.00000");
    EXPECT_EQ(Key("AlarmHighSpan2"), "900");
    ini.WriteString(kSection, "AlarmHighValue2", "1.09");
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));
    ini.WriteString(kSection, "AlarmHighValue2", "1.2");
    EXPECT_FALSE(f.Page().SameAsSetupSection(ini, kSection));
}

// Kind(9, 0) gets the TfrmAlrmNone host. Save and load succeed without creating the section, and
// the page matches the section even after a key is written into it.
TEST_F(AlarmSection, PageWithoutAlarmsWritesNothingAndAlwaysMatches) {
    AlarmPageFixture f(SetupFor(Kind(9, 0)));
    EXPECT_TRUE(f.Page().SaveToSetupSection(ini, kSection));
    EXPECT_TRUE(f.Page().LoadFromSetupSection(ini, kSection));
    EXPECT_FALSE(ini.SectionExists(kSection));
    ini.WriteString(kSection, "AlarmHighEnable1", "1");
    EXPECT_TRUE(f.Page().SameAsSetupSection(ini, kSection));
}

}  // namespace
