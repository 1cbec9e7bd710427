// The Tools page and the Advanced Tools dialog from the main window against the virtual
// sensor: the pings, the destination test, the connect-time test's cycles and chart, and the
// maintenance commands with their confirmations and boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include "core/temp_folder.h"
#include "frontend/dialogs/advanced_tools_dlg.h"
#include "frontend/pages/connect_time_chart.h"
#include "frontend/status_bar.h"
#include "sensor_window.h"
#include "user_input.h"

namespace {

// Reads what a QLabel, found in the window by its object name, currently shows, so the tests
// compare the text a user would see.
QString Text(QWidget& window, const char* label) {
    return Find<QLabel>(window, label)->text();
}

// Switches pcMain to the Tools tab and waits up to 120 s until no operation is running. It then
// takes and drops every box shown so far, so a later TakeBoxes in the test returns only the boxes
// its own steps caused.
TfrmMain& GoToTools(SensorWindow& sensor) {
    TfrmMain& window = sensor.Window();
    Find<QTabWidget>(window, "pcMain")->setCurrentWidget(Find<QWidget>(window, "tbTools"));
    // EXPECT rather than ASSERT: a time-out marks the test failed but the helper still returns the
    // window, which a fatal assertion cannot do in a function that returns a value.
    EXPECT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 120000));
    sensor.TakeBoxes();
    return window;
}

// Shows the window first, for tests that need no Retrieve before the Tools page. The other tests
// call Show, Retrieve and GoToTools in that order.
TfrmMain& ShowTools(SensorWindow& sensor) {
    sensor.Show();
    return GoToTools(sensor);
}

// Clicks a named button and waits up to 120 s for the operation it started to end. The button's
// name goes into the failure message, so a time-out tells which click hung.
void Click(TfrmMain& window, const char* button) {
    Find<QPushButton>(window, button)->click();
    EXPECT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 120000)) << button;
}

// Presses Retrieve through the sensor helper and discards the boxes the read produced, so the box
// queue is empty for the next step.
void Retrieve(SensorWindow& sensor) {
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
}

// Opens Advanced Tools, runs the action on it, then closes it.
void WithAdvancedTools(TfrmMain& window, std::function<void(QDialog&)> action) {
    // The handler must be registered before the click, because the click is what makes the dialog
    // appear.
    WhenDialogOpens(std::move(action));
    Find<QPushButton>(window, "btnAdvanced")->click();
}

// Clicks a button of a dialog that opens another one, whose action runs first.
void ClickIntoDialog(QDialog& dialog, const char* button, std::function<void(QDialog&)> inner) {
    // Called from inside an outer dialog's action, so the inner handler is registered while the
    // outer dialog is open and before its button opens the next one.
    WhenDialogOpens(std::move(inner));
    Find<QPushButton>(dialog, button)->click();
}

}  // namespace

TEST(MainWindowTools, PingFromTheSensorShowsTheReply) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = ShowTools(sensor);
    Type(window, "edIPAddress", "192.168.1.1");
    Click(window, "btPing");
    // A successful ping shows no box; the reply goes only to lbPingResults.
    EXPECT_EQ(sensor.TakeBoxes(), QStringList());
    EXPECT_EQ(Text(window, "lbPingResults"), "Reply from 192.168.1.1");
    // Once the ping is done, btPing is enabled and the idle timer is active.
    EXPECT_TRUE(Find<QWidget>(window, "btPing")->isEnabled());
    EXPECT_TRUE(window.IdleTimer().isActive());
}

TEST(MainWindowTools, TargetsAndAddressesAreCheckedBeforeAnyPing) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = ShowTools(sensor);
    // target is the index picked in dbDestination. address is typed into edIPAddress only when
    // target is 0, destination is put into edDestination in every case, and box is the one warning
    // expected from clicking button.
    struct Case {
        int target;
        const char* address;
        const char* destination;
        const char* button;
        const char* box;
    } cases[] = {
        {0, "0.0.0.0", "", "btPing", "Warning: Invalid address!"},
        {0, "10.0.0", "", "btPingFromPC", "Warning: Invalid address!"},
        {0, "127.0.0.1; reboot", "", "btPingFromPC", "Warning: Invalid address!"},
        {1, "", "0.0.0.0", "btPingFromPC", "Warning: Invalid address!"},
        {1, "", "255.255.255.255", "btPingFromPC", "Warning: Cannot Ping Broadcast Address!"},
    };
    for (const Case& c : cases) {
        // In each case one of address and destination is empty, so joining them names the case.
        SCOPED_TRACE(c.address + std::string(c.destination));
        Pick(window, "dbDestination", c.target);
        // Brings the Tools tab back to the front before every case, so each click starts from the
        // same page.
        Find<QTabWidget>(window, "pcMain")->setCurrentWidget(Find<QWidget>(window, "tbTools"));
        if (c.target == 0) {
            Type(window, "edIPAddress", c.address);
        }
        // Set directly rather than typed, so the check under test sees the text exactly as given.
        Find<QLineEdit>(window, "edDestination")->setText(c.destination);
        Click(window, c.button);
        // Exactly one warning and an empty result label show that the check ran before any ping,
        // since a reply would have filled lbPingResults.
        EXPECT_EQ(sensor.TakeBoxes(), QStringList({c.box}));
        EXPECT_EQ(Text(window, "lbPingResults"), "");
    }
    // The gateway can be pinged by the sensor only.
    Pick(window, "dbDestination", 2);
    // With target 2, both the PC ping button and the address field are disabled; picking target 0
    // enables the PC ping again.
    EXPECT_FALSE(Find<QWidget>(window, "btPingFromPC")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(window, "edIPAddress")->isEnabled());
    Pick(window, "dbDestination", 0);
    EXPECT_TRUE(Find<QWidget>(window, "btPingFromPC")->isEnabled());
}

TEST(MainWindowTools, WithoutADeviceTheToolsSaySo) {
    // A WindowFixture has no virtual sensor attached, so each tool finds no device.
    WindowFixture fixture;
    TfrmMain& window = fixture.Show();
    for (const char* button : {"btPing", "btContactDest", "btnStartConnectTest"}) {
        // No wait follows these clicks; the errors are read from the fixture's message log
        // afterwards.
        Find<QPushButton>(window, button)->click();
    }
    // One error per click, three in all, in click order. Messages.Shown is read directly because
    // there is no SensorWindow here to take boxes from.
    EXPECT_EQ(fixture.Messages.Shown,
              QStringList({"Error: No USB Programmer or device connected!",
                           "Error: No USB Programmer or device connected!",
                           "Error: No USB Programmer or device connected!"}));
}

TEST(MainWindowTools, DestinationTestShowsItsResult) {
    // scenario is either a scenario name or a JSON object that starts from a base scenario and
    // overrides fields. timings says whether the timing and channel labels are filled.
    struct Case {
        const char* scenario;
        const char* result;
        bool timings;
    } cases[] = {
        {"wifi-temperature", "Success", true},
        {R"({"base":"wifi-temperature","radioSettings":{"ip.host":"192.168.1.99"}})",
         "Connected (Assoc/Authen) but no response from host", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // A new sensor and window for each case, so the cases share no state.
        SensorWindow sensor(c.scenario);
        TfrmMain& window = ShowTools(sensor);
        Click(window, "btContactDest");
        EXPECT_EQ(Text(window, "lbContactResults"), c.result);
        // Only the opening text of each label is compared; what follows it is not checked.
        EXPECT_EQ(Text(window, "lbResultTimings").startsWith("(Connect Time = "), c.timings);
        EXPECT_EQ(Text(window, "lbResultChBSSID").startsWith("(Channel = 6)"), c.timings);
        EXPECT_TRUE(Find<QWidget>(window, "btContactDest")->isEnabled());
        // Panel 1 of the status bar is empty once the test has finished.
        EXPECT_EQ(window.StatusPanels().PanelText(1), "");
    }
}

TEST(MainWindowTools, ConnectTimeTestRunsCyclesUntilStopped) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = ShowTools(sensor);
    SetChecked(window, "cbConnectTimeSendPckt", true);
    auto* start = Find<QPushButton>(window, "btnStartConnectTest");
    // A plain click rather than Click, which would wait for OperationRunning to clear. Straight
    // after it the button reads Stop, and Advanced is disabled while the test runs.
    start->click();
    EXPECT_EQ(start->text(), "Stop");
    EXPECT_FALSE(Find<QWidget>(window, "btnAdvanced")->isEnabled());
    auto* chart = Find<TConnectTimeChart>(window, "DBChart1");
    // The waits between cycles are cut short: each starts its cycle at once.
    while (chart->CycleCount() < 3) {
        // ASSERT ends the test if the cycle timer is not armed within 60 s; otherwise the loop
        // could never end. The chart's cycle count is what ends the loop.
        ASSERT_TRUE(WaitFor([&] { return window.ConnectCycleTimer().isActive(); }, 60000));
        window.ConnectCycleTimerFired();
    }
    // A second click on the same button stops the test.
    start->click();
    EXPECT_EQ(start->text(), "Start");
    // The count label carries a leading blank, so three cycles read " 3".
    EXPECT_EQ(Text(window, "lbConnectTimeCnt"), " 3");
    EXPECT_FALSE(Text(window, "lbConnectTimeAve").isEmpty());
    // Min, average and max are parsed as numbers and must satisfy min ≤ average ≤ max.
    EXPECT_LE(Text(window, "lbConnectTimeMin").toDouble(),
              Text(window, "lbConnectTimeAve").toDouble());
    EXPECT_GE(Text(window, "lbConnectTimeMax").toDouble(),
              Text(window, "lbConnectTimeAve").toDouble());
    EXPECT_FALSE(window.OperationRunning());
    EXPECT_TRUE(window.IdleTimer().isActive());
    EXPECT_TRUE(Find<QWidget>(window, "btnAdvanced")->isEnabled());
    // The whole run, from start to stop, shows no box.
    EXPECT_EQ(sensor.TakeBoxes(), QStringList());
    // The record goes to SensorParameters.txt in the fixture's data folder; only the presence of
    // the ConnectTimeTest name is checked.
    const std::string report =
        TempFolder::Read(sensor.Fixture.DataFolder() + "/SensorParameters.txt");
    EXPECT_NE(report.find("ConnectTimeTest"), std::string::npos);
}

TEST(MainWindowTools, LeavingTheToolsPageStopsTheConnectTimeTest) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = ShowTools(sensor);
    Find<QPushButton>(window, "btnStartConnectTest")->click();
    // Waiting for the cycle timer makes the tab change happen between cycles, while the test is
    // still running.
    ASSERT_TRUE(WaitFor([&] { return window.ConnectCycleTimer().isActive(); }, 60000));
    Find<QTabWidget>(window, "pcMain")->setCurrentWidget(Find<QWidget>(window, "tbSetup"));
    // Leaving the page on its own resets the button, stops the cycle timer and ends the operation,
    // with no Stop click.
    EXPECT_EQ(Find<QPushButton>(window, "btnStartConnectTest")->text(), "Start");
    EXPECT_FALSE(window.ConnectCycleTimer().isActive());
    EXPECT_FALSE(window.OperationRunning());
}

// Closing the window ends a running test as Stop does: its report record is written and the
// exit is logged (the test's own logging setting, here off, is put back first).
TEST(MainWindowTools, ClosingDuringTheConnectTimeTestEndsItAsStopDoes) {
    SensorWindow sensor("wifi-temperature");
    // Written before Show, so the window starts with these settings.
    sensor.WriteSettings("QuickHelp=0\nCTTDebugLog=0\n");
    TfrmMain& window = ShowTools(sensor);
    Find<QPushButton>(window, "btnStartConnectTest")->click();
    ASSERT_TRUE(WaitFor([&] { return window.ConnectCycleTimer().isActive(); }, 60000));
    // The window is closed and the fixture destroyed before either file is read, so everything the
    // shutdown writes is already in the files.
    window.close();
    sensor.Fixture.Destroy();
    const std::string report =
        TempFolder::Read(sensor.Fixture.DataFolder() + "/SensorParameters.txt");
    EXPECT_NE(report.find("ConnectTimeTest"), std::string::npos);
    const std::string log = TempFolder::Read(sensor.Fixture.DataFolder() + "/OutputLog.txt");
    EXPECT_NE(log.find("Exiting Quorvane"), std::string::npos);
}

TEST(MainWindowTools, AdvancedToolsOffersTheCommandsTheSensorHas) {
    struct Case {
        const char* scenario;
        const char* radioItem;
        // retrieve is true in every case here. The radio menu item is triggered first, then the
        // Retrieve runs before the Tools page is opened.
        bool retrieve;
        // shown lists the visible command buttons in the order in which the dialog's children are
        // found.
        QStringList shown;
    } cases[] = {
        {"wifi-temperature",
         "mnRadioWifi",
         true,
         {"btnResetBaudRate", "btnResetRadio", "btnClearLog", "btnCalibrateRTDChannel"}},
        {"wifi-extended-single-fa",
         "mnRadioWifi",
         true,
         {"btnResetBaudRate", "btnResetRadio", "btnClearLog", "btnCalibrateRTDChannel",
          "btnIRSensorCalib", "btnAdjustContrast", "btnSetNoChannels"}},
        {"wifi-extended-dual-fb",
         "mnRadioWifi",
         true,
         {"btnResetBaudRate", "btnResetRadio", "btnClearLog", "btnCalibrateRTDChannel",
          "btnAdjustContrast", "btnSetNoChannels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = sensor.Show();
        Find<QAction>(window, c.radioItem)->trigger();
        if (c.retrieve) {
            Retrieve(sensor);
        }
        GoToTools(sensor);
        QStringList shown;
        WithAdvancedTools(window, [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Advanced Tools");
            // findChildren returns the buttons in the dialog's child order, and the list
            // comparison below is order-sensitive. btnOK is left out because it is not a command.
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                // isHidden tests the button's own hidden flag, so the result does not depend on
                // whether the dialog itself is already on screen.
                if (button->objectName() != "btnOK" && !button->isHidden()) {
                    shown << button->objectName();
                }
            }
        });
        // Compared after the dialog has closed, once the handler has filled shown.
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(MainWindowTools, ConfirmedCommandsShowTheirOutcome) {
    struct Case {
        const char* scenario;
        const char* button;
        bool answer;
        // boxes lists, in order, the question and, when it is answered Yes, the outcome box; a No
        // leaves only the question.
        QStringList boxes;
    } cases[] = {
        {"wifi-9600",
         "btnResetBaudRate",
         true,
         {"Question: Reset the baud rate on this sensor?",
          "Information: Baud rate has been reset."}},
        {"wifi-temperature",
         "btnResetBaudRate",
         true,
         {"Question: Reset the baud rate on this sensor?", "Information: Baud rate is correct"}},
        {"wifi-temperature",
         "btnResetRadio",
         false,
         {"Question: Reset radio to factory defaults?"}},
        {"wifi-temperature",
         "btnResetRadio",
         true,
         {"Question: Reset radio to factory defaults?",
          "Information: Radio has been reset to factory settings."}},
        {"wifi-temperature",
         "btnClearLog",
         true,
         {"Question: Clear the log buffer on this sensor?",
          "Information: Log Buffer has been cleared."}},
        {R"({"base":"wifi-temperature","faults":[{"kind":"no-command-mode"}]})",
         "btnClearLog",
         true,
         {"Question: Clear the log buffer on this sensor?", "Error: Cannot find Sensor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.button);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = ShowTools(sensor);
        // Sets the answer the fixture gives to each Question box in this case.
        sensor.Fixture.Messages.QuestionAnswer = c.answer;
        WithAdvancedTools(window, [&](QDialog& dialog) {
            Find<QPushButton>(dialog, c.button)->click();
            // Checked inside the dialog right after the command: its button is enabled again.
            EXPECT_TRUE(Find<QWidget>(dialog, c.button)->isEnabled());
        });
        // Waits until no modal widget is left, meaning the Advanced Tools dialog and any box have
        // closed.
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(sensor.TakeBoxes(), c.boxes);
        if (c.answer) {
            // The status panel 1 check is made only for a command that was carried out.
            EXPECT_EQ(window.StatusPanels().PanelText(1), "");
        }
        // No override cursor may remain set on any path, including the one that ends in an error.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Only the clear that succeeded is checked against the virtual board; of the cases listed,
        // only the fifth meets all four conditions.
        if (c.answer && std::string(c.button) == "btnClearLog" && c.boxes.size() == 2 &&
            c.boxes[1].startsWith("Information")) {
            // logEntries in the board state shows that the sensor itself emptied its log.
            EXPECT_EQ(sensor.State()["board"].toObject()["logEntries"].toInt(), 0);
        }
    }
}

TEST(MainWindowTools, CalibrationAndDisplayCommandsAskFirst) {
    struct Case {
        const char* scenario;
        const char* button;
        // inner acts on the dialog that the command button opens. check inspects the board state
        // afterwards and is null when there is nothing to inspect.
        std::function<void(QDialog&)> inner;
        QStringList boxes;
        std::function<void(const QJsonObject& board)> check;
    } cases[] = {
        {"wifi-dual-analog",
         "btnCalibrateRTDChannel",
         [](QDialog& query) { Pick(query, "cbChannelSelect", 1); },
         {"Information: Channel has been calibrated."},
         [](const QJsonObject& b) { EXPECT_EQ(b["rtdCalibrations"].toArray()[1].toInt(), 1); }},
        {"wifi-temperature",
         "btnCalibrateRTDChannel",
         [](QDialog&) {},
         {"Error: RTD Channel 1 does not exist!"},
         nullptr},
        {"wifi-extended-dual-fb",
         "btnSetNoChannels",
         [](QDialog& query) { Pick(query, "cbChannelSelect", 0); },
         {"Information: The number of channels has been set to 1.\r\n\r\nDISCONNECT THE USB "
          "PROGRAMMER TO COMPLETE THE CHANGES."},
         [](const QJsonObject& b) {
             // Only the two hex digits at offset 2 of block F4 are compared.
             EXPECT_EQ(b["blocks"].toObject()["F4"].toString().mid(2, 2), "00");
         }},
        {"wifi-extended-single-fa",
         "btnAdjustContrast",
         [](QDialog& contrast) {
             Find<QToolButton>(contrast, "upContrastUp")->click();  // 52 %
             Type(contrast, "edContrast", "101");
             Find<QPushButton>(contrast, "btSetContrast")->click();  // refused, back to 50
             EXPECT_EQ(Find<QLineEdit>(contrast, "edContrast")->text(), "50");
         },
         {},
         [](const QJsonObject& b) { EXPECT_EQ(b["blocks"].toObject()["FC"].toString(), "1E"); }},
        {"wifi-extended-single-fa",
         "btnIRSensorCalib",
         [](QDialog& calibration) { Find<QPushButton>(calibration, "btnStartCalib")->click(); },
         {},
         [](const QJsonObject& b) { EXPECT_EQ(b["proximityCalibrations"].toInt(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.button);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = sensor.Show();
        // These commands are tried on a retrieved setup, so Retrieve comes before the Tools page.
        Retrieve(sensor);
        GoToTools(sensor);
        // The outer action clicks the command button with inner registered, so inner runs on the
        // dialog that button opens. In the RTD case on wifi-temperature, inner does nothing and
        // only the error box is expected.
        WithAdvancedTools(window,
                          [&](QDialog& dialog) { ClickIntoDialog(dialog, c.button, c.inner); });
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(sensor.TakeBoxes(), c.boxes);
        // Skipped for the case whose check is nullptr.
        if (c.check) {
            c.check(sensor.State()["board"].toObject());
        }
    }
}

TEST(MainWindowTools, CcxTestPacketIsSentWhenTheCcxValuesHold) {
    SensorWindow sensor("wifi-ccx");
    // Written before Show, so the window starts with CCX display and CCX enabled.
    sensor.WriteSettings("UseDisplayCCX=1\nEnableCCX=1\n");
    TfrmMain& window = sensor.Show();
    Retrieve(sensor);
    // Enabling CCX Blink Mode starts from the usual period, channels and rate.
    SetChecked(window, "cbCCXEnable", true);
    Find<QPushButton>(window, "btTestCCX0")->click();
    // The box confirms the send; afterwards the idle timer is active.
    EXPECT_EQ(sensor.TakeBoxes(), QStringList({"Information: CCX Blink Mode test packet sent!"}));
    EXPECT_TRUE(window.IdleTimer().isActive());
}
