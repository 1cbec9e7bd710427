// The Sensor, I/O Definition, ID Info and Radio tabs on their own: show then collect, the
// value lists by radio type and settings, the I/O scaling, names and focus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

#include "accessibility.h"
#include "frontend/pages/id_info_page.h"
#include "frontend/pages/io_definition_page.h"
#include "frontend/pages/radio_page.h"
#include "frontend/pages/sensor_page.h"
#include "model/engr_units.h"
#include "model/extended_io.h"
#include "model/radio_type.h"
#include "model/setup_json.h"

namespace {

// Types a text as the keyboard would, characters beyond ASCII included.
void TypeText(QWidget* widget, const QString& text) {
    // Each character goes out as a press and a release whose key code is unknown and whose event
    // text is that character, so the widget handles it as typed text. A field that refuses a
    // character, such as Ω in the ID texts test, drops it here as it would from a keyboard.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The four pages in one window, as the Setup page holds them.
struct Pages {
    // Declared before the page pointers because members are initialised in declaration order and
    // each page is created as a child of host. Destroying host destroys the four pages with it.
    QWidget host;
    TSensorPage* Sensor = new TSensorPage(&host);
    TIODefinitionPage* IODefinition = new TIODefinitionPage(&host);
    TIDInfoPage* IDInfo = new TIDInfoPage(&host);
    TRadioPage* Radio = new TRadioPage(&host);

    // The lists are set for the radio type and settings before anything is shown, because the
    // values a setup can snap to depend on them. Settings default to a value-initialised
    // TCodecSettings.
    explicit Pages(int radioType = rtWifi, const TCodecSettings& settings = {}) {
        SetRadio(radioType, settings);
        // As with a device on the cable.
        Sensor->SetEditingEnabled(true);
        IDInfo->SetEditingEnabled(true);
    }
    // Only the Sensor page's lists depend on the codec settings. The Radio page gets just the
    // radio type, which decides whether its Digi values are filled.
    void SetRadio(int radioType, const TCodecSettings& settings = {}) {
        Sensor->SetOfferedRanges(radioType, settings);
        Radio->SetRadioType(radioType);
    }
    // Show and Collect visit the pages in this order. The focus test also walks this list to count
    // how many pages take a field.
    std::vector<TSetupPage*> All() const { return {Sensor, IODefinition, IDInfo, Radio}; }
    void Show(const TSensorSetup& setup) {
        for (TSetupPage* page : All()) {
            page->ShowSetup(setup);
        }
    }
    // The setup is taken by value, and each page's CollectSetup writes into this one copy in turn.
    // The caller passes the setup as read and gets it back with the pages' values in it.
    TSensorSetup Collect(TSensorSetup setup) const {
        for (TSetupPage* page : All()) {
            page->CollectSetup(setup);
        }
        return setup;
    }
    template <class T>
    T* Get(const char* name) const {
        // findChild searches all descendants of host, so a control on any of the four pages is
        // found by its object name alone. A name that is not found is reported as a failure
        // carrying that name, and nullptr is returned.
        T* control = host.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QComboBox* List(const char* name) const { return Get<QComboBox>(name); }
    QLabel* Label(const char* name) const { return Get<QLabel>(name); }
    // The user picks an item, as a click in the list does.
    void Pick(const char* list, int index) {
        QComboBox* box = List(list);
        box->setCurrentIndex(index);
        // setCurrentIndex emits only currentIndexChanged, and Qt sends activated for user choices
        // alone. It is emitted here by hand so the page reacts as to a click, which is what counts
        // as Modified in the edit test.
        emit box->activated(index);
    }
};

// This is the base for most other setups: a Wi-Fi temperature sensor on the USB programmer whose
// periods and tries sit on the offered lists.
TSensorSetup WifiTemperature() {
    TSensorSetup s;
    s.DeviceType = TDeviceType::UsbProgrammer;
    s.SensorKind = {skTemperature, 70, kEngrNone, true, rtWifi, false, 0, false};
    s.TransmitPeriod = 600;
    s.LoggingPeriod = 300;
    s.NoTries = 3;
    // The strings are built with explicit lengths so IDUser holds exactly 10 bytes, four of text
    // and six NULs, matching the 10-character limit of edIDUser. A plain literal would stop at the
    // first NUL.
    s.IDUser = std::string(
                   "25\xB0"
                   "C",
                   4) +
               std::string(6, '\0');
    s.IDLocation = "Cold room, shelf 4";
    return s;
}

// A first-generation extended sensor with an RTD channel in the display unit.
TSensorSetup WifiCounter() {
    // This is a counter device with a group timeout of 2.5. It is used where the counter parameter
    // group must show and where focus goes to the group timeout field.
    TSensorSetup s = WifiTemperature();
    s.DeviceType = TDeviceType::Counter;
    s.SensorKind = {skCounter, kEngrNone, kEngrNone, true, rtWifi, false, 0, false};
    s.CounterGroupTimeout = 2.5;
    return s;
}

// This is a first-generation extended sensor with unit code 39. Its RTD channel takes engineering
// scale, offset, units and decimals from the current temperature display unit, so the round trip
// holds whatever that unit is.
TSensorSetup ExtendedRtd() {
    TSensorSetup s = WifiTemperature();
    s.SensorKind = {skExtendedSingle, 39, kEngrNone, true, rtWifi, true, 1, false};
    TOEMAdvSensorSetup& a = s.AdvancedSetup;
    a.UsesExtended = true;
    a.ExIOType = {exRTD, 0};
    a.ExEEU = {39, 0};
    // These four option values sit on their lists. The round-trip case that moves the options off
    // the lists changes exactly these four.
    a.ProbePollTime = 240;
    a.DisplayOnTime = 30;
    a.BatteryLow = 10;
    a.XmitStop = 5;
    a.SpeakerEnable = true;
    const TExTempInfo temperature = ExTempInfo(TempDisplayUnit());
    a.ExChannel[0] = {0.0122074,         -200.0,
                      temperature.Scale, temperature.Offset,
                      temperature.Units, temperature.Decimals};
    a.SensorDesc = "Freezer 4 probe";
    a.ChannelDesc = {"Air", "Door"};
    return s;
}

// A second-generation dual sensor with two scaled channels (10 V and 20 mA).
TSensorSetup ExtendedDualScaled() {
    // This is a second-generation dual sensor: channel 1 is a 10 V input in unit 42 and channel 2
    // a 20 mA input in unit 41, as the tab captions "Chl1: 10V" and "Chl2: 20mA" confirm.
    TSensorSetup s = WifiTemperature();
    s.SensorKind = {skExtendedDual, 42, 41, true, rtWifi, false, 2, false};
    TOEMAdvSensorSetup& a = s.AdvancedSetup;
    a.UsesExtended = true;
    a.ExIOType = {exAnalog10V, exAnalog20ma};
    a.ExEEU = {42, 41};
    a.DisplayOnTime = 15;
    a.BatteryLow = 5;
    // Channel names are single bytes per character. The length keeps the second name at four
    // bytes, which the ID texts test expects to show as "Prés".
    a.ChannelName = {"Flow", std::string("Pr\xE9s", 4)};
    a.ExChannel[0] = {0.000320444, 0.0, 10.0, 0.0, "%", 1};
    // Channel 2 maps its 20 mA full scale with 2.5 and -25. The conversion test shows these as
    // High 25.000 and Low -25.000, since 2.5 × 20 − 25 = 25 and 2.5 × 0 − 25 = −25.
    a.ExChannel[1] = {0.000671407, 0.0, 2.5, -25.0, "bar", 1};
    a.SensorDesc = "Tank \xC3\xBC";  // UTF-8
    return s;
}

// A sensor shown before the one under test, with other values everywhere.
TSensorSetup ShownBefore() {
    // This setup is shown first in the round-trip test, with a different value in nearly every
    // field. A control that the second Show failed to reset would carry one of these into Collect,
    // and the comparison would catch it.
    TSensorSetup s = ExtendedDualScaled();
    s.DeviceType = TDeviceType::Counter;
    s.TransmitPeriod = 7200;
    s.LoggingPeriod = 1800;
    s.NoTries = 2;
    s.CounterGroupTimeout = 1.5;
    s.TempChannel1Type = 1;
    s.IDUser = "old";
    s.IDLocation = "elsewhere";
    return s;
}

// One round-trip row: a trace name, the radio type the pages are built for, and the setup shown
// then collected.
struct RoundTripCase {
    const char* name;
    int radioType;
    TSensorSetup setup;
};

// Each row pairs a setup with the radio type the pages offer lists for. Several rows use values
// off the lists, which the pages must still give back unchanged.
std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    cases.push_back({"wifi temperature, values on the lists", rtWifi, WifiTemperature()});
    TSensorSetup odd = WifiTemperature();
    odd.TransmitPeriod = 400;  // between "5 min." and "10 min."
    odd.LoggingPeriod = 90;    // on no list
    odd.NoTries = 9;           // above "MaxNumTries"
    odd.TempChannel1Type = 7;  // no channel type
    cases.push_back({"wifi temperature, values on no list", rtWifi, odd});
    TSensorSetup noLog = WifiTemperature();
    noLog.SensorKind.Logging = false;
    noLog.NoTries = 4;  // the list is disabled for a kind without a log
    noLog.LoggingPeriod = 0;
    cases.push_back({"temperature without log", rtWifi, noLog});
    TSensorSetup digi = WifiTemperature();
    // Both the setup's radio type and the pages' are Digi XSC, so the lists carry "Disable" and
    // the Ack wording.
    digi.SensorKind.RadioType = rtDigiXSC;
    digi.LoggingPeriod = 0;  // "Disable"
    digi.NoTries = 1;        // "1   - No Wait for Ack"
    digi.DigiAddress = 0x1A2;
    digi.DigiPowerLevel = 3;
    cases.push_back({"digi temperature", rtDigiXSC, digi});
    TSensorSetup counter;
    counter.DeviceType = TDeviceType::Counter;
    counter.SensorKind = {skCounter, kEngrNone, kEngrNone, false, rtNone, false, 0, false};
    // With no radio the transmit list is fixed on "12 hours", yet the round trip expects 300 back.
    // The selected item must therefore not overwrite the value read.
    counter.TransmitPeriod = 300;
    counter.NoTries = -1;
    counter.CounterDirection = false;
    // Although the value is shown rounded to two places, the round trip still demands 0.09375
    // back. An untouched field must return the value read, not its text.
    counter.CounterGroupTimeout = 0.09375;  // shown as "0.09"
    cases.push_back({"counter without radio", rtNone, counter});
    TSensorSetup beacon;
    beacon.DeviceType = TDeviceType::Beacon;
    beacon.SensorKind.Kind = skBeacon;
    beacon.CounterDirection = true;
    beacon.CounterPower = false;
    cases.push_back({"beacon", rtWifi, beacon});
    cases.push_back({"extended RTD, first generation", rtWifi, ExtendedRtd()});
    TSensorSetup oddAdvanced = ExtendedRtd();
    // The four option values are moved off their lists, and each must come back unchanged.
    oddAdvanced.AdvancedSetup.BatteryLow = 31;
    oddAdvanced.AdvancedSetup.XmitStop = 7;
    oddAdvanced.AdvancedSetup.DisplayOnTime = 12;
    oddAdvanced.AdvancedSetup.ProbePollTime = 45;
    cases.push_back({"extended RTD, options on no list", rtWifi, oddAdvanced});
    cases.push_back({"extended dual scaled, second generation", rtWifi, ExtendedDualScaled()});
    return cases;
}

// Both spies start before the first Show, so filling the pages with ShownBefore or with the case's
// setup must not count as an edit.
TEST(SetupPagesSensor, ShowThenCollectGivesBackTheSetupAsRead) {
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        // Fresh pages for each row, with lists for that row's radio type.
        Pages pages(c.radioType);
        QSignalSpy modified(pages.Sensor, &TSetupPage::Modified);
        QSignalSpy ioModified(pages.IODefinition, &TSetupPage::Modified);
        pages.Show(ShownBefore());
        pages.Show(c.setup);
        // The pages collect into c.setup itself, so any field they change shows as a difference.
        // On failure both setups are printed as JSON to locate it.
        const TSensorSetup collected = pages.Collect(c.setup);
        EXPECT_TRUE(collected == c.setup) << "collected " << SensorSetupToJson(collected)
                                          << "\nas read " << SensorSetupToJson(c.setup);
        // Filling the pages is no edit.
        EXPECT_EQ(modified.count() + ioModified.count(), 0);
    }
}

// The spy starts after Show, so only the user edits that follow are counted.
TEST(SetupPagesSensor, PickedItemsAndEditedTextsAreCollected) {
    Pages pages;
    const TSensorSetup read = ExtendedDualScaled();
    pages.Show(read);
    QSignalSpy modified(pages.Sensor, &TSetupPage::Modified);
    // Index 0 of the Wi-Fi transmit list is collected as 240 seconds.
    pages.Pick("cbTransmitPeriod", 0);  // "4 min."
    pages.Pick("cbLoggingPeriod", pages.List("cbLoggingPeriod")->findText("1 hour"));
    // Index 4 of the Wi-Fi tries list, whose last item is "5", is collected as 5 tries.
    pages.Pick("cbNoSensorReports", 4);
    // Battery items are padded to a common width, hence the leading space in " 20%".
    pages.Pick("cbLowBattery", pages.List("cbLowBattery")->findText(" 20%"));
    // Each pick counts as one Modified, four in all.
    EXPECT_EQ(modified.count(), 4);
    QLineEdit* name = pages.Get<QLineEdit>("edChannel1Name");
    name->clear();
    TypeText(name, QString::fromUtf8("Zürich"));
    // The six characters of "Zürich" add one Modified each. The clear() before them adds none, or
    // the total would exceed 4 + 6.
    EXPECT_EQ(modified.count(), 4 + 6);
    QLineEdit* location = pages.Get<QLineEdit>("edIDLocation");
    location->clear();
    TypeText(location, QString::fromUtf8("Hall € 2"));  // "€" has no single byte

    const TSensorSetup collected = pages.Collect(read);
    EXPECT_EQ(collected.TransmitPeriod, 240);
    EXPECT_EQ(collected.LoggingPeriod, 3600);
    EXPECT_EQ(collected.NoTries, 5);
    EXPECT_EQ(collected.AdvancedSetup.BatteryLow, 20);
    // The typed ü is collected as its single Latin-1 byte.
    EXPECT_EQ(collected.AdvancedSetup.ChannelName[0], "Z\xFCrich");
    // The euro sign has no single byte and is dropped, so the two spaces that surrounded it end up
    // side by side.
    EXPECT_EQ(collected.IDLocation, "Hall  2");
    // IDUser was not touched, so it comes back as read, six trailing NULs included.
    EXPECT_EQ(collected.IDUser, read.IDUser);
}

// The expected first items of the transmit, logging and probe lists, the last items of the logging
// and tries lists, and the tries list's width in pixels.
struct OfferedCase {
    const char* name;
    int radioType;
    bool xmitPeriodOverride;
    bool forceLog30;
    bool serialize;
    const char* firstTransmit;
    const char* firstLogging;
    const char* lastLogging;
    const char* firstProbe;
    const char* lastTries;
    int triesWidth;
};

TEST(SetupPagesSensor, ListsOfferWhatRadioTypeAndSettingsAllow) {
    // XmitPeriodOverride puts "30 sec" at the head of the transmit and probe lists, and ForceLog30
    // adds it to logging only together with the override. Digi XSC, Zigbee, rtUnknown and rtNone
    // end logging with "Disable", but Digi XSC with address serialising ends it with "1 hour".
    // Both Digi types give tries the Ack wording, which widens the tries list from 50 to 145.
    const OfferedCase cases[] = {
        {"wifi", rtWifi, false, false, false, "4 min.", "2 min.", "1 hour", " 2 min", "5", 50},
        {"wifi override", rtWifi, true, false, false, "30 sec", "2 min.", "1 hour", "30 sec", "5",
         50},
        {"wifi override log 30", rtWifi, true, true, false, "30 sec", "30 sec", "1 hour", "30 sec",
         "5", 50},
        {"log 30 without override", rtWifi, false, true, false, "4 min.", "2 min.", "1 hour",
         " 2 min", "5", 50},
        {"other", rtUnknown, false, false, false, "10 sec", "2 min.", "Disable", " 2 min", "5", 50},
        {"digi 900", rtDigiXSC, false, false, false, "4 min.", "2 min.", "Disable", " 2 min",
         "5   - Wait for Ack", 145},
        {"digi 900 serialised", rtDigiXSC, false, false, true, "4 min.", "2 min.", "1 hour",
         " 2 min", "5   - Wait for Ack", 145},
        {"zigbee", rtDigiZigbee, false, false, false, "4 min.", "2 min.", "Disable", " 2 min",
         "5   - Wait for Ack", 145},
        {"none", rtNone, false, false, false, "4 min.", "2 min.", "Disable", " 2 min", "5", 50},
    };
    for (const OfferedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCodecSettings settings;
        settings.XmitPeriodOverride = c.xmitPeriodOverride;
        settings.ForceLog30 = c.forceLog30;
        settings.XSCSerializeAddress = c.serialize;
        // The settings go in through the constructor, so the lists are built for them before any
        // setup is shown.
        Pages pages(c.radioType, settings);
        QComboBox* transmit = pages.List("cbTransmitPeriod");
        QComboBox* logging = pages.List("cbLoggingPeriod");
        QComboBox* probe = pages.List("cbBrandlePolltime");
        QComboBox* tries = pages.List("cbNoSensorReports");
        EXPECT_EQ(transmit->itemText(0), c.firstTransmit);
        // For every row the transmit list ends at "12 hours" and the probe list at "15 min".
        EXPECT_EQ(transmit->itemText(transmit->count() - 1), "12 hours");
        EXPECT_EQ(logging->itemText(0), c.firstLogging);
        EXPECT_EQ(logging->itemText(logging->count() - 1), c.lastLogging);
        EXPECT_EQ(probe->itemText(0), c.firstProbe);
        EXPECT_EQ(probe->itemText(probe->count() - 1), "15 min");
        EXPECT_EQ(tries->itemText(tries->count() - 1), c.lastTries);
        EXPECT_EQ(tries->width(), c.triesWidth);
        // Without a radio the longest period stands, fixed.
        EXPECT_EQ(transmit->isEnabled(), c.radioType != rtNone);
        if (c.radioType == rtNone) {
            EXPECT_EQ(transmit->currentText(), "12 hours");
        }
    }
    // These lists are checked once, on default Wi-Fi pages.
    Pages pages;
    EXPECT_EQ(pages.List("cbDisplayOnTime")->count(), 4);
    EXPECT_EQ(pages.List("cbLowBattery")->itemText(0), "  0%");
    EXPECT_EQ(pages.List("cbXmitStop")->itemText(10), " 30%");
    EXPECT_EQ(pages.List("cbChannelType2")->itemText(1), "RTD (1000 ohm)");
}

// One snapping row: an edit to the setup, the list and the item it should select, and the label
// that should show the sensor's own value beside it.
struct SelectionCase {
    const char* name;
    int radioType;
    // The captureless lambdas in the table convert to this plain function pointer.
    void (*edit)(TSensorSetup&);
    const char* list;
    const char* selected;  // "" for none
    const char* label;
    const char* labelText;  // "" for hidden
};

TEST(SetupPagesSensor, SensorValuesSnapToTheListsWithTheSensorsOwnValueBeside) {
    // Battery 7 selects 5%, while 8 and 9 select 10%; 31 fits no item, so nothing is selected and
    // the label reads 31. Transmit 400 selects "5 min." yet shows its own 00:06:40 (400 s is 6 min
    // 40 s), while 300 sits exactly on "5 min." and hides the label. Logging 0 selects "Disable"
    // on Digi, but on Wi-Fi it selects nothing and shows 00:00:00. Tries 9 labels as 9 on Wi-Fi
    // and as 8 on Digi.
    const SelectionCase cases[] = {
        {"battery 7", rtWifi, [](TSensorSetup& s) { s.AdvancedSetup.BatteryLow = 7; },
         "cbLowBattery", "  5%", "lbLowBattery", ""},
        {"battery 8", rtWifi, [](TSensorSetup& s) { s.AdvancedSetup.BatteryLow = 8; },
         "cbLowBattery", " 10%", "lbLowBattery", ""},
        {"battery 9", rtWifi, [](TSensorSetup& s) { s.AdvancedSetup.BatteryLow = 9; },
         "cbLowBattery", " 10%", "lbLowBattery", ""},
        {"battery 31", rtWifi, [](TSensorSetup& s) { s.AdvancedSetup.BatteryLow = 31; },
         "cbLowBattery", "", "lbLowBattery", "31"},
        {"stop 31", rtWifi, [](TSensorSetup& s) { s.AdvancedSetup.XmitStop = 31; }, "cbXmitStop",
         "", "lbXmitStop", "31"},
        {"display 40", rtWifi, [](TSensorSetup& s) { s.AdvancedSetup.DisplayOnTime = 40; },
         "cbDisplayOnTime", "", "lbDisplayOnTimeOv", "40"},
        {"probe 1000", rtWifi, [](TSensorSetup& s) { s.AdvancedSetup.ProbePollTime = 1000; },
         "cbBrandlePolltime", "", "lbBrandlePolltimeOv", "1000"},
        {"probe 250", rtWifi, [](TSensorSetup& s) { s.AdvancedSetup.ProbePollTime = 250; },
         "cbBrandlePolltime", " 4 min", "lbBrandlePolltimeOv", ""},
        {"transmit 400", rtWifi, [](TSensorSetup& s) { s.TransmitPeriod = 400; },
         "cbTransmitPeriod", "5 min.", "lbTransmitPeriodSensor", "00:06:40"},
        {"transmit 300", rtWifi, [](TSensorSetup& s) { s.TransmitPeriod = 300; },
         "cbTransmitPeriod", "5 min.", "lbTransmitPeriodSensor", ""},
        {"transmit 60", rtWifi, [](TSensorSetup& s) { s.TransmitPeriod = 60; }, "cbTransmitPeriod",
         "", "lbTransmitPeriodSensor", "00:01:00"},
        {"logging 0 digi", rtDigiXSC, [](TSensorSetup& s) { s.LoggingPeriod = 0; },
         "cbLoggingPeriod", "Disable", "lbLogPeriodSensor", ""},
        {"logging 0 wifi", rtWifi, [](TSensorSetup& s) { s.LoggingPeriod = 0; }, "cbLoggingPeriod",
         "", "lbLogPeriodSensor", "00:00:00"},
        {"tries 9", rtWifi, [](TSensorSetup& s) { s.NoTries = 9; }, "cbNoSensorReports", "",
         "lbNoSensorReports", "9"},
        {"tries 9 digi", rtDigiXSC, [](TSensorSetup& s) { s.NoTries = 9; }, "cbNoSensorReports", "",
         "lbNoSensorReports", "8"},
        {"tries 2 digi", rtDigiXSC, [](TSensorSetup& s) { s.NoTries = 2; }, "cbNoSensorReports",
         "1   - Wait for Ack", "lbNoSensorReports", ""},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages(c.radioType);
        pages.host.show();
        TSensorSetup setup = ExtendedRtd();
        // The setup's radio type is set to the pages' type, since the Digi rows depend on the Digi
        // lists and labels.
        setup.SensorKind.RadioType = static_cast<uint8_t>(c.radioType);
        c.edit(setup);
        pages.Show(setup);
        // An empty expected text means no item is selected, since currentText is empty at index
        // -1.
        EXPECT_EQ(pages.List(c.list)->currentText(), c.selected);
        QLabel* label = pages.Label(c.label);
        // The label must be visible exactly when the row gives it a text.
        EXPECT_EQ(!label->isHidden(), std::string(c.labelText) != "");
        if (!label->isHidden()) {
            EXPECT_EQ(label->text(), c.labelText);
        }
        // Picking an item hides the sensor's own value.
        pages.Pick(c.list, 0);
        EXPECT_TRUE(label->isHidden());
    }
}

TEST(SetupPagesSensor, OptionsAStoredZeroOrAnotherUnitLeaveDisabled) {
    Pages pages;
    TSensorSetup setup = ExtendedDualScaled();  // channel 1 is no humidity probe
    // A display-on time stored as zero, and a probe poll time on a sensor whose channel 1 is no
    // humidity probe, each leave their list disabled with no item selected. The stop-xmit list of
    // this second-generation sensor is disabled as well.
    setup.AdvancedSetup.DisplayOnTime = 0;
    setup.AdvancedSetup.ProbePollTime = 120;
    pages.Show(setup);
    for (const char* name : {"cbDisplayOnTime", "cbBrandlePolltime", "cbXmitStop"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pages.List(name)->isEnabled());
        EXPECT_EQ(pages.List(name)->currentIndex(), -1);
    }
    EXPECT_TRUE(pages.List("cbLowBattery")->isEnabled());
    // The disabled lists still give back the stored values, so the collected setup equals the one
    // shown.
    EXPECT_EQ(pages.Collect(setup), setup);
}

TEST(SetupPagesSensor, InputRangeAndDisplayUnitsGiveTheConversion) {
    Pages pages;
    pages.host.show();
    const TSensorSetup read = ExtendedDualScaled();
    pages.Show(read);
    auto field = [&](const char* name) { return pages.Get<QLineEdit>(name); };
    auto* tabs = pages.Get<QTabWidget>("pcIODefinition");
    // Tab captions carry each channel's input kind, trailing spaces included.
    EXPECT_EQ(tabs->tabText(0), "Chl1: 10V  ");
    EXPECT_EQ(tabs->tabText(1), "Chl2: 20mA  ");
    EXPECT_EQ(pages.Label("plIODef2ChannelName")->text(), "Channel2: 20mA");
    EXPECT_EQ(pages.Label("lbHighRawUnits2")->text(), "High (mA):");
    EXPECT_EQ(pages.Label("lbLowRawUnits2")->text(), "Low (mA):");
    // Sensor to display: full scale 20 mA at 2.5 per mA less 25.
    EXPECT_EQ(field("edHighRawValue2")->text(), "20");
    EXPECT_EQ(field("edLowRawValue2")->text(), "0");
    // Percentages are of the channel's 20 mA full scale: 20 is 100% and 0 is 0%, padded to the
    // width of "100%".
    EXPECT_EQ(pages.Label("lbChnl2MaxPer")->text(), "100%");
    EXPECT_EQ(pages.Label("lbChnl2MinPer")->text(), "  0%");
    // With scale 2.5 and offset -25, the high of 20 mA gives 25.000 and the low of 0 gives
    // -25.000, both shown with three places.
    EXPECT_EQ(field("edChnl2Max")->text(), "25.000");
    EXPECT_EQ(field("edChnl2Min")->text(), "-25.000");
    // With one decimal on the channel, the hint gives scale and offset with four places.
    EXPECT_EQ(field("edChnl2Max")->toolTip(), "Scale: 2.5000  Offset: -25.0000");
    EXPECT_EQ(field("edChnl2Units")->text(), "bar");
    EXPECT_EQ(pages.List("cbChnl2Decimals")->currentText(), "1");
    EXPECT_EQ(field("edHighRawValue1")->text(), "10");

    // Display to sensor: 4 .. 20 mA as 0 .. 100.
    QSignalSpy scaling(pages.IODefinition, &TIODefinitionPage::ScalingChanged);
    QSignalSpy modified(pages.IODefinition, &TSetupPage::Modified);
    // 4 of the 20 mA full scale is 20%, shown as " 20%".
    field("edLowRawValue2")->setText("4");
    EXPECT_EQ(pages.Label("lbChnl2MinPer")->text(), " 20%");
    field("edChnl2Max")->setText("100");
    field("edChnl2Min")->setText("0");
    // The scale is the display span over the raw span, (100 − 0) / (20 − 4) = 6.25. The offset is
    // 0 − 6.25 × 4 = −25, the same as before the edit.
    EXPECT_EQ(field("edChnl2Min")->toolTip(), "Scale: 6.2500  Offset: -25.0000");
    EXPECT_EQ(pages.IODefinition->Channel(2).ConvScale, 6.25);
    // Each of the three setText calls counts once as Modified and once as ScalingChanged, whose
    // argument is the channel number, here 2.
    EXPECT_EQ(modified.count(), 3);
    EXPECT_EQ(scaling.count(), 3);
    EXPECT_EQ(scaling.last().at(0).toInt(), 2);
    const std::string channel1Hint = field("edChnl1Max")->toolTip().toStdString();
    pages.Pick("cbChnl2Decimals", 3);
    // With three decimals the hint shows six places instead of four. Channel 1's hint stays as it
    // was.
    EXPECT_EQ(field("edChnl2Min")->toolTip(), "Scale: 6.250000  Offset: -25.000000");
    EXPECT_EQ(field("edChnl1Max")->toolTip().toStdString(), channel1Hint);

    const TSensorSetup collected = pages.Collect(read);
    // Index 1 of ExChannel holds channel 2.
    const TOEMAdvEngr& engr = collected.AdvancedSetup.ExChannel[1];
    EXPECT_DOUBLE_EQ(engr.ConvScale, 6.25);
    EXPECT_DOUBLE_EQ(engr.ConvOffset, -25.0);
    // Engineering scale and offset come from the entry for unit 41, channel 2's unit code.
    EXPECT_DOUBLE_EQ(engr.EngrScale, FindEngrEnum(41).Scale);
    EXPECT_DOUBLE_EQ(engr.EngrOffset, FindEngrEnum(41).Offset);
    EXPECT_EQ(engr.Decimals, 3);
    // Channel 1 was untouched and comes back as read.
    EXPECT_EQ(collected.AdvancedSetup.ExChannel[0], read.AdvancedSetup.ExChannel[0]);

    // A raw value that is no number, and a full scale of 0, show no percentage.
    field("edHighRawValue2")->setText("x");
    EXPECT_EQ(pages.Label("lbChnl2MaxPer")->text(), "----");
}

TEST(SetupPagesSensor, ChannelRangesAreCheckedWithFocusOnTheField) {
    struct Case {
        const char* highRaw;
        const char* lowRaw;
        const char* high;
        const char* low;
        const char* message;
        const char* focus;
    } cases[] = {
        {"20", "4", "100", "0", "", nullptr},
        {"22", "0", "100", "0", "", nullptr},
        {"x", "4", "100", "0", "Invalid Value Entered!", "edHighRawValue2"},
        {"20", "", "100", "0", "Invalid Value Entered!", "edLowRawValue2"},
        {"22.5", "4", "100", "0", "Input value is out of range!", "edHighRawValue2"},
        {"20", "-1", "100", "0", "Input value is out of range!", "edLowRawValue2"},
        {"4", "4", "100", "0", "High input value must be greater than Low!", "edHighRawValue2"},
        {"4", "20", "100", "0", "High input value must be greater than Low!", "edHighRawValue2"},
        {"20", "4", "high", "0", "Invalid Value Entered!", "edChnl2Max"},
        {"20", "4", "100", "", "Invalid Value Entered!", "edChnl2Min"},
    };
    // The rows show that the 20 mA input accepts 22 but not 22.5 or −1. High must exceed low, so
    // equal values fail too, and empty or non-numeric text is invalid. On failure, Focus names the
    // field at fault.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.highRaw) + " " + c.lowRaw + " " + c.high + " " + c.low);
        Pages pages;
        pages.host.show();
        pages.Show(ExtendedDualScaled());
        // The first tab is selected first, so a failing check can be seen switching to channel 2's
        // tab.
        pages.Get<QTabWidget>("pcIODefinition")->setCurrentIndex(0);
        pages.Get<QLineEdit>("edHighRawValue2")->setText(c.highRaw);
        pages.Get<QLineEdit>("edLowRawValue2")->setText(c.lowRaw);
        pages.Get<QLineEdit>("edChnl2Max")->setText(c.high);
        pages.Get<QLineEdit>("edChnl2Min")->setText(c.low);
        // Channel 1 keeps its shown values, so its check passes in every row.
        EXPECT_FALSE(pages.IODefinition->ValidateChannel(1).Failed());
        const TControlCheck check = pages.IODefinition->ValidateChannel(2);
        EXPECT_EQ(check.Message, c.message);
        EXPECT_EQ(check.Focus, c.focus != nullptr ? pages.Get<QWidget>(c.focus) : nullptr);
        if (c.focus != nullptr) {
            EXPECT_EQ(pages.Get<QTabWidget>("pcIODefinition")->currentIndex(), 1);
        }
    }
}

TEST(SetupPagesSensor, IODefinitionShowsOnlyTheDefinableChannels) {
    Pages pages;
    // The RTD sensor hides both tabs, and the first caption then carries no input kind.
    pages.Show(ExtendedRtd());
    auto* tabs = pages.Get<QTabWidget>("pcIODefinition");
    EXPECT_FALSE(tabs->isTabVisible(0));  // code 39 has no I/O definition
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_EQ(tabs->tabText(0), "  IO1:  ");
    // Showing the dual sensor afterwards brings both tabs back and selects the first.
    pages.Show(ExtendedDualScaled());
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// The groups a sensor kind and a device have, shown as its setup is; hidden otherwise.
TEST(SetupPagesSensor, GroupsFollowTheSensorKindAndTheDevice) {
    // A dual analog kind on the temperature setup, built in a captureless lambda so it fits the
    // table's function pointer.
    const auto dualChannelTypes = [] {
        TSensorSetup s = WifiTemperature();
        s.SensorKind.Kind = skDualAnalogB;
        return s;
    };
    struct Case {
        const char* name;
        TSensorSetup (*setup)();
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    } cases[] = {
        {"temperature",
         WifiTemperature,
         {"gbSensor", "gbIDLocation"},
         {"gbChannelDefinitions", "gbCounterParameter", "gbSensorOptions", "gbChannelNames",
          "gbOEMSensorDesc"}},
        {"counter device",
         WifiCounter,
         {"gbCounterParameter", "edGroupTimeout"},
         {"gbSensorOptions"}},
        {"two channel types", dualChannelTypes, {"gbChannelDefinitions", "cbChannelType2"}, {}},
        {"first-generation options",
         ExtendedRtd,
         {"gbSensorOptions", "cbEnableAttSensor", "cbXmitStop", "gbOEMSensorDesc"},
         {"gbChannelNames"}},
        {"second-generation options",
         ExtendedDualScaled,
         {"gbSensorOptions", "gbChannelNames", "edChannel2Name", "gbOEMSensorDesc"},
         {"cbEnableAttSensor", "cbXmitStop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages;
        // isVisible is false for any widget whose ancestors are not shown, so host is shown first.
        pages.host.show();
        pages.Show(c.setup());
        for (const char* name : c.shown) {
            // Listed names must be both visible and enabled. Hidden names are only checked for
            // invisibility.
            EXPECT_TRUE(pages.Get<QWidget>(name)->isVisible()) << name;
            EXPECT_TRUE(pages.Get<QWidget>(name)->isEnabled()) << name;
        }
        for (const char* name : c.hidden) {
            EXPECT_FALSE(pages.Get<QWidget>(name)->isVisible()) << name;
        }
    }
    // Without a device nothing can be edited, but the values stay on display.
    Pages pages;
    pages.host.show();
    pages.Show(ExtendedRtd());
    // Editing is switched off after Show, so the groups keep the values just shown but are
    // disabled.
    pages.Sensor->SetEditingEnabled(false);
    pages.IDInfo->SetEditingEnabled(false);
    for (const char* name : {"gbSensor", "gbSensorOptions", "gbOEMSensorDesc", "gbIDLocation"}) {
        EXPECT_TRUE(pages.Get<QWidget>(name)->isVisible()) << name;
        EXPECT_FALSE(pages.Get<QWidget>(name)->isEnabled()) << name;
    }
}

TEST(SetupPagesSensor, IDTextsAreSingleBytesShownAsLatin1) {
    Pages pages;
    pages.Show(WifiTemperature());
    // Only the first four characters are compared, since the rest of the 10-byte ID is NUL
    // padding.
    EXPECT_EQ(pages.Get<QLineEdit>("edIDUser")->text().left(4), QString::fromUtf8("25°C"));
    QLineEdit* user = pages.Get<QLineEdit>("edIDUser");
    user->clear();
    // Ω has no single byte and is refused as it is typed, leaving the five characters of "mega°".
    TypeText(user, QString::fromUtf8("Ωmega°"));
    EXPECT_EQ(user->text(), QString::fromUtf8("mega°"));
    // The collected ID is exactly the five bytes typed, with no padding back to 10.
    EXPECT_EQ(pages.Collect(WifiTemperature()).IDUser, "mega\xB0");
    const TSensorSetup dual = ExtendedDualScaled();
    pages.Show(dual);
    // The sensor description is read as UTF-8 and the channel name on the next line as single
    // bytes, and both show their accented letter.
    EXPECT_EQ(pages.Get<QLineEdit>("edSensorDesc")->text(), QString::fromUtf8("Tank ü"));
    EXPECT_EQ(pages.Get<QLineEdit>("edChannel2Name")->text(), QString::fromUtf8("Prés"));
}

TEST(SetupPagesSensor, RadioTabShowsTheDigiModemsParameters) {
    struct Case {
        int radioType;
        int power;
        const char* address;
        const char* hops;
        const char* powerText;
    } cases[] = {
        {rtDigiXSC, 3, "   01A2", "   5", "   125 mW"},
        {rtDigiXSC, 0, "   01A2", "   5", "   15 mW"},
        {rtDigiXSC, -1, "   01A2", "   5", ""},
        {rtWifi, 3, "", "", ""},
    };
    // The address shows as four upper-case hex digits after three spaces, so 0x1A2 reads "
    // 01A2". Power level 3 reads "   125 mW" and 0 reads "   15 mW". A level of −1 leaves only the
    // power label empty, while a Wi-Fi page leaves all three empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        Pages pages(c.radioType);
        TSensorSetup setup = WifiTemperature();
        setup.DigiAddress = 0x1A2;
        setup.DigiHopTable = 5;
        setup.DigiPowerLevel = c.power;
        pages.Show(setup);
        EXPECT_EQ(pages.Label("lbsRadioAddressValue")->text(), c.address);
        EXPECT_EQ(pages.Label("lbsHopTableValue")->text(), c.hops);
        EXPECT_EQ(pages.Label("lbsPowerLevel")->text(), c.powerText);
        // ClearPage empties the values shown on the tab.
        pages.Radio->ClearPage();
        EXPECT_EQ(pages.Label("lbsRadioAddressValue")->text(), "");
    }
}

TEST(SetupPagesSensor, EveryControlIsNamedByItsCaptionOrLabel) {
    Pages pages;
    int checked = 0;
    for (QWidget* widget : pages.host.findChildren<QWidget*>()) {
        if (IsOwnControl(widget)) {
            ++checked;
            EXPECT_FALSE(AccessibleName(widget).trimmed().isEmpty())
                << widget->objectName().toStdString();
        }
    }
    // Every own control, as IsOwnControl selects them, must have a non-blank accessible name. More
    // than 40 checked shows the loop did not pass over the pages.
    EXPECT_GT(checked, 40);
    // Names must match the caption or label text exactly, including the trailing space in "Tries:
    // ".
    const std::pair<const char*, const char*> names[] = {
        {"cbTransmitPeriod", "Transmit Period:"},
        {"cbNoSensorReports", "Tries: "},
        {"cbBrandlePolltime", "Humidity Probe Polltime:"},
        {"cbXmitStop", "Stop Xmit at Battery Remaining:"},
        {"edGroupTimeout", "Group Timeout:"},
        {"cbEnableSpeaker", "Enable Push Button Control of Beeper"},
        {"rbSide", "Side"},
        {"btCarbelin", "Start Carbelin"},
        {"edSensorChDesc2", "Ostrel Channel 2 Desc:"},
        {"edChnl1Max", "High:"},
        {"edChnl2Units", "Units:"},
        {"lbsHopTableValue", "Hop Table:"},
    };
    for (const auto& [object, name] : names) {
        EXPECT_EQ(AccessibleName(pages.Get<QWidget>(object)), name) << object;
    }
    // edIDUser's limit of 10 matches the 10-byte ID field.
    const std::pair<const char*, int> lengths[] = {
        {"edIDUser", 10},      {"edIDLocation", 38}, {"edChannel1Name", 7},
        {"edChannel2Name", 7}, {"edChnl1Units", 4},  {"edChnl2Units", 4},
    };
    for (const auto& [object, length] : lengths) {
        EXPECT_EQ(pages.Get<QLineEdit>(object)->maxLength(), length) << object;
    }
}

TEST(SetupPagesSensor, FocusGoesToTheControlOfAField) {
    struct Case {
        TSetupField field;
        const char* object;
        TSensorSetup (*setup)();
    } cases[] = {
        {TSetupField::TransmitPeriod, "cbTransmitPeriod", WifiTemperature},
        {TSetupField::Tries, "cbNoSensorReports", WifiTemperature},
        {TSetupField::LoggingPeriod, "cbLoggingPeriod", WifiTemperature},
        {TSetupField::GroupTimeout, "edGroupTimeout", WifiCounter},
        {TSetupField::IDUser, "edIDUser", WifiTemperature},
        {TSetupField::IDLocation, "edIDLocation", WifiTemperature},
        {TSetupField::DisplayOnTime, "cbDisplayOnTime", ExtendedRtd},
        {TSetupField::ProbePollTime, "cbBrandlePolltime", ExtendedRtd},
        {TSetupField::BatteryLow, "cbLowBattery", ExtendedRtd},
        {TSetupField::XmitStop, "cbXmitStop", ExtendedRtd},
        {TSetupField::ChannelName, "edChannel1Name", ExtendedDualScaled},
        {TSetupField::ChannelUnits, "edChnl1Units", ExtendedDualScaled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Pages pages;
        pages.Show(c.setup());
        pages.host.show();
        int taken = 0;
        for (TSetupPage* page : pages.All()) {
            taken += page->FocusField(c.field) ? 1 : 0;
        }
        // Exactly one page takes each field, and the focused widget is that field's control.
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(pages.host.focusWidget(), pages.Get<QWidget>(c.object));
    }
    Pages pages;
    for (TSetupPage* page : pages.All()) {
        // No page takes SSID, so each returns false.
        EXPECT_FALSE(page->FocusField(TSetupField::SSID));
    }
}

}  // namespace
