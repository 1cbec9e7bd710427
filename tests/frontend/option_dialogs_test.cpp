// The Advanced Options dialog over a settings file (what it shows, what OK stores, that
// Cancel stores nothing), the More Network Parameters dialog, and both reached from the
// window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "accessibility.h"
#include "core/temp_folder.h"
#include "frontend/status_bar.h"
#include "frontend/dialogs/advanced_options_dlg.h"
#include "frontend/dialogs/auto_find_dlg.h"
#include "frontend/dialogs/network_more_dlg.h"
#include "sensor_window.h"
#include "storage/quorvane_settings.h"
#include "user_input.h"

namespace {

// A settings file with the given "Settings" lines, opened as the program opens it.
class SettingsFile {
  public:
    // Writes the config INI in the temporary folder with a Settings section, a first-use line and
    // the given lines, then opens it through the settings object as the program does.
    explicit SettingsFile(const std::string& lines) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before OpenSettings reads the file.
        std::ofstream(folder_.File("QuorvaneCfg.INI"))
            << "[Settings]\nFirstTimeAt=01/01/26 00:00:00\n"
            << lines;
        EXPECT_EQ(settings_.OpenSettings(), "");
    }
    // The dialogs under test edit this object, and the tests read the stored values back from it.
    TQuorvaneSettings& Settings() { return settings_; }

  private:
    TempFolder folder_;
    // folder_ is declared before settings_, so it is constructed first and its paths exist when
    // settings_ is built from them.
    TQuorvaneSettings settings_{folder_.Path(), folder_.File("QuorvaneCfg.INI"),
                                folder_.File("Quorvane.INI")};
};

}  // namespace

TEST(AdvancedOptions, ShowsTheSettingsAsTheFileHoldsThem) {
    SettingsFile file(
        "ConnectWindow=5.004\nWLanRate=12\nRSSITransmitMultiple=3\nLowSignalThreshold=-65\n"
        "XSCSerializeAddressEnable=0\nXSCSerializeAddress=1\nDHCPCache=1\nDestPortOverride=0\n");
    TAdvancedOptionsDlg dialog(file.Settings());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Advanced Options");
    // The 5.004 in the file shows as the row 5.0.
    EXPECT_EQ(Find<QComboBox>(dialog, "cbConnectWindow")->currentText(), "5.0");
    EXPECT_EQ(Find<QComboBox>(dialog, "cbWLanDataRate")->currentText(), "24   - g");
    // A port override of 0 shows as an empty field.
    EXPECT_EQ(Find<QLineEdit>(dialog, "edOvDestPort")->text(), "");
    EXPECT_TRUE(Find<QCheckBox>(dialog, "cbDHCPCaching")->isChecked());
    EXPECT_EQ(Find<QCheckBox>(dialog, "cbBroadcastRSSIMAC")->text(),
              "Include RSSI (Signal Strength) (4X xmit)");
    auto* managed = Find<QCheckBox>(dialog, "cbManagedAPs");
    // The threshold from the file appears in the label, and the accessible name follows the text.
    EXPECT_EQ(managed->text(), "Managed APs mode (Multiple APs)(-65 dBm)");
    EXPECT_EQ(managed->accessibleName(), managed->text());
    EXPECT_TRUE(managed->isEnabled());
    // Serialising is not allowed: the box shows the effective value, disabled.
    EXPECT_FALSE(Find<QCheckBox>(dialog, "cbXSCAddress")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "cbXSCAddress")->isEnabled());
    // Password always hidden; CCX and extended command mode only where offered.
    EXPECT_FALSE(Find<QGroupBox>(dialog, "gbPasswordOptions")->isVisible());
    EXPECT_FALSE(Find<QGroupBox>(dialog, "gbCCXOptions")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "cbExtendedCM")->isVisible());
    EXPECT_TRUE(Find<QGroupBox>(dialog, "gbXSCOptions")->isVisible());
    // UnnamedControls finds no control without a name.
    EXPECT_EQ(UnnamedControls(dialog), QStringList());
    const auto* buttons = Find<QDialogButtonBox>(dialog, "buttons");
    // OK and Cancel carry & mnemonics.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "&OK");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "&Cancel");
}

TEST(AdvancedOptions, OkStoresTheChoicesAndCancelStoresNothing) {
    const std::string lines = "UseDisplayCCX=1\nLowSignalThreshold=0\nConnectWindow=9\n";
    // The OK block and the Cancel block use the same edits, so Cancel is shown to drop exactly
    // what OK stores.
    const auto edit = [](TAdvancedOptionsDlg& dialog) {
        Find<QCheckBox>(dialog, "cbExtendedTransmitPeriod")->setChecked(true);
        Find<QCheckBox>(dialog, "cbARPCaching")->setChecked(true);
        Find<QComboBox>(dialog, "cbWLanDataRate")->setCurrentText("54   - g");
        Find<QLineEdit>(dialog, "edOvDestPort")->setText("7000");
        Find<QCheckBox>(dialog, "cbCCXEnable")->setChecked(true);
        // setChecked changes the box even though it is disabled here; the stored value below shows
        // that OK does not store it.
        Find<QCheckBox>(dialog, "cbManagedAPs")->setChecked(true);
    };
    {
        // Each block starts from a fresh file with the same lines, so values stored in one block
        // cannot reach the next.
        SettingsFile file(lines);
        TAdvancedOptionsDlg dialog(file.Settings());
        // A window of 9 s (edited in the file) is on no row.
        EXPECT_EQ(Find<QComboBox>(dialog, "cbConnectWindow")->currentIndex(), -1);
        EXPECT_EQ(Find<QCheckBox>(dialog, "cbManagedAPs")->text(),
                  "Managed APs mode (Multiple APs)");
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cbManagedAPs")->isEnabled());
        edit(dialog);
        dialog.accept();
        TQuorvaneSettings& s = file.Settings();
        EXPECT_TRUE(s.ReadXmitPeriodOverride());
        EXPECT_TRUE(s.ReadARPCache());
        // The row "54   - g" is stored as code 15.
        EXPECT_EQ(s.ReadWLanRate(), 15);
        EXPECT_EQ(s.ReadDestPortOverride(), 7000);
        EXPECT_TRUE(s.ReadEnableCCX());
        // No row was picked, so OK keeps the file's 9 s.
        EXPECT_DOUBLE_EQ(s.ReadConnectWindow(), 9.0);
        // A disabled box stores nothing.
        EXPECT_FALSE(s.ReadLowSignalThresholdEnable());
    }
    {
        SettingsFile file(lines);
        TAdvancedOptionsDlg dialog(file.Settings());
        edit(dialog);
        Find<QComboBox>(dialog, "cbConnectWindow")->setCurrentText("7.5");
        // Cancel after the same edits and a new connect window: each value read back is the one
        // held before the dialog opened.
        dialog.reject();
        TQuorvaneSettings& s = file.Settings();
        EXPECT_FALSE(s.ReadXmitPeriodOverride());
        // With no WLanRate line in the file, the rate reads as 8.
        EXPECT_EQ(s.ReadWLanRate(), 8);
        EXPECT_EQ(s.ReadDestPortOverride(), 0);
        EXPECT_DOUBLE_EQ(s.ReadConnectWindow(), 9.0);
    }
    {
        SettingsFile file(lines);
        TAdvancedOptionsDlg dialog(file.Settings());
        Find<QComboBox>(dialog, "cbConnectWindow")->setCurrentText("7.5");
        // An empty port field is stored as 0, the value that shows as empty.
        Find<QLineEdit>(dialog, "edOvDestPort")->setText("");
        dialog.accept();
        EXPECT_DOUBLE_EQ(file.Settings().ReadConnectWindow(), 7.5);
        EXPECT_EQ(file.Settings().ReadDestPortOverride(), 0);
    }
}

TEST(NetworkMore, ShowsTheRetrievedExtrasReadOnly) {
    TWifiNetworkSetup network;
    network.DHCPCaching = true;
    network.DNSCaching = true;
    network.RSSIXmitMultiple = 4;
    network.UsingExtAnt = true;
    network.ExtAntSupported = false;
    network.ConnectWindow = 6.5;
    network.DataRate = 13;
    network.ManagedAPs = true;
    network.ManagedAPsSignal = -72;
    struct Case {
        int version;
        bool caching;
        QString rssi;
    } cases[] = {{9, true, "Include RSSI (4X)"}, {8, false, "Include RSSI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TNetworkMoreDlg dialog(network, c.version);
        EXPECT_EQ(dialog.windowTitle(), "More Network Parameters");
        EXPECT_EQ(UnnamedControls(dialog), QStringList());
        // The whole group is disabled, which makes every box in it read-only.
        EXPECT_FALSE(Find<QGroupBox>(dialog, "gbNetworkMore")->isEnabled());
        EXPECT_EQ(Find<QCheckBox>(dialog, "cbDHCPCaching")->isChecked(), c.caching);
        // ARP caching is never set in the setup, so it is unchecked for both versions.
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cbARPCaching")->isChecked());
        EXPECT_EQ(Find<QCheckBox>(dialog, "cbIncludeRSSI")->isChecked(), c.caching);
        EXPECT_EQ(Find<QCheckBox>(dialog, "cbIncludeRSSI")->text(), c.rssi);
        EXPECT_TRUE(Find<QCheckBox>(dialog, "cbUsingExtAnt")->isChecked());
        // The connect window is written with one decimal, after a leading blank and before two
        // blanks and the unit.
        EXPECT_EQ(Find<QLabel>(dialog, "lbConnectWindowValue")->text(), " 6.5  sec");
        EXPECT_EQ(Find<QLabel>(dialog, "lbDataRateValue")->text(), " 36.0  Mbit/sec");
        EXPECT_EQ(Find<QCheckBox>(dialog, "cbManagedAPs")->text(),
                  "Managed APs Mode (Signal -72 dBm)");
    }
    // A rate code on no row counts as 1 Mbit/s.
    network.DataRate = 7;
    // Version 12 is used here, so the fallback is not tied to the two versions above.
    TNetworkMoreDlg dialog(network, 12);
    EXPECT_EQ(Find<QLabel>(dialog, "lbDataRateValue")->text(), " 1.0  Mbit/sec");
}

// OK in the dialog from the Options menu: the lists offer what the options now allow and
// keep the sensor's values; the tabs follow the options.
TEST(AdvancedOptions, OkFromTheMenuRefillsTheListsAndTabs) {
    SensorWindow sensor("wifi-password");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    auto* periods = Find<QComboBox>(window, "cbTransmitPeriod");
    const QString shown = periods->currentText();
    // ASSERT that 30 s is not yet offered, so its appearance after OK comes from the new options.
    ASSERT_EQ(periods->findText("30 sec"), -1);
    auto* tabs = Find<QTabWidget>(window, "pcSetup");
    // Reports whether pcSetup shows the tab that holds the named page.
    const auto tabShown = [&](const char* tab) {
        return tabs->isTabVisible(tabs->indexOf(Find<QWidget>(window, tab)));
    };
    EXPECT_FALSE(tabShown("tsPassword"));

    // Registered before the menu action that opens the dialog; the handler turns on extended
    // transmit periods and the password option.
    WhenDialogOpens([](QDialog& dialog) {
        Find<QCheckBox>(dialog, "cbExtendedTransmitPeriod")->setChecked(true);
        Find<QCheckBox>(dialog, "cbPassword")->setChecked(true);
    });
    Find<QAction>(window, "mnAdvancedOptions")->trigger();

    EXPECT_GE(periods->findText("30 sec"), 0);
    // The list gains 30 s and keeps the period the sensor's setup had selected.
    EXPECT_EQ(periods->currentText(), shown);
    EXPECT_TRUE(tabShown("tsPassword"));
    EXPECT_FALSE(tabShown("tsCCX"));
}

TEST(NetworkMore, MoreAfterARetrieveShowsWhatWasRead) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    auto* more = Find<QPushButton>(window, "btNetworkMore");
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    ASSERT_TRUE(more->isVisible());
    QString connectWindow;
    WhenDialogOpens([&](QDialog& dialog) {
        connectWindow = Find<QLabel>(dialog, "lbConnectWindowValue")->text();
    });
    more->click();
    // The expected text is built with the same format from the retrieved setup, so the test does
    // not depend on the scenario's number.
    EXPECT_EQ(connectWindow,
              QString::asprintf(" %3.1f  sec", window.Setup().Network.ConnectWindow));
}

TEST(ChannelDialog, ButtonsChooseChannelsWithinWhatIsAllowed) {
    struct Case {
        bool allow12And13;
        const char* button;
        int mask;
    } cases[] = {
        {false, "btEleven", 0x07FF},
        {false, "btCisco", 1057},
        {false, "btNone", 0},
        {false, "btALL", 0x1FFF & ~0x1800},  // disabled: the shown mask stays
        {true, "btALL", 0x1FFF},
        {true, "btEleven", 0x07FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The initial mask is all 13 bits (0x1FFF) when channels 12 and 13 are not allowed, and 0
        // when they are.
        TfrmAutoFind dialog(c.allow12And13 ? 0 : 0x1FFF, c.allow12And13);
        EXPECT_EQ(dialog.windowTitle(), "Select Auto Find Channels");
        EXPECT_EQ(Find<QWidget>(dialog, "cb12")->isEnabled(), c.allow12And13);
        EXPECT_EQ(Find<QWidget>(dialog, "btALL")->isEnabled(), c.allow12And13);
        // click does nothing on a disabled button. So for btALL without 12 and 13, the mask stays
        // the initial 0x1FFF with bits 11 and 12 cleared: 0x1FFF & ~0x1800 = 0x07FF.
        Find<QPushButton>(dialog, c.button)->click();
        // btCisco gives 1057, which is 0x421, bits 0, 5 and 10; btEleven gives the low 11 bits.
        EXPECT_EQ(dialog.Mask(), c.mask);
        EXPECT_EQ(UnnamedControls(dialog), QStringList());
    }
}

TEST(ChannelDialog, ChannelsButtonsOfTheNetworkAndCcxTabs) {
    SensorWindow sensor("wifi-ccx");
    sensor.WriteSettings("UseDisplayCCX=1\nEnableCCX=1\n");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    WhenDialogOpens([](QDialog& dialog) { Find<QPushButton>(dialog, "btCisco")->click(); });
    Find<QPushButton>(window, "btAutoFind")->click();
    // Choosing a channel set on the Network tab marks the setup Modified in status panel 2 and
    // enables sbSaveNetwork.
    EXPECT_EQ(window.StatusPanels().PanelText(2), "Modified");
    EXPECT_TRUE(Find<QWidget>(window, "sbSaveNetwork")->isEnabled());
    SetChecked(window, "cbCCXEnable", true);

    // An empty CCX selection is refused and the dialog comes again.
    WhenDialogOpens([](QDialog& dialog) {
        Find<QPushButton>(dialog, "btNone")->click();
        // The second handler is registered while the first dialog is open, so it is in place when
        // the dialog opens again after the refusal.
        WhenDialogOpens([](QDialog& again) { Find<QPushButton>(again, "btEleven")->click(); });
    });
    Find<QPushButton>(window, "btnSelectCCXChannelMask")->click();
    // The error appears once; the second choice is accepted and shown as a range.
    EXPECT_EQ(sensor.TakeBoxes(), QStringList({"Error: Must select a Channel(s)!"}));
    EXPECT_EQ(Find<QLabel>(window, "lbCCXChannelMask")->text(), "( 1 - 11 )");
}
