// The window laid out for the device, the sensor kind and the radio type: which main tabs,
// Setup tabs, groups and menu items are shown, the radio task and the caption.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <set>

#include "engine/modem_task.h"
#include "model/radio_type.h"
#include "sensor_window.h"
#include "user_input.h"

namespace {

using TNames = std::set<std::string>;

TNames ShownTabs(TfrmMain& window, const char* tabWidget) {
    TNames shown;
    // Each tab is checked with isTabVisible, so a tab hidden from the bar is left out even though
    // its page stays in the widget; names come from the page widgets, not from the tab captions.
    auto* tabs = Find<QTabWidget>(window, tabWidget);
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i)) {
            shown.insert(tabs->widget(i)->objectName().toStdString());
        }
    }
    return shown;
}

TNames ShownOf(TfrmMain& window, std::initializer_list<const char*> names) {
    TNames shown;
    for (const char* name : names) {
        // isHidden reads the widget's own hidden flag rather than whether its tab is on screen, so
        // a group whose page tab is hidden still counts as shown if the group itself was never
        // hidden.
        if (!Find<QWidget>(window, name)->isHidden()) {
            shown.insert(name);
        }
    }
    return shown;
}

TNames ShownRadioItems(TfrmMain& window) {
    TNames shown;
    // When the whole RadioType menu is hidden, the result is empty whatever the items' own flags
    // say; the beacon row expects exactly this.
    if (!Find<QMenu>(window, "mnRadioType")->menuAction()->isVisible()) {
        return shown;
    }
    for (const char* item :
         {"mnRadioNone", "mnRadioWifi", "mnRadioDigi900", "mnRadioZigbee", "mnRadioOther"}) {
        if (Find<QAction>(window, item)->isVisible()) {
            shown.insert(item);
        }
    }
    return shown;
}

// These are the expected sets when nothing is hidden; most rows reuse them.
const TNames kAllMainTabs = {"tbSetup", "tbStatus", "tbTools", "tbInfo"};
const TNames kAllRadioItems = {"mnRadioNone", "mnRadioWifi", "mnRadioDigi900", "mnRadioZigbee",
                               "mnRadioOther"};
// Only these groups are compared, so a group a row expects must also be listed here or the sets
// can never match.
const std::initializer_list<const char*> kPageGroups = {
    "gbStatusIPSettings",  "gbStatusWLAN",      "gbPing",
    "gbContactDest",       "gbTestConnectTime", "gbSensor",
    "gbCounterParameter",  "gbSensorOptions",   "gbChannelNames",
    "gbChannelDefinitions"};

// Rows may leave the trailing retrieve field out, so it defaults to true; only the "another radio"
// row sets it to false.
struct Case {
    const char* name;
    const char* scenario;
    // INI lines written before the window is shown, so the window reads them at start-up; an empty
    // string leaves the scenario's defaults.
    QString settings;
    const char* radioItem;  // nullptr: as the settings and the device decide
    int radioType;
    TNames mainTabs;
    TNames setupTabs;
    TNames groups;
    TNames radioItems;
    bool retrieve = true;
};

}  // namespace

TEST(MainWindowLayout, TabsGroupsAndMenusFollowDeviceKindAndRadio) {
    // The groups a plain Wi-Fi temperature sensor shows; the CCX row expects the same set.
    const TNames wifiGroups = {"gbStatusIPSettings", "gbStatusWLAN",      "gbPing",
                               "gbContactDest",      "gbTestConnectTime", "gbSensor"};
    const Case cases[] = {
        {"temperature on Wi-Fi",
         "wifi-temperature",
         "",
         "mnRadioWifi",
         rtWifi,
         kAllMainTabs,
         {"tsNetwork", "tsSensor", "tsAlarm", "tsIDInfo"},
         wifiGroups,
         kAllRadioItems},
        {"temperature on Digi XBee 900",
         "digi-xsc",
         "",
         "mnRadioDigi900",
         rtDigiXSC,
         kAllMainTabs,
         {"tsSensor", "tsAlarm", "tsIDInfo", "tsRadio"},
         {"gbContactDest", "gbSensor"},
         kAllRadioItems},
        {"temperature on ZigBee",
         "digi-zigbee",
         "",
         "mnRadioZigbee",
         rtDigiZigbee,
         kAllMainTabs,
         {"tsSensor", "tsAlarm", "tsIDInfo", "tsRadio"},
         {"gbContactDest", "gbSensor"},
         kAllRadioItems},
        {"no radio",
         "no-radio",
         "",
         "mnRadioNone",
         rtNone,
         kAllMainTabs,
         {"tsSensor", "tsAlarm", "tsIDInfo"},
         {"gbSensor"},
         kAllRadioItems},
        {"another radio",
         "wifi-temperature",
         "RadioType=3\n",
         nullptr,
         rtUnknown,
         kAllMainTabs,
         {"tsSensor"},
         {"gbSensor"},
         kAllRadioItems,
         false},
        {"extended dual channel",
         "wifi-extended-dual-fa",
         "",
         "mnRadioWifi",
         rtWifi,
         kAllMainTabs,
         {"tsNetwork", "tsSensor", "tsAlarm", "tsIDInfo", "tsIODefinition"},
         {"gbStatusIPSettings", "gbStatusWLAN", "gbPing", "gbContactDest", "gbTestConnectTime",
          "gbSensor", "gbSensorOptions"},
         kAllRadioItems},
        {"passwords on",
         "wifi-password",
         "EnablePassword=1\n",
         "mnRadioWifi",
         rtWifi,
         kAllMainTabs,
         {"tsNetwork", "tsSensor", "tsAlarm", "tsIDInfo", "tsPassword"},
         {"gbStatusIPSettings", "gbStatusWLAN", "gbPing", "gbContactDest", "gbTestConnectTime",
          "gbSensor", "gbSensorOptions"},
         kAllRadioItems},
        {"CCX on",
         "wifi-ccx",
         "UseDisplayCCX=1\nEnableCCX=1\n",
         "mnRadioWifi",
         rtWifi,
         kAllMainTabs,
         {"tsNetwork", "tsSensor", "tsAlarm", "tsIDInfo", "tsCCX"},
         wifiGroups,
         kAllRadioItems},
        {"CCX on, Digi radio",
         "digi-xsc",
         "UseDisplayCCX=1\nEnableCCX=1\n",
         "mnRadioDigi900",
         rtDigiXSC,
         kAllMainTabs,
         {"tsSensor", "tsAlarm", "tsIDInfo", "tsRadio"},
         {"gbContactDest", "gbSensor"},
         kAllRadioItems},
        {"counter cable",
         "wifi-counter",
         "",
         "mnRadioWifi",
         rtWifi,
         kAllMainTabs,
         {"tsNetwork", "tsSensor", "tsIDInfo"},
         {"gbStatusIPSettings", "gbStatusWLAN", "gbPing", "gbContactDest", "gbTestConnectTime",
          "gbSensor", "gbCounterParameter"},
         {"mnRadioNone", "mnRadioWifi", "mnRadioDigi900"}},
        {"beacon cable",
         "wifi-beacon",
         "",
         nullptr,
         rtNone,
         {"tbSetup"},
         {"tsSensor"},
         {"gbCounterParameter"},
         {}},
    };
    // Each row builds a fresh SensorWindow, so no settings, radio choice or Retrieve carry over
    // from one row to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SensorWindow sensor(c.scenario);
        // Settings must be written before Show, or the window would start without them.
        sensor.WriteSettings(c.settings);
        TfrmMain& window = sensor.Show();
        if (c.radioItem != nullptr) {
            // The radio is chosen before the Retrieve, so the Retrieve talks to the sensor over
            // that radio.
            Find<QAction>(window, c.radioItem)->trigger();
        }
        // Before a Retrieve the kind is not known: no alarm or ID info.
        if (c.retrieve) {
            // The last box is checked rather than the whole list, so a beep or other box before it
            // does not fail the row.
            sensor.Press("btRetrieve");
            EXPECT_EQ(sensor.TakeBoxes().last(), "Information: Sensor Parameters Retrieved!");
        }
        // The "another radio" row takes its type only from the settings and expects rtUnknown.
        EXPECT_EQ(window.RadioType(), c.radioType);
        // ASSERT stops the row here, since the next checks dereference the task.
        ASSERT_NE(window.RadioTask(), nullptr);
        // Every task but the Wi-Fi one reports the Digi code.
        EXPECT_EQ(window.RadioTask()->RadioTypeCode(),
                  c.radioType == rtWifi ? int(rtWifi) : int(rtDigiXSC));
        // The long radio name starts at offset 59: 8 characters of product name, 44 blanks and the
        // 7 characters of "Radio: ".
        EXPECT_EQ(window.windowTitle(),
                  QString::fromStdString("Quorvane" + std::string(44, ' ') +
                                         "Radio: " + RadioTypeLongName(c.radioType)));
        // The whole sets are compared, so an extra tab, group or menu item fails a row just as a
        // missing one does.
        EXPECT_EQ(ShownTabs(window, "pcMain"), c.mainTabs);
        EXPECT_EQ(ShownTabs(window, "pcSetup"), c.setupTabs);
        EXPECT_EQ(ShownOf(window, kPageGroups), c.groups);
        EXPECT_EQ(ShownRadioItems(window), c.radioItems);
    }
}
