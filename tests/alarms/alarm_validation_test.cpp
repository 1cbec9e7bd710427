// Every rule of the alarm pages: its warning, the tab it brings forward, the control that
// takes the focus; and the limits at the edges of a channel's range.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>

#include "alarm_fixture.h"

namespace {

using Edit = std::function<void(AlarmPageFixture&)>;

// One row of the rule table: a builder for the sensor setup, the edits made on the shown page, and
// what ValidateAlarms must then report. A null message means the page must pass with no warning
// and no show request. A tab of 0 skips the tab and ancestor checks. focus is the objectName the
// focused widget must carry.
struct RuleCase {
    const char* name;
    std::function<TSensorSetup()> setup;
    Edit edit;
    const char* message;  // nullptr: accepted
    int tab;              // channel whose tab is shown, 0 for the host's own field
    const char* focus;
};

// Failures name the case.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Kind 8 with an analog channel 1 and a temperature channel 2 (°C entry, shown in °C).
TSensorSetup DualAnalog() {
    // On channel 2's -40 .. 85 entry, a low limit of -40 passes while a high limit of 85.0 fails,
    // so a high limit must lie below the range end.
    TSensorSetup s = SetupFor(Kind(8, 0, 63));
    s.AlarmChannelInfo[0] = Limits(false, 0, 0, false, 0, 0, 1);
    s.AlarmChannelInfo[1] = Limits(false, 0, 0, false, 0, 0, 2);
    return s;
}

// Kind 13 with channel 2 of type "Analog 10V" shown x10 in user units, one decimal.
TSensorSetup Scaled() {
    TSensorSetup s = SetupFor(Kind(13, 42, 42, 2));
    // With a scale of 10, the tolerance of 0.01 in base units becomes 0.1 in user units: 100.05
    // passes, while 100.2 and -0.2 do not.
    ScaleChannel(s, 1, exAnalog10V, 10, 0, 1, "psi");
    ScaleChannel(s, 2, exAnalog10V, 10, 0, 1, "psi");
    return s;
}

// Channel 2 is made a contact input, so its tab carries cbDiscreteAlarm and cbTime instead of
// limit fields.
TSensorSetup ContactOnChannel2() {
    TSensorSetup s = SetupFor(Kind(4, 63, 38, 1));
    s.AdvancedSetup.ExIOType = {exRTD, exContact};
    return s;
}

// Channel 2 of this kind shows the advanced contact controls (cbAlarmMode, cbActiveState, cbTime)
// that the last cases use.
TSensorSetup AnalogCounter() {
    return SetupFor(Kind(6, 0, 38));
}

// Enables one limit of a channel and types its value. A null time leaves the time combo as shown,
// which is how the cases reach "Must select a time!". An empty value still ticks the box, so the
// empty-value check runs.
Edit Limit(int channel, bool high, const QString& value, const char* time) {
    return [=](AlarmPageFixture& f) {
        f.Check(f.Control<QCheckBox>(channel, high ? "cbEnableHigh" : "cbEnableLow"), true);
        f.Type(f.Control<QLineEdit>(channel, high ? "edHighValue" : "edLowValue"), value);
        if (time != nullptr) {
            f.PickText(f.Control<QComboBox>(channel, high ? "cbHighTime" : "cbLowTime"), time);
        }
    };
}

// Applies a, then b. The cases built with it show that the reported rule follows the check order
// (high before low, channel 1 before 2, channels before hysteresis), not the order of the edits.
Edit Both(Edit a, Edit b) {
    return [=](AlarmPageFixture& f) {
        a(f);
        b(f);
    };
}

// Types into the host's own hysteresis field, which lies outside the channel tabs, so its cases
// expect tab 0.
Edit Hysteresis(const QString& text) {
    return [=](AlarmPageFixture& f) { f.Type(f.HostControl<QLineEdit>("edHysteresis"), text); };
}

const RuleCase kRules[] = {
    // Table-unit limits on channel 2 (so the tab must change); °C entry range -40 .. 85.
    {"EmptyHighValue", DualAnalog, Limit(2, true, "", nullptr), "Must Specify Value!", 2,
     "edHighValue"},
    {"EmptyValueBeforeMissingTime", DualAnalog, Limit(2, false, "", nullptr), "Must Specify Value!",
     2, "edLowValue"},
    {"HighNotANumber", DualAnalog, Limit(2, true, "warm", " 15 sec"), "Invalid Value!", 2,
     "edHighValue"},
    {"LowNotANumber", DualAnalog, Limit(2, false, "1,2,3", " 15 sec"), "Invalid Value!", 2,
     "edLowValue"},
    {"HighAboveRange", DualAnalog, Limit(2, true, "85.0", " 15 sec"), "Value Out of Range!", 2,
     "edHighValue"},
    {"LowBelowRange", DualAnalog, Limit(2, false, "-40.1", " 15 sec"), "Value Out of Range!", 2,
     "edLowValue"},
    {"LowAtRangeStart", DualAnalog, Limit(2, false, "-40", " 15 sec"), nullptr, 0, nullptr},
    {"HighWithoutTime", DualAnalog, Limit(2, true, "20", nullptr), "Must select a time!", 2,
     "cbHighTime"},
    {"LowWithoutTime", DualAnalog, Limit(2, false, "20", nullptr), "Must select a time!", 2,
     "cbLowTime"},
    {"HighNotAboveLow", DualAnalog,
     Both(Limit(2, true, "20", "Instant"), Limit(2, false, "20", "Instant")),
     "High value must be greater than the Low value!", 2, "edHighValue"},
    {"HighSideCheckedFirst", DualAnalog,
     Both(Limit(2, false, "x", "Instant"), Limit(2, true, "", nullptr)), "Must Specify Value!", 2,
     "edHighValue"},
    {"ChannelOneBeforeChannelTwo", DualAnalog,
     Both(Limit(2, true, "", nullptr), Limit(1, false, "100", "Instant")), "Value Out of Range!", 1,
     "edLowValue"},
    // An entry 0 .. 100: the high limit lies strictly inside, the low one may sit on 0.
    {"RangeHighAtZero", DualAnalog, Limit(1, true, "0", "Instant"), "Value Out of Range!", 1,
     "edHighValue"},
    {"RangeHighAtHundred", DualAnalog, Limit(1, true, "100", "Instant"), "Value Out of Range!", 1,
     "edHighValue"},
    {"RangeLowAtZero", DualAnalog, Limit(1, false, "0", "Instant"), nullptr, 0, nullptr},
    {"RangeLowAtHundred", DualAnalog, Limit(1, false, "100", "Instant"), "Value Out of Range!", 1,
     "edLowValue"},
    {"RangeFiftyFifty", DualAnalog,
     Both(Limit(1, true, "50", "Instant"), Limit(1, false, "50", "Instant")),
     "High value must be greater than the Low value!", 1, "edHighValue"},
    // Scaled channel: user 0 .. 100 with a tolerance of 0.01 in base units.
    {"ScaledAtZero", Scaled, Limit(2, false, "0", "Instant"), nullptr, 0, nullptr},
    {"ScaledAtFullScale", Scaled, Limit(2, true, "100", "Instant"), nullptr, 0, nullptr},
    {"ScaledWithinTolerance", Scaled, Limit(2, true, "100.05", "Instant"), nullptr, 0, nullptr},
    {"ScaledBeyondTolerance", Scaled, Limit(2, true, "100.2", "Instant"), "Value Out of Range!", 2,
     "edHighValue"},
    {"ScaledBelowZero", Scaled, Limit(2, false, "-0.2", "Instant"), "Value Out of Range!", 2,
     "edLowValue"},
    {"ScaledTextCountsAsZero", Scaled, Limit(2, false, "abc", "Instant"), nullptr, 0, nullptr},
    {"ScaledEmpty", Scaled, Limit(2, true, "", "Instant"), "Must Specify Value!", 2, "edHighValue"},
    {"ScaledWithoutTime", Scaled, Limit(2, true, "50", nullptr), "Must select a time!", 2,
     "cbHighTime"},
    {"ScaledHighNotAboveLow", Scaled,
     Both(Limit(2, true, "40", "Instant"), Limit(2, false, "40.0", "Instant")),
     "High value must be greater than the Low value!", 2, "edHighValue"},
    {"ScaledZeroConversionScale",
     [] {
         // With a conversion scale of 0 on this channel entry, even a plain 5 on channel 2 is
         // reported as invalid rather than out of range.
         TSensorSetup s = Scaled();
         s.AdvancedSetup.ExChannel[1].ConvScale = 0;
         return s;
     },
     Limit(2, true, "5", "Instant"), "Invalid Value!", 2, "edHighValue"},
    // Hysteresis: channel 1's entry (code 0: 4095 counts over 0 .. 100).
    {"HysteresisEmptyIsZero", DualAnalog, Hysteresis(""), nullptr, 0, nullptr},
    {"HysteresisNotANumber", DualAnalog, Hysteresis("lots"), "Invalid Value!", 0, "edHysteresis"},
    {"HysteresisNegative", DualAnalog, Hysteresis("-1"), "Value Out of Range!", 0, "edHysteresis"},
    {"HysteresisOneByte", DualAnalog, Hysteresis("6.22"), nullptr, 0, nullptr},
    {"HysteresisBeyondOneByte", DualAnalog, Hysteresis("6.26"), "Value Out of Range!", 0,
     "edHysteresis"},
    {"HysteresisAfterTheChannels", DualAnalog, Both(Hysteresis("-1"), Limit(2, true, "", nullptr)),
     "Must Specify Value!", 2, "edHighValue"},
    // Contact pages.
    {"ContactWithoutTime", ContactOnChannel2,
     [](AlarmPageFixture& f) { f.PickText(f.Control<QComboBox>(2, "cbDiscreteAlarm"), "Close"); },
     "Must select a time!", 2, "cbTime"},
    {"ContactWithTime", ContactOnChannel2,
     [](AlarmPageFixture& f) {
         // Choosing both the state and a time completes a contact alarm, so this case passes.
         f.PickText(f.Control<QComboBox>(2, "cbDiscreteAlarm"), "Open");
         f.PickText(f.Control<QComboBox>(2, "cbTime"), "  5 min");
     },
     nullptr, 0, nullptr},
    {"AdvancedContactWithoutState", AnalogCounter,
     [](AlarmPageFixture& f) {
         // The active state is cleared through setCurrentIndex(-1) after the mode is chosen, so
         // the check finds no selection.
         f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Log Changes and Alarm");
         f.Control<QComboBox>(2, "cbActiveState")->setCurrentIndex(-1);
     },
     "Must select an Active State!", 2, "cbActiveState"},
    // Two detours through the logging modes forget the filter time.
    {"AdvancedContactFilteredWithoutTime", AnalogCounter,
     [](AlarmPageFixture& f) {
         auto* mode = f.Control<QComboBox>(2, "cbAlarmMode");
         f.PickText(mode, "Log Changes and Alarm");
         f.PickText(mode, "Log Changes no Alarm");
         f.PickText(mode, "Time Filtered");
     },
     "Must select a time!", 2, "cbTime"},
    // A span beyond the list shows "Time Filtered" without a time; read from the sensor,
    // it passes unedited.
    {"AdvancedContactFilteredSpanFromSensor",
     [] {
         TSensorSetup s = AnalogCounter();
         s.AlarmChannelInfo[1] = Limits(true, 2048, 3825, false, 0, 3825, 2);
         return s;
     },
     [](AlarmPageFixture&) {}, nullptr, 0, nullptr},
    {"AdvancedContactFilteredTimeFromCountOnly", AnalogCounter,
     [](AlarmPageFixture& f) {
         // Picked directly, without the detours through the logging modes, Time Filtered passes.
         f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Time Filtered");
     },
     nullptr, 0, nullptr},
    {"AdvancedContactLoggingNeedsNoTime", AnalogCounter,
     [](AlarmPageFixture& f) {
         // Logging without an alarm needs no time, so this mode passes with the time combo
         // untouched.
         f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Log Changes no Alarm");
     },
     nullptr, 0, nullptr},
};

// Runs the test below once for each row of kRules.
class AlarmRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AlarmRules, BrokenRuleShowsTabFocusAndWarning) {
    const RuleCase& c = GetParam();
    // Keeps the temperature unit at °C while the case runs, so the values typed on channel 2 are
    // read against its °C range.
    ScopedTempUnit unit(kCelsius);
    AlarmPageFixture f(c.setup());
    // The page is filled from the setup first and then edited, the way a user would see it.
    f.Page().ShowFromSetup(f.Setup());
    c.edit(f);
    // The rule is found from the other tab too.
    f.Tabs()->setCurrentIndex(f.Tabs()->count() - 1 - (c.tab == 2 ? 1 : 0));
    // Captured before validating, to show that ValidateAlarms leaves the hysteresis text as typed.
    const QString typed = f.HostControl<QLineEdit>("edHysteresis")->text();

    const bool accepted = f.Page().ValidateAlarms();
    // An accepted page must raise no warning and ask for no show.
    if (c.message == nullptr) {
        EXPECT_TRUE(accepted);
        EXPECT_EQ(f.TakeWarnings(), QStringList());
        EXPECT_EQ(f.ShowRequests(), 0);
        return;
    }
    EXPECT_FALSE(accepted);
    EXPECT_EQ(f.TakeWarnings(), QStringList{c.message});
    // Exactly one request to show the page, whatever tab was current.
    EXPECT_EQ(f.ShowRequests(), 1);
    if (c.tab != 0) {
        EXPECT_EQ(f.Tabs()->currentWidget(), f.Channel(c.tab));
    }
    // ASSERT stops the test here so objectName is never read through a null widget.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
    if (c.tab != 0) {
        // Both channel tabs carry controls with the same objectNames, so the focused control must
        // also lie inside the expected channel's tab.
        EXPECT_TRUE(f.Channel(c.tab)->isAncestorOf(QApplication::focusWidget()));
    }
    // The values stay as typed.
    EXPECT_EQ(f.HostControl<QLineEdit>("edHysteresis")->text(), typed);
}

// The case name becomes the test name, so names in kRules must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, AlarmRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// With an entry of 1000 counts, 25 % is 250 counts (one byte) and 25.6 % is 256.
TEST(AlarmHysteresisRule, OneByteOfChannelOneCounts) {
    // Copies the entry for code 0 and adds it as code 99, with 0 .. 100 at a scale of 0.1: the
    // 1000-count entry of the comment above. The setup below passes 99 to Kind.
    TEngrEnum entry = FindEngrEnum(0);
    entry.Code = 99;
    entry.EngrMin = 0;
    entry.EngrMax = 100;
    entry.Scale = 0.1;
    WorkingEngrTable().Merge(entry);
    struct {
        const char* text;
        bool accepted;
    } const cases[] = {{"25", true}, {"25.6", false}, {"25.04", true}, {"0", true}};
    // Each text gets a new fixture. 25 % is 250 counts and 25.04 % is 250.4, both within one byte.
    // 25.6 % is 256 and fails. 0 passes.
    for (const auto& c : cases) {
        AlarmPageFixture f(SetupFor(Kind(7, 99)));
        f.Type(f.HostControl<QLineEdit>("edHysteresis"), c.text);
        EXPECT_EQ(f.Page().ValidateAlarms(), c.accepted) << c.text;
        EXPECT_EQ(f.TakeWarnings(), c.accepted ? QStringList() : QStringList{"Value Out of Range!"})
            << c.text;
    }
    // Resets the working table so later tests do not see code 99. Only EXPECTs come before it, so
    // it runs even when a case fails.
    WorkingEngrTable().Reset();
}

// A page shown from a sensor whose values lie where the rules allow passes unedited.
TEST(AlarmRulesShown, UneditedValuesFromASetupPass) {
    ScopedTempUnit unit(kFahrenheit);
    TSensorSetup s = SetupFor(Kind(4, 63, 61));
    s.Hysteresis = 1.5;
    s.AlarmChannelInfo[0] = Limits(true, 84.99, 75, true, -40, 3600, 1);
    s.AlarmChannelInfo[1] = Limits(true, 99.9, 4000, false, 0, 0, 2);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    // Channel 2's high time from the setup matches no list entry, so the combo shows no selection;
    // the page still passes because nothing was edited.
    EXPECT_EQ(f.Control<QComboBox>(2, "cbHighTime")->currentIndex(), -1);
    EXPECT_TRUE(f.Page().ValidateAlarms());
    EXPECT_EQ(f.TakeWarnings(), QStringList());
    // Once the user picks another time and clears it, a time must be chosen.
    f.Pick(f.Control<QComboBox>(2, "cbHighTime"), 1);
    f.Control<QComboBox>(2, "cbHighTime")->setCurrentIndex(-1);
    EXPECT_FALSE(f.Page().ValidateAlarms());
    EXPECT_EQ(f.TakeWarnings(), QStringList{"Must select a time!"});
}

}  // namespace
