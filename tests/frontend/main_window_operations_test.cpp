// Retrieve and Update from the main window against the virtual sensor: what the sensor holds
// afterwards, the boxes and beeps, the status panels and the progress bar, the validation
// that stops an Update, and the window's state after a failed task and a pulled cable.
#include <gtest/gtest.h>

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabWidget>
#include <functional>
#include <map>
#include <set>

#include "core/temp_folder.h"
#include "engine/error_texts.h"
#include "frontend/status_bar.h"
#include "sensor_state.h"
#include "sensor_window.h"
#include "user_input.h"

namespace {

const char* const kConnectedBoxes[] = {"Beep: default",
                                       "Information: Sensor Parameters Retrieved!"};

bool MenusEnabled(TfrmMain& window) {
    for (QAction* menu : window.menuBar()->actions()) {
        if (!menu->isEnabled()) {
            return false;
        }
    }
    return true;
}

bool Enabled(TfrmMain& window, const char* name) {
    return window.findChild<QWidget*>(name)->isEnabled();
}

// A temperature sensor alarming below -10.0 and above -2.5 degrees Celsius for a minute (shown
// in Fahrenheit, the window's default unit).
const char* const kNegativeCelsiusLimits =
    R"({"base": "wifi-temperature", "blocks": {"A4": "FFD804FF6004"}})";

TEST(MainWindowOperations, RetrieveThenUpdateWithoutEditsLeavesTheSensorAsItWas) {
    struct Case {
        const char* scenario;
        const char* radioItem;
    } cases[] = {
        {"wifi-temperature", "mnRadioWifi"},
        {"wifi-counter", "mnRadioWifi"},
        {"wifi-humidity", "mnRadioWifi"},
        {"wifi-static", "mnRadioWifi"},
        {"wifi-extended-single-fa", "mnRadioWifi"},
        {"wifi-extended-dual-fb", "mnRadioWifi"},
        {"digi-xsc", "mnRadioDigi900"},
        {"digi-zigbee", "mnRadioZigbee"},
        {"wifi-beacon", nullptr},  // a beacon has no radio to choose
        // Every family with alarm pages: limits, spans and hysteresis stay as read.
        {"wifi-analog", "mnRadioWifi"},
        {"wifi-dual-analog", "mnRadioWifi"},
        {"wifi-analog-counter", "mnRadioWifi"},
        {"wifi-analog-b", "mnRadioWifi"},
        {"wifi-dual-analog-b", "mnRadioWifi"},
        {"wifi-directional-counter", "mnRadioWifi"},
        {"wifi-extended-dual-fa", "mnRadioWifi"},
        {"wifi-extended-single-fb", "mnRadioWifi"},
        {kNegativeCelsiusLimits, "mnRadioWifi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = sensor.Show();
        if (c.radioItem != nullptr) {
            window.findChild<QAction*>(c.radioItem)->trigger();
        }
        const TValues before = SetupValues(sensor.State());

        sensor.Press("btRetrieve");
        EXPECT_EQ(sensor.TakeBoxes(),
                  QStringList(std::begin(kConnectedBoxes), std::end(kConnectedBoxes)));
        EXPECT_EQ(window.StatusPanels().PanelText(1), "");
        EXPECT_EQ(window.StatusPanels().PanelText(2), "Modified");
        EXPECT_FALSE(window.RetrieveRequired());
        EXPECT_TRUE(Enabled(window, "btUpdate"));
        EXPECT_EQ(window.Setup().DeviceType, window.DeviceKind());

        sensor.Press("btUpdate");
        const QStringList boxes = sensor.TakeBoxes();
        ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
        EXPECT_EQ(boxes[0], "Beep: default");
        EXPECT_TRUE(boxes[1].startsWith("Information: Configured!")) << boxes[1].toStdString();
        EXPECT_EQ(Changes(before, SetupValues(sensor.State())), "");
        const QJsonObject modem = sensor.State()["digi"].toObject();
        const QJsonObject digi = modem["saved"].toObject();
        const bool xsc = modem["variant"].toString() == "xsc";
        for (auto reg = kDigiFromSettings.begin(); xsc && reg != kDigiFromSettings.end(); ++reg) {
            EXPECT_EQ(digi[reg.key()].toString(), reg.value()) << reg.key().toStdString();
        }
        const std::string updateLog =
            TempFolder::Read(sensor.Fixture.DataFolder() + "/UpdateLog.txt");
        EXPECT_EQ(std::count(updateLog.begin(), updateLog.end(), '\n'), 1) << updateLog;
    }
}

// The keys whose values differ.
std::set<std::string> ChangedKeys(const TValues& before, const TValues& after) {
    std::set<std::string> keys;
    for (const auto& [key, value] : before) {
        const auto found = after.find(key);
        if (found == after.end() || found->second != value) {
            keys.insert(key);
        }
    }
    return keys;
}

// Edits on the pages reach the sensor, and nothing else there changes.
TEST(MainWindowOperations, EditedValuesAreWhatTheUpdateChanges) {
    struct Case {
        const char* scenario;
        const char* radioItem;
        std::function<void(TfrmMain&)> edit;
        std::set<std::string> changed;
    } cases[] = {
        {"wifi-static",
         "mnRadioWifi",
         [](TfrmMain& w) {
             Type(w, "edSSID", "Warehouse7");
             Type(w, "edGateway", "10.0.0.254");
             PickText(w, "cbTransmitPeriod", "15 min.");
             Type(w, "edIDLocation", "Dock 3");
         },
         {"wlan.ssid", "ip.gateway", "transmitPeriod", "block D1"}},
        {"wifi-extended-dual-fb",
         "mnRadioWifi",
         [](TfrmMain& w) {
             PickText(w, "cbDisplayOnTime", "10 sec");
             Type(w, "edChannel1Name", "Back");
         },
         {"block F4"}},
        {"digi-xsc",
         "mnRadioDigi900",
         [](TfrmMain& w) { PickText(w, "cbTransmitPeriod", "30 min."); },
         {"transmitPeriod"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = sensor.Show();
        window.findChild<QAction*>(c.radioItem)->trigger();
        const TValues before = SetupValues(sensor.State());
        sensor.Press("btRetrieve");
        sensor.TakeBoxes();
        c.edit(window);
        EXPECT_EQ(window.StatusPanels().PanelText(2), "Modified");

        sensor.Press("btUpdate");
        const QStringList boxes = sensor.TakeBoxes();
        ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
        EXPECT_TRUE(boxes[1].startsWith("Information: Configured!")) << boxes[1].toStdString();
        const TValues after = SetupValues(sensor.State());
        EXPECT_EQ(ChangedKeys(before, after), c.changed) << Changes(before, after);
    }
}

// Panel 1 and the progress bar through a Retrieve and an Update, and the controls that could
// start another operation, as they stand while each runs and after it ended.
TEST(MainWindowOperations, StatusProgressAndControlsWhileAnOperationRuns) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    QStringList panel1;
    int progressShown = 0;
    bool lockedWhileRunning = true;
    QObject::connect(&window.StatusPanels(), &TMainStatusBar::PanelTextChanged, &window,
                     [&](int panel, const QString& text) {
                         if (panel != 1) {
                             return;
                         }
                         panel1 << text;
                         if (text == "Retrieving" || text == "Updating") {
                             lockedWhileRunning =
                                 lockedWhileRunning && !MenusEnabled(window) &&
                                 !Enabled(window, "btRetrieve") && !Enabled(window, "btUpdate") &&
                                 window.OperationRunning() && !window.IdleTimer().isActive();
                         }
                     });
    QProgressBar* bar = window.StatusPanels().ProgressBar();
    QObject::connect(bar, &QProgressBar::valueChanged, &window,
                     [&](int value) { progressShown = std::max(progressShown, value); });

    sensor.Press("btRetrieve");
    EXPECT_EQ(panel1, QStringList({"Retrieving", "Parameters Read", "", ""}));
    EXPECT_GT(progressShown, 1);
    EXPECT_EQ(bar->value(), bar->maximum()) << "one step per script line";
    sensor.TakeBoxes();

    panel1.clear();
    progressShown = 0;
    sensor.Press("btUpdate");
    EXPECT_EQ(panel1.front(), "Updating");
    EXPECT_TRUE(panel1.contains("Rebooting...")) << panel1.join(",").toStdString();
    EXPECT_EQ(panel1.mid(panel1.size() - 3), QStringList({"Configured!", "", ""}));
    EXPECT_GT(progressShown, 1);
    EXPECT_TRUE(lockedWhileRunning);

    EXPECT_FALSE(window.StatusPanels().ProgressShown());
    EXPECT_TRUE(MenusEnabled(window));
    EXPECT_TRUE(Enabled(window, "btRetrieve"));
    EXPECT_TRUE(Enabled(window, "btUpdate"));
    EXPECT_FALSE(window.Pump().HasIdleHandler());
    EXPECT_FALSE(window.Pump().ProcTimerEnabled());
    EXPECT_TRUE(window.IdleTimer().isActive());
    // An Update hides "More" again (a Retrieve shows it).
    EXPECT_FALSE(window.findChild<QWidget*>("btNetworkMore")->isVisibleTo(&window));
    const std::string log = TempFolder::Read(sensor.Fixture.DataFolder() + "/OutputLog.txt");
    EXPECT_NE(log.find("  Retrieve Finished "), std::string::npos);
    EXPECT_NE(log.find("  Update Finished "), std::string::npos);
}

// A setup that breaks a rule starts nothing: the field's tab comes forward, the rule's
// message is shown, and the sensor is not touched.
// A task that fails shows its explained text after a warning beep and leaves the window
// ready for another try (Update still waits for a first Retrieve).
TEST(MainWindowOperations, FailedTaskShowsItsExplainedErrorAndLeavesTheWindowReady) {
    const std::string advice =
        "Sensor is possibly powered off or does not support this radio type!\r\nPlease "
        "disconnect USB Programmer, turn on the sensor, wait 5 seconds, connect USB "
        "Programmer\r\nor check radio type.";
    struct Case {
        const char* scenario;
        std::string shownStart;
        std::string shownEnd;
    };
    const Case cases[] = {
        {R"({"base": "wifi-temperature",
             "faults": [{"kind": "drop-reply", "target": "board", "probability": 1}]})",
         advice, advice},
        {R"({"base": "wifi-beacon",
             "faults": [{"kind": "drop-reply", "target": "board", "probability": 1}]})",
         "", "Timeout\r\nDevice is possibly powered off or not in Configuration Mode!"},
        // No other radio type answers either.
        {R"({"base": "wifi-temperature",
             "faults": [{"kind": "no-command-mode", "target": "radio", "probability": 1}]})",
         std::string("Cannot Find Sensor: Timeout") + errortext::kPowerCycleHint,
         "\r\nThe sensor answered neither with a Wi-Fi radio as set nor with a Digi XBee 900 "
         "radio or no radio. If it is on, check its radio type (Options > RadioType)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = sensor.Show();
        sensor.Press("btRetrieve");
        const QStringList boxes = sensor.TakeBoxes();
        ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
        EXPECT_EQ(boxes[0], "Beep: warning");
        const std::string shown = boxes[1].toStdString();
        EXPECT_EQ(shown.rfind("Error: " + c.shownStart, 0), 0u) << shown;
        EXPECT_TRUE(shown.ends_with(c.shownEnd)) << shown;

        EXPECT_EQ(window.StatusPanels().PanelText(1), "");
        EXPECT_FALSE(window.StatusPanels().ProgressShown());
        EXPECT_TRUE(MenusEnabled(window));
        EXPECT_TRUE(Enabled(window, "btRetrieve"));
        EXPECT_FALSE(Enabled(window, "btUpdate")) << "no Retrieve has finished yet";
        EXPECT_TRUE(window.RetrieveRequired());
        EXPECT_FALSE(window.Pump().HasIdleHandler());
        EXPECT_TRUE(window.IdleTimer().isActive());
        const std::string log = TempFolder::Read(sensor.Fixture.DataFolder() + "/OutputLog.txt");
        EXPECT_NE(log.find("  Retrieve Error "), std::string::npos);
    }
}

// The cable goes in the middle of a Retrieve: the task's error is shown, detection has the
// pump again, and nothing but the menus is usable until the device is back.
TEST(MainWindowOperations, PulledCableDuringARetrieveHandsThePumpBackToDetection) {
    SensorWindow sensor(R"({"base": "wifi-temperature",
                             "faults": [{"kind": "pull-cable", "after": 10, "count": 1,
                                         "probability": 1}]})");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    const QStringList boxes = sensor.TakeBoxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_EQ(boxes[0], "Beep: warning");
    EXPECT_TRUE(boxes[1].startsWith("Error: ")) << boxes[1].toStdString();

    EXPECT_FALSE(window.Connected());
    EXPECT_FALSE(window.OperationRunning());
    EXPECT_FALSE(window.StatusPanels().ProgressShown());
    EXPECT_EQ(window.StatusPanels().PanelText(1), "");
    EXPECT_TRUE(MenusEnabled(window));
    EXPECT_FALSE(Enabled(window, "btRetrieve"));
    EXPECT_FALSE(Enabled(window, "btUpdate"));
    EXPECT_TRUE(window.Pump().HasIdleHandler());
    EXPECT_TRUE(window.Pump().ProcTimerEnabled());
    EXPECT_FALSE(window.IdleTimer().isActive());
    EXPECT_TRUE(WaitFor([&] {
        return window.StatusPanels().PanelText(0) == "Looking for Sensor or USB Programmer...";
    }));
}

// The cable goes in the middle of an Update's radio part: the error box says after the error
// what the sensor now holds and that another Update completes it.
TEST(MainWindowOperations, PulledCableDuringAnUpdateSaysWhatWasWritten) {
    SensorWindow sensor(R"({"base": "wifi-temperature",
                             "faults": [{"kind": "pull-cable", "after": 60, "count": 1,
                                         "probability": 1}]})");
    sensor.Show();
    sensor.Press("btRetrieve");
    ASSERT_EQ(sensor.TakeBoxes(),
              QStringList(std::begin(kConnectedBoxes), std::end(kConnectedBoxes)));
    sensor.Press("btUpdate");
    const QStringList boxes = sensor.TakeBoxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[1].startsWith("Error: Command - ")) << boxes[1].toStdString();
    EXPECT_TRUE(
        boxes[1].endsWith("USB Programmer Error\r\n\r\nSensor settings written; network "
                          "settings not written. Run the Update again to complete it."))
        << boxes[1].toStdString();
}

TEST(MainWindowOperations, WithoutADeviceRetrieveAndUpdateSayIt) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Show();
    for (void (TfrmMain::*press)() : {&TfrmMain::btRetrieveClick, &TfrmMain::btUpdateClick}) {
        window.findChild<QTabWidget*>("pcMain")->setCurrentIndex(2);
        (window.*press)();
        EXPECT_EQ(fixture.Messages.Shown,
                  QStringList({"Error: No USB Programmer or device connected!"}));
        fixture.Messages.Shown.clear();
        // The pages are cleared only for a connected device.
        EXPECT_EQ(window.findChild<QTabWidget*>("pcMain")->currentIndex(), 2);
        EXPECT_FALSE(window.OperationRunning());
    }
}

// "Quorvane StartUpdateTaskClearLog" from another process runs what the Update button would:
// nothing before a Retrieve made Update possible, an Update afterwards.
TEST(MainWindowOperations, UpdateRequestFromAnotherProcess) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    window.OnInstanceMessage("Quorvane StartUpdateTaskClearLog");
    WaitFor([] { return false; }, 200);
    EXPECT_FALSE(window.OperationRunning());
    EXPECT_TRUE(sensor.TakeBoxes().isEmpty());

    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    window.OnInstanceMessage("Quorvane StartUpdateTaskClearLog");
    EXPECT_TRUE(window.OperationRunning());
    // A second request while the first runs is not taken.
    window.OnInstanceMessage("Quorvane StartUpdateTaskClearLog");
    ASSERT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 120000));
    const QStringList boxes = sensor.TakeBoxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[1].startsWith("Information: Configured!"));
    const std::string log = TempFolder::Read(sensor.Fixture.DataFolder() + "/OutputLog.txt");
    EXPECT_EQ(log.find("Update Start"), log.rfind("Update Start"));
}

// A sensor that refuses the password says so, on the Password tab; it is no sensor switched off.
TEST(MainWindowOperations, ARefusedLoginIsShownAsSuchOnThePasswordTab) {
    SensorWindow sensor("wifi-password");
    sensor.WriteSettings("QuickHelp=0\nEnablePassword=1\n");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    Type(window, "edCurrentPassword", "wrong1");
    sensor.Press("btUpdate");
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList({"Beep: warning",
                           "Error: Find Sensor Version Error: Login failed: Invalid password!"}));
    EXPECT_EQ(window.findChild<QTabWidget*>("pcSetup")->currentWidget()->objectName(),
              "tsPassword");
}

// A radio too old for the chosen channel search or security: the Network tab with the focus on
// its channel list, where the choice is to be changed.
TEST(MainWindowOperations, ARadioThatCannotTakeTheNetworkChoiceShowsTheChannelList) {
    struct Case {
        const char* scenario;
        std::function<void(TfrmMain&)> choose;
        QString box;
    } cases[] = {
        {"wifi-v5", [](TfrmMain& w) { PickText(w, "cbChannel", "Auto Find"); },
         "Error: Auto-Find not supported by this sensor!"},
        {"wifi-v8",
         [](TfrmMain& w) {
             PickText(w, "cbChannel", "6");
             PickText(w, "cbAuthenType", "WPA-PSK");
             Type(w, "edPhrase", "a pass phrase");
         },
         "Error: WPA is not supported by this sensor!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        sensor.WriteSettings("QuickHelp=0\n");
        TfrmMain& window = sensor.Show();
        sensor.Press("btRetrieve");
        sensor.TakeBoxes();
        c.choose(window);
        window.findChild<QWidget*>("edSSID")->setFocus();
        window.findChild<QTabWidget*>("pcSetup")->setCurrentWidget(
            window.findChild<QWidget*>("tsSensor"));
        sensor.Press("btUpdate");
        EXPECT_EQ(sensor.TakeBoxes(), QStringList({"Beep: warning", c.box}));
        EXPECT_EQ(window.findChild<QTabWidget*>("pcSetup")->currentWidget()->objectName(),
                  "tsNetwork");
        ASSERT_NE(window.focusWidget(), nullptr);
        EXPECT_EQ(window.focusWidget()->objectName(), "cbChannel");
    }
}

// Pages cleared by File > New with no default channels: "Auto Find" is refused before a byte
// goes to the sensor.
TEST(MainWindowOperations, AutoFindWithoutChannelsIsRefusedBeforeAnythingIsSent) {
    SensorWindow sensor("wifi-temperature");
    sensor.WriteSettings("QuickHelp=0\nChannelMask=\n");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    const TValues before = SetupValues(sensor.State());
    window.findChild<QAction*>("FileNewItem")->trigger();
    Type(window, "edSSID", "Warehouse7");
    Type(window, "edDestination", "10.0.0.5");
    window.findChild<QPushButton*>("btUpdate")->click();
    EXPECT_EQ(sensor.TakeBoxes(), QStringList({"Warning: Must select a Channel(s)!"}));
    EXPECT_FALSE(window.OperationRunning());
    EXPECT_EQ(Changes(before, SetupValues(sensor.State())), "");
    const std::string log = TempFolder::Read(sensor.Fixture.DataFolder() + "/OutputLog.txt");
    EXPECT_EQ(log.find("Update Start"), std::string::npos);
}

// A sensor's texts end at their zero padding: the alarm page's units and the parameter report
// hold no zero byte.
TEST(MainWindowOperations, SensorTextsEndBeforeTheirPadding) {
    SensorWindow sensor("wifi-extended-dual-fa");
    sensor.WriteSettings("QuickHelp=0\n");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    QStringList units;
    for (const QLabel* label : window.findChildren<QLabel*>("lbAlarmUnits")) {
        units << label->text();
    }
    EXPECT_TRUE(units.contains("%")) << units.join(" | ").toStdString();
    EXPECT_FALSE(units.join("").contains(QChar(0)));
    const std::string report =
        TempFolder::Read(sensor.Fixture.DataFolder() + "/SensorParameters.txt");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.find('\0'), std::string::npos);
}

}  // namespace
