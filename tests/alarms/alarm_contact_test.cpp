// The contact pages: how their choices become limit records and come back, the modes of
// the analog/counter board's contact input and what they enable.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "alarm_fixture.h"

namespace {

// The first engineering enum is 38 for channel 1 and 63 for channel 2, with 38 second and the
// advanced-options flag set; the channel's extended IO type is made exContact.
TSensorSetup AdvancedContact(int kind, int channel) {
    TSensorSetup s = SetupFor(Kind(kind, channel == 1 ? 38 : 63, 38, 1));
    s.AdvancedSetup.ExIOType[channel - 1] = exContact;
    return s;
}

// Case fields: page kind, channel (1 or 2), the text picked in cbDiscreteAlarm, the text picked in
// cbTime (null when the time list must be disabled) and the limit record expected back.
struct DiscreteCase {
    const char* name;
    int kind;
    int channel;
    const char* choice;
    const char* time;
    TAlarmChannelInfo expected;
};

// Failures name the case.
void PrintTo(const DiscreteCase& c, std::ostream* os) {
    *os << c.name;
}

// The kind 6 cases on channel 1 expect 2048/2047 as the values where the kind 4 and 13 cases
// expect 1.0/0.0.
const DiscreteCase kDiscrete[] = {
    {"CloseFiresHigh", 4, 2, "Close", "  5 min", Limits(true, 1.0, 300, false, 0.0, 3825)},
    {"OpenFiresLow", 4, 2, "Open", "  5 min", Limits(false, 1.0, 3825, true, 0.0, 300)},
    {"Disabled", 4, 2, "Disabled", nullptr, Limits(false, 1.0, 3825, false, 0.0, 3825)},
    {"CounterOpen", 6, 1, "Open", " 30 sec", Limits(true, 2048.0, 30, false, 0.0, 3825)},
    {"CounterClose", 6, 1, "Close", "  1 hour", Limits(false, 1.0, 3825, true, 2047.0, 3600)},
    {"ExtendedClose", 13, 2, "Close", "Instant", Limits(true, 1.0, 0, false, 0.0, 3825)},
};

class ContactEncoding : public ::testing::TestWithParam<DiscreteCase> {};

TEST_P(ContactEncoding, ChoiceBecomesLimitsAndComesBack) {
    const DiscreteCase& c = GetParam();
    AlarmPageFixture f(AdvancedContact(c.kind, c.channel));
    // ASSERT stops the test here, since every later control lookup needs the discrete contact
    // page.
    ASSERT_STREQ(f.Channel(c.channel)->metaObject()->className(), "TfrmAlarmIODiscrete");
    auto* choice = f.Control<QComboBox>(c.channel, "cbDiscreteAlarm");
    auto* time = f.Control<QComboBox>(c.channel, "cbTime");
    f.PickText(choice, c.choice);
    // The time list is enabled exactly when the case gives a time.
    EXPECT_EQ(time->isEnabled(), c.time != nullptr);
    if (c.time != nullptr) {
        f.PickText(time, c.time);
    }
    TSensorSetup read = f.Setup();
    f.Page().ReadIntoSetup(read);
    TAlarmChannelInfo expected = c.expected;
    // IONo is taken from the result, so the comparison covers enables, values and spans only.
    expected.IONo = read.AlarmChannelInfo[c.channel - 1].IONo;
    EXPECT_EQ(read.AlarmChannelInfo[c.channel - 1], expected);

    // Shown back, the page reads the same choice and time.
    f.Page().ShowFromSetup(SetupFor(Kind(0, 0)));
    f.Page().ShowFromSetup(read);
    EXPECT_EQ(choice->currentText(), c.choice);
    // currentText is "" when no item is current, which stands for a null time.
    EXPECT_EQ(time->currentText(), c.time != nullptr ? c.time : "");
}

// The generator names each instance after its case, e.g.
// Choices/ContactEncoding.ChoiceBecomesLimitsAndComesBack/CloseFiresHigh.
INSTANTIATE_TEST_SUITE_P(Choices, ContactEncoding, ::testing::ValuesIn(kDiscrete),
                         [](const auto& info) { return std::string(info.param.name); });

// marks holds the expected texts of lbAlarm, lbAnnun and lbEvent in that order, "X" or "".
struct ModeCase {
    const char* name;
    const char* state;
    const char* mode;
    const char* time;
    TAlarmChannelInfo expected;
    QStringList marks;
};

// Failures name the case.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

// OpenFilteredHour expects span 3585 for "  1 hour" where ContactEncoding's CounterClose expects
// 3600 for the same text, so this mode list and the discrete page encode times differently.
const ModeCase kModes[] = {
    {"CloseCountOnly",
     "Close",
     "Disabled - Count Only",
     nullptr,
     Limits(true, 1.0, 3825, true, 2047.0, 3825),
     {"", "", ""}},
    {"OpenCountOnly",
     "Open",
     "Disabled - Count Only",
     nullptr,
     Limits(true, 2048.0, 3825, true, 0.0, 3825),
     {"", "", ""}},
    {"OpenLogNoAlarm",
     "Open",
     "Log Changes no Alarm",
     nullptr,
     Limits(true, 2048.0, 3615, false, 0.0, 3825),
     {"", "", "X"}},
    {"CloseLogAndAlarm",
     "Close",
     "Log Changes and Alarm",
     nullptr,
     Limits(false, 1.0, 3825, true, 2047.0, 3600),
     {"X", "", "X"}},
    {"OpenFilteredHour",
     "Open",
     "Time Filtered",
     "  1 hour",
     Limits(true, 2048.0, 3585, false, 0.0, 3825),
     {"X", "X", "X"}},
    {"CloseFiltered",
     "Close",
     "Time Filtered",
     " 45 sec",
     Limits(false, 1.0, 3825, true, 2047.0, 45),
     {"X", "X", "X"}},
};

class ContactModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ContactModes, ModeAndStateBecomeLimits) {
    const ModeCase& c = GetParam();
    AlarmPageFixture f(SetupFor(Kind(6, 0, 38)));
    // The second tab holds channel 2, whose controls the test drives; cbAlarmOnExit follows
    // channel 2's mode only while this tab is current.
    f.Tabs()->setCurrentIndex(1);
    f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), c.mode);
    // The mode is picked before the state, because a mode change sets the state back to the one
    // last shown.
    f.PickText(f.Control<QComboBox>(2, "cbActiveState"), c.state);
    auto* time = f.Control<QComboBox>(2, "cbTime");
    EXPECT_EQ(time->isEnabled(), c.time != nullptr);
    if (c.time != nullptr) {
        f.PickText(time, c.time);
    } else {
        // Without a time no item is current at all, not merely a disabled list.
        EXPECT_EQ(time->currentIndex(), -1);
    }
    QStringList marks;
    for (const char* name : {"lbAlarm", "lbAnnun", "lbEvent"}) {
        marks << f.Control<QLabel>(2, name)->text();
    }
    EXPECT_EQ(marks, c.marks);
    // cbAlarmOnExit sits on the host page, not the channel page, and is enabled only in the cases
    // that give a time.
    EXPECT_EQ(f.HostControl<QCheckBox>("cbAlarmOnExit")->isEnabled(), c.time != nullptr);

    TSensorSetup read = f.Setup();
    f.Page().ReadIntoSetup(read);
    TAlarmChannelInfo expected = c.expected;
    // IONo is copied from the result so only enables, values and spans are compared.
    expected.IONo = read.AlarmChannelInfo[1].IONo;
    EXPECT_EQ(read.AlarmChannelInfo[1], expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, ContactModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored record and the mode, state and time texts the page must show for it.
struct DecodeCase {
    const char* name;
    TAlarmChannelInfo record;
    const char* mode;
    const char* state;
    const char* time;
};

// Failures name the case.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

// LogNoAlarm and LogAndAlarmLow are the records ContactModes expects for OpenLogNoAlarm and
// CloseLogAndAlarm, closing that round trip; FilteredBetweenItems stores span 50, which must show
// as " 45 sec".
const DecodeCase kDecoded[] = {
    // A Retrieve reads count-only limits as off; the high value tells the state.
    {"CountOnlyClose", Limits(false, 1.0, 3825, false, 2047.0, 3825), "Disabled - Count Only",
     "Close", ""},
    {"CountOnlyOpen", Limits(false, 2048.0, 3825, false, 2047.0, 3825), "Disabled - Count Only",
     "Open", ""},
    {"LogNoAlarm", Limits(true, 2048.0, 3615, false, 0, 3825), "Log Changes no Alarm", "Open", ""},
    {"LogAndAlarmLow", Limits(false, 1, 3825, true, 2047, 3600), "Log Changes and Alarm", "Close",
     ""},
    {"FilteredBetweenItems", Limits(false, 1, 3825, true, 2047, 50), "Time Filtered", "Close",
     " 45 sec"},
    // A span the list does not reach shows no time.
    {"FilteredOff", Limits(true, 2048, 3825, false, 0, 3825), "Time Filtered", "Open", ""},
};

class ContactDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ContactDecoding, RecordShowsModeStateAndTime) {
    const DecodeCase& c = GetParam();
    TSensorSetup s = SetupFor(Kind(6, 0, 38));
    // The record goes into the setup before the fixture is made and is shown again through
    // ShowFromSetup.
    s.AlarmChannelInfo[1] = c.record;
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    EXPECT_EQ(f.Control<QComboBox>(2, "cbAlarmMode")->currentText(), c.mode);
    EXPECT_EQ(f.Control<QComboBox>(2, "cbActiveState")->currentText(), c.state);
    EXPECT_EQ(f.Control<QComboBox>(2, "cbTime")->currentText(), c.time);
}

INSTANTIATE_TEST_SUITE_P(Records, ContactDecoding, ::testing::ValuesIn(kDecoded),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContactModeChanges, FilterTimeSurvivesOneDetourOnly) {
    AlarmPageFixture f(SetupFor(Kind(6, 0, 38)));
    auto* mode = f.Control<QComboBox>(2, "cbAlarmMode");
    auto* time = f.Control<QComboBox>(2, "cbTime");
    f.PickText(mode, "Time Filtered");
    f.PickText(time, "  2 min");
    f.PickText(mode, "Log Changes and Alarm");
    // Leaving Time Filtered clears the time selection.
    EXPECT_EQ(time->currentIndex(), -1);
    f.PickText(mode, "Time Filtered");
    // One detour and back brings the picked time back.
    EXPECT_EQ(time->currentText(), "  2 min");
    f.PickText(mode, "Log Changes and Alarm");
    f.PickText(mode, "Log Changes no Alarm");
    f.PickText(mode, "Time Filtered");
    // After two mode changes in a row the remembered time is gone.
    EXPECT_EQ(time->currentIndex(), -1);
}

TEST(ContactModeChanges, ModeChangeRestoresTheStateLastShown) {
    TSensorSetup s = SetupFor(Kind(6, 0, 38));
    AlarmPageFixture fresh(s);
    auto* state = fresh.Control<QComboBox>(2, "cbActiveState");
    fresh.PickText(fresh.Control<QComboBox>(2, "cbAlarmMode"), "Time Filtered");
    fresh.PickText(state, "Close");
    fresh.PickText(fresh.Control<QComboBox>(2, "cbAlarmMode"), "Log Changes no Alarm");
    // No record was shown, so leaving Time Filtered sets the picked Close back to Open.
    EXPECT_EQ(state->currentText(), "Open");

    // The record CloseLogAndAlarm produces; it shows the state Close.
    s.AlarmChannelInfo[1] = Limits(false, 1, 3825, true, 2047, 3600);
    AlarmPageFixture shown(s);
    shown.Page().ShowFromSetup(s);
    auto* shownState = shown.Control<QComboBox>(2, "cbActiveState");
    shown.PickText(shownState, "Open");
    shown.PickText(shown.Control<QComboBox>(2, "cbAlarmMode"), "Time Filtered");
    // The mode change restores the shown Close, not the picked Open.
    EXPECT_EQ(shownState->currentText(), "Close");
}

TEST(ContactModeChanges, AlarmOnExitOnlyWhenTimeFilteredOnItsTab) {
    TSensorSetup s = SetupFor(Kind(6, 0, 38));
    // The record OpenLogNoAlarm produces; while tab 0 is current the box is still expected
    // enabled.
    s.AlarmChannelInfo[1] = Limits(true, 2048, 3615, false, 0, 3825);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    auto* exit = f.HostControl<QCheckBox>("cbAlarmOnExit");
    EXPECT_TRUE(exit->isEnabled());
    f.Tabs()->setCurrentIndex(1);
    // With channel 2's tab current, its non-filtered mode disables the box.
    EXPECT_FALSE(exit->isEnabled());
    f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Time Filtered");
    EXPECT_TRUE(exit->isEnabled());
    f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Disabled - Count Only");
    EXPECT_FALSE(exit->isEnabled());
    f.Tabs()->setCurrentIndex(0);
    EXPECT_TRUE(exit->isEnabled());
    // On another tab the page's mode changes leave the box alone.
    f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Log Changes no Alarm");
    EXPECT_TRUE(exit->isEnabled());
}

TEST(ContactModeChanges, EditStateKeepsTheModeRules) {
    TSensorSetup s = SetupFor(Kind(6, 0, 38));
    s.AlarmChannelInfo[1] = Limits(true, 2048, 3600, false, 0, 3825);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    // Turning editing off disables all four controls, the lbAlarm label included.
    f.Page().SetEditEnabled(false);
    for (const char* name : {"cbAlarmMode", "cbActiveState", "cbTime", "lbAlarm"}) {
        EXPECT_FALSE(f.Channel(2)->findChild<QWidget*>(name)->isEnabled()) << name;
    }
    f.Page().SetEditEnabled(true);
    EXPECT_TRUE(f.Control<QComboBox>(2, "cbActiveState")->isEnabled());
    // cbTime stays disabled after editing is turned back on, so SetEditEnabled(true) does not
    // override the mode's rule for it.
    EXPECT_FALSE(f.Control<QComboBox>(2, "cbTime")->isEnabled());
}

}  // namespace
