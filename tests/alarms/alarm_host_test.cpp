// The host page: which page a kind gets and which channel pages it holds, titles, the range
// text, unit and scaling changes, edit state, change notices, accessible names and the
// alarm writes the pages give.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "alarm_fixture.h"
#include "alarms/alarm_adv_io_discrete.h"
#include "alarms/alarm_io_analog_enum.h"
#include "alarms/alarm_io_analog_scale_off.h"
#include "alarms/alarm_io_discrete.h"
#include "alarms/alarm_none.h"
#include "frontend/accessibility.h"
#include "codecs/sensor_update.h"

namespace {

// Checks the host alarm page that the fixture builds for a sensor setup. A parameterized table
// maps each kind to its host class and to its channel page classes. Single tests then drive tabs,
// fields and combo boxes through the fixture and read labels, enable states and change counts
// back. The fixture's Page() is the host, Channel(n) is the n-th channel page counted from 1, and
// Tabs() is the tab widget holding that page at index n - 1. The tests call RefreshUnits after
// each display unit switch. The command tests compare the scripts a page adds with the ones the
// builders make from the same setup.
struct LayoutCase {
    const char* name;
    TSensorSetup setup;
    const char* hostClass;  // nullptr: no page
    std::vector<const char*> pageClasses;
};

// Failures name the case.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// Starts from the kind's default setup and overrides both ExIOType entries. The table shows that
// Kind(4, 63, 61) with a contact type on channel 2 still gets two TfrmAlarmIOAnalogEnum pages,
// while Kind(4, 63, 38, 1) gets a TfrmAlarmIODiscrete page, so the page choice does not follow
// ExIOType alone.
TSensorSetup WithTypes(const TSensorKindInfo& kind, uint8_t type1, uint8_t type2) {
    TSensorSetup s = SetupFor(kind);
    s.AdvancedSetup.ExIOType = {type1, type2};
    return s;
}

// Each row gives a setup, the expected host class (or nullptr when the kind gets no page) and the
// channel page classes in tab order. A host class with an empty list means the host holds no
// channel pages.
const LayoutCase kLayouts[] = {
    {"General", SetupFor(Kind(0, 0)), nullptr, {}},
    {"Beacon", SetupFor(Kind(2, 0)), nullptr, {}},
    {"CounterC", SetupFor(Kind(12, 0)), nullptr, {}},
    {"CounterB", SetupFor(Kind(11, 0)), nullptr, {}},
    {"Counter", SetupFor(Kind(1, 0)), "TfrmAlrmNone", {}},
    {"AnalogB", SetupFor(Kind(9, 0)), "TfrmAlrmNone", {}},
    {"DualAnalogB", SetupFor(Kind(10, 0, 0)), "TfrmAlrmNone", {}},
    {"DirectionalCounter", SetupFor(Kind(14, 0)), "TfrmAlrmNone", {}},
    {"Temperature", SetupFor(Kind(3, 63)), "TfrmAlrmDualAnalog", {"TfrmAlarmIOAnalogEnum"}},
    {"HumidityTemperature",
     SetupFor(Kind(4, 63, 61)),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIOAnalogEnum", "TfrmAlarmIOAnalogEnum"}},
    {"HumidityTemperatureContactWithoutAdvanced",
     WithTypes(Kind(4, 63, 61), exRTD, exContact),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIOAnalogEnum", "TfrmAlarmIOAnalogEnum"}},
    {"HumidityTemperatureAdvancedContact",
     WithTypes(Kind(4, 63, 38, 1), exRTD, exContact),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIOAnalogEnum", "TfrmAlarmIODiscrete"}},
    {"CounterAnalog", SetupFor(Kind(5, 0)), "TfrmAlrmDualAnalog", {"TfrmAlarmIOAnalogEnum"}},
    {"AnalogCounter",
     SetupFor(Kind(6, 0, 38)),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIOAnalogEnum", "TfrmAlarmAdvIODiscrete"}},
    {"AnalogCounterContactOnChannel1",
     WithTypes(Kind(6, 38, 38, 1), exContact, exContact),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIODiscrete", "TfrmAlarmAdvIODiscrete"}},
    {"Analog", SetupFor(Kind(7, 0)), "TfrmAlrmDualAnalog", {"TfrmAlarmIOAnalogEnum"}},
    {"DualAnalog",
     SetupFor(Kind(8, 60, 56)),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIOAnalogEnum", "TfrmAlarmIOAnalogEnum"}},
    {"ExtendedDualScaled",
     SetupFor(Kind(13, 42, 41, 2)),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIOAnalogScaleOff", "TfrmAlarmIOAnalogScaleOff"}},
    {"ExtendedDualMixed",
     WithTypes(Kind(13, 39, 38, 2), exRTD, exContact),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIOAnalogEnum", "TfrmAlarmIODiscrete"}},
    {"ExtendedSingleScaled",
     SetupFor(Kind(15, 43, kEngrNone, 2)),
     "TfrmAlrmDualAnalog",
     {"TfrmAlarmIOAnalogScaleOff"}},
};

// Runs KindGetsItsPages once for each kLayouts row.
class AlarmLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AlarmLayout, KindGetsItsPages) {
    const LayoutCase& c = GetParam();
    AlarmPageFixture f(c.setup);
    // Kinds without a page end the check here, since every later step needs the page.
    if (c.hostClass == nullptr) {
        EXPECT_EQ(f.PagePointer(), nullptr);
        return;
    }
    // ASSERT stops the test before Page() is used when the kind unexpectedly has no page.
    ASSERT_NE(f.PagePointer(), nullptr);
    EXPECT_STREQ(f.Page().metaObject()->className(), c.hostClass);
    EXPECT_EQ(f.Page().KindInfo(), c.setup.SensorKind);
    std::vector<std::string> classes;
    // Channel numbers start at 1 and the loop stops at the first missing page, so a host without
    // channel pages never touches Tabs(). Each page found must also sit in the tab at index n - 1.
    for (int n = 1; f.Channel(n) != nullptr; ++n) {
        classes.push_back(f.Channel(n)->metaObject()->className());
        EXPECT_EQ(f.Tabs()->widget(n - 1), f.Channel(n));
    }
    EXPECT_EQ(classes, std::vector<std::string>(c.pageClasses.begin(), c.pageClasses.end()));
    // The tab checks run only when a tab widget exists: the first tab must be active and the tabs
    // must sit on the west side.
    if (f.Tabs() != nullptr) {
        EXPECT_EQ(f.Tabs()->currentIndex(), 0);
        EXPECT_EQ(f.Tabs()->tabPosition(), QTabWidget::West);
    }
    // UnnamedControls lists controls without an accessible name, and the page must have none.
    EXPECT_EQ(UnnamedControls(f.Page()), QStringList());
}

// The generator names each instance after its case, so gtest needs every name to be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, AlarmLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Tabs carry the short channel entry name and each channel page's panel carries the long one, both
// prefixed with the channel number.
TEST(AlarmHost, TabAndPanelTitlesNameTheChannelEntry) {
    AlarmPageFixture f(SetupFor(Kind(4, 63, 61)));
    EXPECT_EQ(f.Tabs()->tabText(0), "Chl1: Temp");
    EXPECT_EQ(f.Tabs()->tabText(1), "Chl2: Humid");
    EXPECT_EQ(f.Control<QLabel>(1, "plIOAlarmAnalogName")->text(), "Channel1: Temperature");
    EXPECT_EQ(f.Control<QLabel>(2, "plIOAlarmAnalogName")->text(), "Channel2: Humidity");
}

// The host's range label follows the active tab. Channel 1 is an RTD shown in Fahrenheit, so its
// -200 to 200 °C range reads -328.0 to 392.0 °F (-200 × 1.8 + 32 and 200 × 1.8 + 32). Channel 2
// shows its scaled psi range.
TEST(AlarmHost, RangeTextFollowsTheActiveTab) {
    ScopedTempUnit unit(kFahrenheit);
    TSensorSetup s = SetupFor(Kind(13, 39, 42, 2));
    ScaleChannel(s, 2, exAnalog10V, 10, 0, 1, "psi");
    s.AdvancedSetup.ExIOType[0] = exRTD;
    AlarmPageFixture f(s);
    auto* range = f.HostControl<QLabel>("lbFullScale");
    EXPECT_EQ(range->text(), "(-328.0 to 392.0 \u00B0F)");
    f.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(range->text(), "(1000.0 to 0.0 psi)");
    // After the unit switch, moving back to tab 0 and calling RefreshUnits, the same range reads
    // in Celsius.
    SetTempDisplayUnit(kCelsius);
    f.Tabs()->setCurrentIndex(0);
    f.Page().RefreshUnits();
    EXPECT_EQ(range->text(), "(-200.0 to 200.0 \u00B0C)");
}

// On the contact tab both hysteresis controls are disabled and the range label is empty, while
// alarm on exit stays enabled. Returning to tab 0 enables the hysteresis again.
TEST(AlarmHost, ContactTabDisablesTheHysteresis) {
    AlarmPageFixture f(WithTypes(Kind(4, 63, 38, 1), exRTD, exContact));
    auto* hysteresis = f.HostControl<QLineEdit>("edHysteresis");
    EXPECT_TRUE(hysteresis->isEnabled());
    f.Tabs()->setCurrentIndex(1);
    EXPECT_FALSE(hysteresis->isEnabled());
    EXPECT_FALSE(f.HostControl<QLabel>("lbHysteresisPer")->isEnabled());
    EXPECT_EQ(f.HostControl<QLabel>("lbFullScale")->text(), "");
    EXPECT_TRUE(f.HostControl<QCheckBox>("cbAlarmOnExit")->isEnabled());
    f.Tabs()->setCurrentIndex(0);
    EXPECT_TRUE(hysteresis->isEnabled());
}

// A display unit switch rewrites the numbers shown, keeps text that is no number, and does not
// count as a user change. A stored 100 °C shows as 212.00 in Fahrenheit and as 100.00 after the
// switch to Celsius.
TEST(AlarmHost, FahrenheitToCelsiusRewritesValuesWithoutAChange) {
    ScopedTempUnit unit(kFahrenheit);
    TSensorSetup s = SetupFor(Kind(3, 63));
    s.AlarmChannelInfo[0] = Limits(true, 100, 60, false, 0, 0, 1);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    auto* high = f.Control<QLineEdit>(1, "edHighValue");
    auto* low = f.Control<QLineEdit>(1, "edLowValue");
    EXPECT_EQ(high->text(), "212.00");
    f.Check(f.Control<QCheckBox>(1, "cbEnableLow"), true);
    f.Type(low, "cold");
    // The snapshot is taken after the user's edits, so only the unit refresh is measured against
    // it.
    const int changes = f.Changes();
    SetTempDisplayUnit(kCelsius);
    f.Page().RefreshUnits();
    EXPECT_EQ(high->text(), "100.00");
    EXPECT_EQ(low->text(), "cold");
    EXPECT_EQ(f.Control<QLabel>(1, "lbAlarmUnits")->text(), "\u00B0C");
    EXPECT_EQ(f.Changes(), changes);
    // A value typed in Fahrenheit is read in Fahrenheit before the change.
    f.Type(high, "50.0");
    // The 50.0 is typed while Celsius is shown, so after switching back it reads 50 × 1.8 + 32 =
    // 122.00.
    SetTempDisplayUnit(kFahrenheit);
    f.Page().RefreshUnits();
    EXPECT_EQ(high->text(), "122.00");
}

TEST(AlarmHost, ScalingChangeEmptiesTheScaledValuesOnly) {
    TSensorSetup s = SetupFor(Kind(13, 42, 63, 2));
    ScaleChannel(s, 1, exAnalog10V, 10, 0, 1, "psi");
    s.AlarmChannelInfo[0] = Limits(true, 5, 60, true, 1, 60, 1);
    s.AlarmChannelInfo[1] = Limits(true, 20, 60, false, 0, 0, 2);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    EXPECT_EQ(f.Control<QLineEdit>(1, "edHighValue")->text(), "50.00");
    EXPECT_EQ(f.Control<QLabel>(1, "lbAlarmUnits")->text(), "psi");
    f.Page().ScalingChanged(1);
    f.Page().ScalingChanged(2);
    f.Page().ScalingChanged(3);
    EXPECT_EQ(f.Control<QLineEdit>(1, "edHighValue")->text(), "");
    EXPECT_EQ(f.Control<QLineEdit>(1, "edLowValue")->text(), "");
    EXPECT_FALSE(f.Control<QLineEdit>(2, "edHighValue")->text().isEmpty());
    f.Page().UnitsChanged(1, "kPa");
    f.Page().UnitsChanged(0, "none");
    EXPECT_EQ(f.Control<QLabel>(1, "lbAlarmUnits")->text(), "kPa");
    // Emptied values are no longer the shown ones.
    EXPECT_FALSE(f.Page().ValidateAlarms());
    // Validation gives a single warning even though both enabled sides of channel 1 are now empty.
    EXPECT_EQ(f.TakeWarnings(), QStringList{"Must Specify Value!"});
}

// SetEditEnabled(false) disables every limit control as well as the host's hysteresis and alarm on
// exit, and switching tabs does not bring them back. Re-enabling restores each side according to
// its check box, so the unchecked low value stays disabled.
TEST(AlarmHost, EditStateFollowsTheWindow) {
    TSensorSetup s = SetupFor(Kind(4, 63, 61));
    s.AlarmChannelInfo[0] = Limits(true, 5, 60, false, 0, 0, 1);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    f.Page().SetEditEnabled(false);
    for (const char* name : {"cbEnableHigh", "cbEnableLow", "edHighValue", "cbHighTime"}) {
        EXPECT_FALSE(f.Channel(1)->findChild<QWidget*>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(f.HostControl<QLineEdit>("edHysteresis")->isEnabled());
    EXPECT_FALSE(f.HostControl<QCheckBox>("cbAlarmOnExit")->isEnabled());
    f.Tabs()->setCurrentIndex(1);
    EXPECT_FALSE(f.HostControl<QCheckBox>("cbAlarmOnExit")->isEnabled());
    f.Page().SetEditEnabled(true);
    EXPECT_TRUE(f.Control<QLineEdit>(1, "edHighValue")->isEnabled());
    EXPECT_FALSE(f.Control<QLineEdit>(1, "edLowValue")->isEnabled());
    EXPECT_TRUE(f.HostControl<QCheckBox>("cbAlarmOnExit")->isEnabled());
}

TEST(AlarmHost, UserChangesAreReportedAndShowingIsNot) {
    TSensorSetup s = SetupFor(Kind(4, 63, 61));
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);
    EXPECT_EQ(f.Changes(), 0);
    // Each entry names a user edit for the failure message. The lambdas take auto&, so calls to
    // the fixture's member templates need the template keyword.
    const struct {
        const char* name;
        std::function<void(AlarmPageFixture&)> edit;
    } edits[] = {
        {"check box",
         [](auto& f) { f.Check(f.template Control<QCheckBox>(2, "cbEnableLow"), true); }},
        {"value", [](auto& f) { f.Type(f.template Control<QLineEdit>(2, "edLowValue"), "3"); }},
        {"time", [](auto& f) { f.Pick(f.template Control<QComboBox>(2, "cbLowTime"), 2); }},
        {"hysteresis",
         [](auto& f) { f.Type(f.template HostControl<QLineEdit>("edHysteresis"), "1"); }},
        {"alarm on exit",
         [](auto& f) { f.template HostControl<QCheckBox>("cbAlarmOnExit")->click(); }},
    };
    // Each edit is measured against the count taken just before it, and the count only has to
    // grow.
    for (const auto& e : edits) {
        const int before = f.Changes();
        e.edit(f);
        EXPECT_GT(f.Changes(), before) << e.name;
    }
    // Checking a side enables its fields.
    EXPECT_TRUE(f.Control<QLineEdit>(2, "edLowValue")->isEnabled());
    // The high side of channel 2 was never checked, so its value stays disabled.
    EXPECT_FALSE(f.Control<QLineEdit>(2, "edHighValue")->isEnabled());
}

// Kind(3, 63) shows one channel page. Reading into a setup after an edit on channel 1 must
// therefore leave the second channel record exactly as it was.
TEST(AlarmHost, KindOneChannelLeavesChannelTwo) {
    TSensorSetup s = SetupFor(Kind(3, 63));
    s.AlarmChannelInfo[1] = Limits(true, 1, 2, true, 3, 4, 9);
    AlarmPageFixture f(s);
    TSensorSetup read = s;
    f.Check(f.Control<QCheckBox>(1, "cbEnableHigh"), true);
    f.Page().ReadIntoSetup(read);
    EXPECT_EQ(read.AlarmChannelInfo[1], s.AlarmChannelInfo[1]);
}

// A kind without channel alarms keeps the limits the sensor holds (an Update without edits
// changes nothing); its own commands write a report block without limits.
TEST(AlarmNone, KeepsTheLimitsAsReadAndWritesTheReportBlock) {
    // Kind(1, 0) gets the TfrmAlrmNone host. Logging, both limit records and hysteresis are
    // filled, so the read-back check covers non-default fields.
    TSensorSetup s = SetupFor(Kind(1, 0));
    s.SensorKind.Logging = true;
    s.AlarmChannelInfo = {Limits(true, 1, 2, true, 3, 4, 1), Limits(true, 5, 6, true, 7, 8, 2)};
    s.Hysteresis = 4;
    AlarmPageFixture f(s);
    TSensorSetup read = s;
    f.Page().ReadIntoSetup(read);
    EXPECT_EQ(read, s);

    TCmdScript fromPage;
    f.Page().AddAlarmCommands(fromPage, 9);
    // The reference block is built from a default setup that shares only the kind. Any limit or
    // hysteresis value reaching the page's commands would therefore make the two scripts differ.
    TSensorSetup fresh;
    fresh.SensorKind = s.SensorKind;
    TCmdScript direct;
    BuildReportBlock(fresh, direct, 9);
    ASSERT_EQ(fromPage.size(), direct.size());
    // Without this check, two empty scripts would pass the loop trivially.
    ASSERT_FALSE(fromPage.empty());
    // Only the command text of each entry is compared.
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(fromPage[i]->Cmd, direct[i]->Cmd);
    }
}

// The host adds no commands itself. Each channel page writes exactly one command, the same one the
// channel builder makes from the shown setup; the scaled channel uses the scaled builder with
// channel 2's ExChannel entry.
TEST(AlarmCommands, ChannelPagesWriteTheirOwnLimits) {
    ScopedTempUnit unit(kCelsius);
    TSensorSetup s = SetupFor(Kind(13, 63, 42, 2));
    ScaleChannel(s, 2, exAnalog10V, 10, 0, 1, "psi");
    s.AlarmChannelInfo[0] = Limits(true, 25, 60, false, 0, 0, 1);
    s.AlarmChannelInfo[1] = Limits(true, 5, 30, true, 1, 45, 2);
    AlarmPageFixture f(s);
    f.Page().ShowFromSetup(s);

    TCmdScript host;
    f.Page().AddAlarmCommands(host, 9);
    EXPECT_TRUE(host.empty());

    for (int n = 1; n <= 2; ++n) {
        TCmdScript fromPage;
        f.Channel(n)->AddAlarmCommands(fromPage, 9);
        TSensorSetup copy = s;
        TCmdScript direct;
        if (n == 1) {
            BuildChannelAlarmWrite(direct, 1, copy, 9);
        } else {
            BuildScaledChannelAlarmWrite(direct, 2, copy, 9, s.AdvancedSetup.ExChannel[1]);
        }
        ASSERT_EQ(fromPage.size(), 1u);
        ASSERT_EQ(direct.size(), 1u);
        EXPECT_EQ(fromPage[0]->Cmd, direct[0]->Cmd) << n;
    }
}

}  // namespace

namespace {

// Per the layout table, channel 2 of Kind(6, 0, 38) is a TfrmAlarmAdvIODiscrete page. Picking a
// mode and an active state on it sets the command it writes.
TEST(AlarmCommands, ContactPageWritesItsEncodedLimits) {
    TSensorSetup s = SetupFor(Kind(6, 0, 38));
    s.AdvancedSetup.ExChannel[1].EngrScale = 1.0;
    AlarmPageFixture f(s);
    f.PickText(f.Control<QComboBox>(2, "cbAlarmMode"), "Disabled - Count Only");
    f.PickText(f.Control<QComboBox>(2, "cbActiveState"), "Close");
    TCmdScript fromPage;
    f.Channel(2)->AddAlarmCommands(fromPage, 9);
    ASSERT_EQ(fromPage.size(), 1u);
    // Both limits on with span code 255: the high value 1 carries the state.
    EXPECT_EQ(fromPage[0]->Cmd, "%%A70001FF07FFFF");
}

}  // namespace
