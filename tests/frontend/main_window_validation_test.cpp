// The rules an Update checks before a byte goes to the sensor, as the window shows a broken
// one: the tab it switches to, the control that takes the focus and the box with the rule's
// text. Every case edits a retrieved setup as a user would. The lists of periods, tries and
// CCX values always hold an item or the value the sensor holds, which passes; their rules
// are broken only by a setup that was never retrieved (or by a file, tested with the rules).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/temp_folder.h"
#include "frontend/pages/ccx_page.h"
#include "sensor_window.h"
#include "user_input.h"

namespace {

using TEdit = std::function<void(TfrmMain&)>;

// Returns an edit that types text into the named field as a user would. name and text are captured
// by value, so the edit can run after this call has returned.
TEdit Typed(const char* name, const QString& text) {
    return [=](TfrmMain& w) { Type(w, name, text); };
}

// The edits are copied into a vector because the elements of an initializer_list live only until
// the end of the full expression, while the returned lambda runs later. They run in the order
// given.
TEdit Steps(std::initializer_list<TEdit> edits) {
    return [steps = std::vector<TEdit>(edits)](TfrmMain& w) {
        for (const TEdit& edit : steps) {
            edit(w);
        }
    };
}

// A text put into a field as a loaded setup does, which no validator of the keyboard sees.
TEdit Shown(const char* name, const QString& text) {
    return [=](TfrmMain& w) { w.findChild<QLineEdit*>(name)->setText(text); };
}

// Picks the authentication type by its shown text, as the cases name it.
TEdit Authentication(const char* type) {
    return [=](TfrmMain& w) { PickText(w, "cbAuthenType", type); };
}

// Wraps SetChecked so that a check box change can be one step in a Steps list.
TEdit Checked(const char* name, bool checked) {
    return [=](TfrmMain& w) { SetChecked(w, name, checked); };
}

// Shared by the three cases whose current, new or repeated password is too short.
const QString kTooShort = "Warning: Password must be at least 4 characters!";

// One broken rule per Case. scenario and radioItem set up the window, settings are written before
// it is shown, and edit breaks the rule. tab, focus and boxes are what Update must then show.
struct Case {
    const char* name;
    const char* scenario;
    const char* radioItem;
    QString settings;
    TEdit edit;
    const char* tab;
    const char* focus;
    QStringList boxes;
    // Only the transmit-period case turns this off.
    bool retrieveFirst = true;
};

// An extended sensor that stops transmitting at 5 % and alerts at 10 % battery left.
const char* const kBatteryListsInUse =
    R"({"base": "wifi-extended-single-fa",
        "blocks": {"F4": "27000100041E050A815052423130343432"}})";

// Each case breaks exactly one rule. The settings strings turn on the optional pages (enterprise
// authentication, CCX, passwords) whose fields those cases edit.
std::vector<Case> Cases() {
    const QString enterprise = "EnableEnterprise=1\n";
    const QString ccx = "UseDisplayCCX=1\nEnableCCX=1\n";
    const QString passwords = "EnablePassword=1\n";
    return {
        {"static address",
         "wifi-static",
         "mnRadioWifi",
         "",
         Typed("edStaticIP", "10.0.0"),
         "tsNetwork",
         "edStaticIP",
         {"Warning: Invalid address!"}},
        {"subnet mask",
         "wifi-static",
         "mnRadioWifi",
         "",
         Typed("edSubnetMask", "255.255"),
         "tsNetwork",
         "edSubnetMask",
         {"Warning: Invalid subnet mask!"}},
        {"gateway",
         "wifi-static",
         "mnRadioWifi",
         "",
         Typed("edGateway", "gateway"),
         "tsNetwork",
         "edGateway",
         {"Warning: Invalid gateway!"}},
        {"DNS",
         "wifi-static",
         "mnRadioWifi",
         "",
         Typed("edDNS", "1.2.3.4.5"),
         "tsNetwork",
         "edDNS",
         {"Warning: Invalid address!"}},
        {"broadcast destination",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Typed("edDestination", "255.255.255.255"),
         "tsNetwork",
         "edDestination",
         {"Warning: Broadcast IP cannot be used!"}},
        {"port",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Typed("edDestPort", "65536"),
         "tsNetwork",
         "edDestPort",
         {"Warning: Invalid Port number!"}},
        {"SSID",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Typed("edSSID", ""),
         "tsNetwork",
         "edSSID",
         {"Warning: Must specify SSID!"}},
        {"WEP key length",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Steps({Authentication("WEP-128"), Typed("edWEPKey", "0123456789")}),
         "tsNetwork",
         "edWEPKey",
         {"Warning: Must be 26 characters!"}},
        {"WEP key digits",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Steps({Authentication("WEP-128"), Typed("edWEPKey", QString(26, 'G'))}),
         "tsNetwork",
         "edWEPKey",
         {"Warning: Must be ASCII Hexidecimal!"}},
        {"empty pass phrase",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Steps({Authentication("WPA2-PSK"), Typed("edPhrase", "")}),
         "tsNetwork",
         "edPhrase",
         {"Warning: Must have a pass phrase entry!"}},
        {"64-character key",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Steps({Authentication("WPA-PSK"), Typed("edPhrase", QString(64, 'x'))}),
         "tsNetwork",
         "edPhrase",
         {"Warning: Must be ASCII Hexidecimal!"}},
        {"enterprise user",
         "wifi-temperature",
         "mnRadioWifi",
         enterprise,
         Steps({Authentication("WPA2-Enterprise (PEAP)"), Typed("edUserName", "")}),
         "tsNetwork",
         "edUserName",
         {"Warning: Must have a user name entry!"}},
        {"enterprise password",
         "wifi-temperature",
         "mnRadioWifi",
         enterprise,
         Steps({Authentication("WPA2-Enterprise (PEAP)"), Typed("edUserName", "tech"),
                Typed("edEnterprisePassword", "")}),
         "tsNetwork",
         "edEnterprisePassword",
         {"Warning: Must have a password entry!"}},
        {"enterprise on DHCP",
         "wifi-temperature",
         "mnRadioWifi",
         enterprise,
         Steps({Checked("cdDynamic", true), Authentication("WPA2-Enterprise (PEAP)"),
                Typed("edUserName", "tech"), Typed("edEnterprisePassword", "secret")}),
         "tsNetwork",
         "cdDynamic",
         {"Warning: Must use static IP address with this version of WPA-Enterprise!"}},
        {"CCX channels",
         "wifi-ccx",
         "mnRadioWifi",
         ccx,
         Steps({Checked("cbCCXEnable", true),
                [](TfrmMain& w) { w.findChild<TCcxPage*>()->SetChannelMask(0); }}),
         "tsCCX",
         "btnSelectCCXChannelMask",
         {"Warning: Must select a Channel(s)!"}},
        {"stop transmit above low battery",
         kBatteryListsInUse,
         "mnRadioWifi",
         "",
         [](TfrmMain& w) {
             // Sets the low-battery alert at 5 % and stops transmitting at 10 %, so the alert is
             // at or below the stop level, which the rule refuses. The texts carry the padding the
             // list shows.
             PickText(w, "cbLowBattery", "  5%");
             PickText(w, "cbXmitStop", " 10%");
         },
         "tsSensor",
         "cbXmitStop",
         {"Warning: \"Low Battery Alert\" is less than or equal to \"Stop Xmit at Battery "
          "Remaining\"!"}},
        {"short current password",
         "wifi-password",
         "mnRadioWifi",
         passwords,
         Typed("edCurrentPassword", "abc"),
         "tsPassword",
         "edCurrentPassword",
         {kTooShort}},
        {"short new password",
         "wifi-password",
         "mnRadioWifi",
         passwords,
         Steps({Checked("cbChangePassword", true), Typed("edNewPassword", "abc"),
                Typed("edNewPasswordAgain", "abc")}),
         "tsPassword",
         "edNewPassword",
         {kTooShort}},
        {"short repeated password",
         "wifi-password",
         "mnRadioWifi",
         passwords,
         Steps({Checked("cbChangePassword", true), Typed("edNewPassword", "abcd"),
                Typed("edNewPasswordAgain", "abc")}),
         "tsPassword",
         "edNewPasswordAgain",
         {kTooShort}},
        {"new passwords differ",
         "wifi-password",
         "mnRadioWifi",
         passwords,
         Steps({Checked("cbChangePassword", true), Typed("edNewPassword", "abcd"),
                Typed("edNewPasswordAgain", "abce")}),
         "tsPassword",
         "edNewPassword",
         {"Warning: Passwords are not the same!  Please re-enter."}},
        {"no password at all",
         "wifi-password",
         "mnRadioWifi",
         passwords,
         Checked("cbChangePassword", true),
         "tsPassword",
         "cbChangePassword",
         {"Warning: Must specify a password or uncheck Change Password!"}},
        {"clearing the password, answered No",
         "wifi-password",
         "mnRadioWifi",
         passwords,
         Steps({Typed("edCurrentPassword", "service"), Checked("cbChangePassword", true)}),
         "tsPassword",
         "edNewPassword",
         {"Question: The Utility will attempt to clear password.  Continue?"}},
        {"I/O input range",
         "wifi-extended-dual-fa",
         "mnRadioWifi",
         "",
         Typed("edHighRawValue1", "x"),
         "tsIODefinition",
         "edHighRawValue1",
         {"Warning: Invalid Value Entered!"}},
        {"I/O range order",
         "wifi-extended-dual-fa",
         "mnRadioWifi",
         "",
         Typed("edLowRawValue2", "25"),
         "tsIODefinition",
         "edLowRawValue2",
         {"Warning: Input value is out of range!"}},
        {"transmit period, nothing retrieved",
         "wifi-temperature",
         "mnRadioOther",
         "QuickHelp=0\n",
         [](TfrmMain&) {},
         "tsSensor",
         "cbTransmitPeriod",
         {"Warning: Must select a Transmit Period!"},
         false},
        {"no acknowledgement with a serialised address",
         "digi-xsc",
         "mnRadioDigi900",
         "XSCSerializeAddress=1\n",
         [](TfrmMain& w) { Pick(w, "cbNoSensorReports", 0); },
         "tsSensor",
         "cbNoSensorReports",
         {"Warning: Cannot set Tries to 1 when Advanced Options \"set radio address from serial "
          "number\" is selected!"}},
        {"logging without acknowledgement",
         "digi-xsc",
         "mnRadioDigi900",
         "",
         [](TfrmMain& w) {
             // Item 0 of the tries list is the no-acknowledgement choice named in the warning; any
             // logging period other than disabled then breaks the rule.
             Pick(w, "cbNoSensorReports", 0);
             PickText(w, "cbLoggingPeriod", "1 hour");
         },
         "tsSensor",
         "cbLoggingPeriod",
         {"Warning: Logging Period must be disabled if Tries = \"1   - No Wait for Ack!\""}},
        {"alarm limit",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Typed("edHighValue", "99999"),
         "tsAlarm",
         "edHighValue",
         {"Warning: Value Out of Range!"}},
        {"group time-out",
         "wifi-counter",
         "mnRadioWifi",
         "",
         Typed("edGroupTimeout", "7.97"),
         "tsSensor",
         "edGroupTimeout",
         {"Warning: Invalid Group Timeout Entered!"}},
        // Texts as a saved setup or a template puts them into the pages, past the keyboard.
        {"line end in the SSID",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Shown("edSSID", "PlantNet-2G\rreboot"),
         "tsNetwork",
         "edSSID",
         {"Warning: Must not hold the control character 0x0D!"}},
        {"blank in the host name",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Typed("edDestination", "gw example"),
         "tsNetwork",
         "edDestination",
         {"Warning: Must not hold a blank!"}},
        {"NUL in the user ID",
         "wifi-temperature",
         "mnRadioWifi",
         "",
         Shown("edIDUser", QString("Tech") + QChar(0) + "7"),
         "tsIDInfo",
         "edIDUser",
         {"Warning: Must not hold the control character 0x00!"}},
    };
}

}  // namespace

TEST(MainWindowValidation, EachBrokenRuleShowsItsTabFocusAndMessage) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new sensor and window for each case, so no edit carries over into the next one.
        SensorWindow sensor(c.scenario);
        // Written before Show even when empty, so the window starts with the case's options.
        sensor.WriteSettings(c.settings);
        TfrmMain& window = sensor.Show();
        // The radio type is chosen before the Retrieve.
        window.findChild<QAction*>(c.radioItem)->trigger();
        if (c.retrieveFirst) {
            sensor.Press("btRetrieve");
            // Boxes from the Retrieve are dropped, so only the boxes from Update are compared.
            sensor.TakeBoxes();
        }
        c.edit(window);
        // The rule is found from any page.
        window.findChild<QTabWidget*>("pcMain")->setCurrentIndex(2);
        // Any question is answered No, so the password-clearing case stops after its question and
        // nothing goes to the sensor.
        sensor.Fixture.Messages.QuestionAnswer = false;
        // A snapshot of the virtual sensor taken before Update, to show afterwards that no byte
        // was written.
        const QJsonObject before = sensor.State();

        // After this click the window must have moved pcMain to tbSetup, pcSetup to the case's tab
        // and the focus to the case's control.
        window.findChild<QPushButton*>("btUpdate")->click();
        EXPECT_EQ(sensor.TakeBoxes(), c.boxes);
        EXPECT_EQ(window.findChild<QTabWidget*>("pcMain")->currentWidget()->objectName(),
                  "tbSetup");
        EXPECT_EQ(window.findChild<QTabWidget*>("pcSetup")->currentWidget()->objectName(), c.tab);
        // ASSERT, so objectName is never called on a null focus widget.
        ASSERT_NE(window.focusWidget(), nullptr);
        EXPECT_EQ(window.focusWidget()->objectName(), c.focus);
        // The refused Update leaves no operation running and the button usable for another try.
        EXPECT_FALSE(window.OperationRunning());
        EXPECT_TRUE(Find<QWidget>(window, "btUpdate")->isEnabled());
        // An unchanged sensor state means no byte reached the sensor.
        EXPECT_EQ(sensor.State(), before);
        const std::string log = TempFolder::Read(sensor.Fixture.DataFolder() + "/OutputLog.txt");
        // The output log must not hold the line an Update writes when it starts, so the refusal
        // came before any sensor traffic began.
        EXPECT_EQ(log.find("Update Start"), std::string::npos);
    }
}

// The I/O Definition tab is left only with valid ranges on the channel shown.
TEST(MainWindowValidation, LeavingATabIsRefusedWhileItsValuesCannotStand) {
    {
        SensorWindow sensor("wifi-extended-dual-fa");
        TfrmMain& window = sensor.Show();
        sensor.Press("btRetrieve");
        sensor.TakeBoxes();
        auto* tabs = Find<QTabWidget>(window, "pcSetup");
        QWidget* ioDefinition = Find<QWidget>(window, "tsIODefinition");
        tabs->setCurrentWidget(ioDefinition);
        // "x" is not a number, and the I/O range check refuses it.
        Type(window, "edHighRawValue1", "x");
        // The tab change is undone: pcSetup stays on the I/O Definition tab, the range warning is
        // shown once and the focus goes back to the broken field.
        tabs->setCurrentWidget(Find<QWidget>(window, "tsSensor"));
        EXPECT_EQ(tabs->currentWidget(), ioDefinition);
        EXPECT_EQ(sensor.TakeBoxes(), QStringList({"Warning: Invalid Value Entered!"}));
        EXPECT_EQ(window.focusWidget()->objectName(), "edHighRawValue1");

        // With a number in range, the same tab change is allowed and shows no box.
        Type(window, "edHighRawValue1", "10");
        tabs->setCurrentWidget(Find<QWidget>(window, "tsSensor"));
        EXPECT_EQ(tabs->currentWidget()->objectName(), "tsSensor");
        EXPECT_EQ(sensor.TakeBoxes(), QStringList());
    }
}
