// The Available Networks dialog and the Status and Info pages, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <fstream>

#include "accessibility.h"
#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "frontend/dialogs/wifi_networks_dialog.h"
#include "frontend/help_pages.h"
#include "frontend/pages/info_page.h"
#include "frontend/pages/status_page.h"
#include "model/radio_type.h"
#include "operations/query_operations.h"
#include "operations/task_runner.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"
#include "window_fixture.h"

namespace {

// A value marked as failed: its text colour is a red (one that reads on the theme's window).
bool ShownInRed(const QLabel& value) {
    // Only a six-digit lower-case hex colour is recognised; a colour written any other way counts
    // as not red. For example, #c62828 gives red 198, green 40 and blue 40; 198 is more than 80 on
    // both counts, so it is red. #808080 is not.
    const QRegularExpressionMatch colour =
        QRegularExpression("color: (#[0-9a-f]{6})").match(value.styleSheet());
    if (!colour.hasMatch()) {
        return false;
    }
    const QColor shown(colour.captured(1));
    return shown.red() > 2 * shown.green() && shown.red() > 2 * shown.blue();
}

// A name that is not found is recorded as a non-fatal failure, and the test goes on with the
// nullptr that is returned.
template <typename T>
T* Control(const QWidget& parent, const char* name) {
    T* control = parent.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Texts are taken in row order, so comparing the lists checks the sort order as well as the
// content.
QStringList Column(const QTableWidget& grid, int column) {
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row) {
        texts << grid.item(row, column)->text();
    }
    return texts;
}

// A scan of firmware 6 (security as text): one access point reported twice in a row and heard
// again later, stronger; one name on two access points; a hidden network and a WPA network.
const std::vector<std::string> kOldScan = {
    "SCAN:Found 6",
    "  6 00:1a:2b:3c:4d:5e  -70  dBm WPA2 (PlantFloor)",
    "  6 00:1a:2b:3c:4d:5e  -70  dBm WPA2 (PlantFloor)",
    " 11 00:1a:2b:3c:4d:66  -75  dBm WPA2 (PlantFloor)",
    "  6 00:1a:2b:3c:4d:5e  -45  dBm WPA2 (PlantFloor)",
    "  9 00:1a:2b:3c:4d:72  -83  dBm WPA2 ()",
    " 11 00:1a:2b:3c:4d:62  -66  dBm WPA (Warehouse)",
};

// Firmware 10 and newer: comma-separated rows with security codes.
const std::vector<std::string> kNewScan = {
    "SCAN:Found 3",
    "01,06,-48,04,1104,28,00,00:1a:2b:3c:4d:5e,  PlantFloor",
    "02,04,-62,03,1104,28,00,00:1a:2b:3c:4d:74,Mixed Mode",
    "03,01,-58,08,1104,28,00,00:1a:2b:3c:4d:76,CorpNet",
    "END:",
};

// ChosenNetwork reads the selected row, so this is how the tests make a choice as a user would.
void SelectRow(QWidget& dialog, int row) {
    Control<QTableWidget>(dialog, "sgNetworks")->selectRow(row);
}

}  // namespace

TEST(WiFiNetworksDialog, ListsTheFilteredNetworksOrAll) {
    TRecordedMessages messages;
    // Version 6 makes the dialog parse kOldScan's text rows.
    TWiFiNetworksDlg dialog(6, kOldScan, messages);
    EXPECT_EQ(dialog.windowTitle(), "Available Networks");
    const QTableWidget& grid = *Control<QTableWidget>(dialog, "sgNetworks");
    QStringList titles;
    for (int c = 0; c < grid.columnCount(); ++c) {
        titles << grid.horizontalHeaderItem(c)->text();
    }
    EXPECT_EQ(titles, (QStringList{"SSID", "MAC", "CHANNEL", "SECURITY", "RSSI (dBm)"}));
    // The classic widths, or wider for the desktop's font.
    EXPECT_GE(grid.columnWidth(0), 135);
    EXPECT_GE(grid.columnWidth(4), 76);
    EXPECT_GE(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    // Repeats dropped, the strongest reading kept, access points by address, highest first.
    EXPECT_EQ(Column(grid, 1), (QStringList{"00:1A:2B:3C:4D:72", "00:1A:2B:3C:4D:66",
                                            "00:1A:2B:3C:4D:62", "00:1A:2B:3C:4D:5E"}));
    // 00:1a:2b:3c:4d:5e appears three times in the scan, at -70, -70 and -45; only one row stays,
    // showing -45. Rows run by address from highest to lowest (72, 66, 62, 5E), and addresses are
    // shown in upper case.
    EXPECT_EQ(Column(grid, 4), (QStringList{"-83", "-75", "-66", "-45"}));
    // The hidden network keeps a row with an empty name. PlantFloor appears twice because it is on
    // two addresses.
    EXPECT_EQ(Column(grid, 0), (QStringList{"", "PlantFloor", "Warehouse", "PlantFloor"}));

    auto* showAll = Control<QCheckBox>(dialog, "cbShowAll");
    EXPECT_FALSE(showAll->isHidden());
    EXPECT_FALSE(Control<QWidget>(dialog, "lbNetDisconnect1")->isHidden());
    showAll->setChecked(true);
    EXPECT_EQ(grid.rowCount(), 6);
    // Show all lists all six raw rows in scan order, repeats included, with no merging.
    EXPECT_EQ(Column(grid, 4), (QStringList{"-70", "-70", "-75", "-45", "-83", "-66"}));
    showAll->setChecked(false);
    // Unchecking brings back the four-row filtered list.
    EXPECT_EQ(grid.rowCount(), 4);
}

TEST(WiFiNetworksDialog, NewerRadiosCountTheNetworks) {
    TRecordedMessages messages;
    TWiFiNetworksDlg dialog(14, kNewScan, messages);
    EXPECT_TRUE(Control<QWidget>(dialog, "cbShowAll")->isHidden());
    EXPECT_TRUE(Control<QWidget>(dialog, "lbNetDisconnect1")->isHidden());
    // Here 3 is both the header's count and the number of rows, so this check cannot tell which of
    // the two the label uses.
    EXPECT_EQ(Control<QLabel>(dialog, "lbNetDisconnect2")->text(), "No of SSIDs: 3");

    // Version 9 with no lines shows the reconnect advice in place of a count, and HasNetworks
    // reports false.
    TWiFiNetworksDlg nine(9, {}, messages);
    EXPECT_EQ(Control<QLabel>(nine, "lbNetDisconnect2")->text(),
              "To reconnect either power cycle or restart device.");
    EXPECT_FALSE(nine.HasNetworks());
}

TEST(WiFiNetworksDialog, ChoiceGivesNameChannelAndSecurity) {
    struct Case {
        int v;
        const std::vector<std::string>* lines;
        int row;
        std::string ssid;
        int channel;
        TAuthenType type;
    };
    // Row numbers refer to the sorted display. For version 6, row 2 is :62 (Warehouse, channel 11)
    // and row 0 is :72 (the hidden network, channel 9). For kNewScan, rows 0, 1 and 2 are :76, :74
    // and :5E.
    const std::vector<Case> cases = {
        {6, &kOldScan, 2, "Warehouse", 11, atWPAPSK},
        {6, &kOldScan, 0, "", 9, atWPA2PSK},
        {10, &kNewScan, 2, "  PlantFloor", 6, atWPA2PSK},  // firmware 10 keeps the blanks
        {14, &kNewScan, 2, "PlantFloor", 6, atWPA2PSK},
        {14, &kNewScan, 1, "Mixed Mode", 4, atWPA2PSK},
        {14, &kNewScan, 0, "CorpNet", 1, atWPA2Enterprise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " row " + std::to_string(c.row));
        TRecordedMessages messages;
        TWiFiNetworksDlg dialog(c.v, *c.lines, messages);
        // No row is selected when the dialog opens, so there is no choice until SelectRow.
        EXPECT_FALSE(dialog.ChosenNetwork().has_value());
        SelectRow(dialog, c.row);
        const std::optional<TNetworkChoice> choice = dialog.ChosenNetwork();
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->SSID, c.ssid);
        EXPECT_EQ(choice->Channel, c.channel);
        EXPECT_EQ(choice->AuthenType, c.type);
    }
}

TEST(WiFiNetworksDialog, WpaIsRefusedOnRadiosThatCannotJoinIt) {
    TRecordedMessages messages;
    TWiFiNetworksDlg dialog(6, kOldScan, messages);
    // The dialog is shown so that isVisible can tell whether OK closed it.
    dialog.show();
    SelectRow(dialog, 2);  // Warehouse, WPA
    Control<QPushButton>(dialog, "OKBtn")->click();
    // TRecordedMessages records the beep and the warning as text, and nothing is shown on screen.
    EXPECT_EQ(messages.Shown,
              (QStringList{"Beep: default", "Warning: WPA is not supported by this sensor!"}));
    // After the refusal the dialog stays open. Row 1 (:66, PlantFloor, WPA2) is then accepted and
    // closes it.
    EXPECT_TRUE(dialog.isVisible());
    SelectRow(dialog, 1);
    Control<QPushButton>(dialog, "OKBtn")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(WiFiNetworksDialog, ShowNetworksDialogRunsModally) {
    TRecordedMessages messages;
    // An empty scan gives no dialog, an information message and an empty result.
    EXPECT_FALSE(ShowNetworksDialog(nullptr, 14, {"SCAN:Found 0"}, 229, messages, nullptr));
    EXPECT_EQ(messages.Shown, QStringList{"Information: No Networks Found!"});

    // ShowNetworksDialog does not return until its modal dialog is closed. singleShot(0) queues
    // this lambda so it runs inside that dialog's event loop, where activeModalWidget is the
    // dialog. That is why answer must be called before each ShowNetworksDialog. A failing ASSERT
    // here only leaves the lambda.
    auto answer = [](bool ok, int row, bool* helpShown) {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<TWiFiNetworksDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            *helpShown = !Control<QWidget>(*dialog, "HelpBtn")->isHidden();
            SelectRow(*dialog, row);
            Control<QPushButton>(*dialog, ok ? "OKBtn" : "CancelBtn")->click();
        });
    };
    bool helpShown = false;
    answer(true, 1, &helpShown);
    // After sorting, row 1 is :74, Mixed Mode. With help context 229 the Help button is shown;
    // with 0 it is hidden.
    const auto chosen = ShowNetworksDialog(nullptr, 14, kNewScan, 229, messages, nullptr);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->SSID, "Mixed Mode");
    EXPECT_TRUE(helpShown);
    answer(false, 1, &helpShown);
    // Cancel gives an empty result even though a row is selected.
    EXPECT_FALSE(ShowNetworksDialog(nullptr, 14, kNewScan, 0, messages, nullptr));
    EXPECT_FALSE(helpShown);
}

TEST(WiFiNetworksDialog, HelpOpensItsTopic) {
    TempFolder folder;
    std::ofstream(folder.File("topic-229.html")) << "<html></html>";
    QList<QUrl> opened;
    // The opener callback records each URL in place of opening a browser; returning true reports
    // that the open succeeded.
    const THelpPages help(QString::fromStdString(folder.Path()), [&](const QUrl& url) {
        opened << url;
        return true;
    });
    TRecordedMessages messages;
    TWiFiNetworksDlg dialog(14, kNewScan, messages);
    dialog.SetHelpContext(kFindNetworksHelpContext, &help);
    Control<QPushButton>(dialog, "HelpBtn")->click();
    ASSERT_EQ(opened.size(), 1);
    // Only a check that topic-229.html, written into the folder above, is the file that was
    // opened.
    EXPECT_TRUE(opened[0].toString().endsWith("topic-229.html"));
}

TEST(StatusPage, ShowsWifiStatusWithFailuresInRed) {
    TStatusPage page;
    auto* ip = Control<QLabel>(page, "lbsIP");
    auto* dns = Control<QLabel>(page, "lbsDNS");
    // Before any status is shown, the DNS and DHCP lease lines are disabled.
    EXPECT_FALSE(dns->isEnabled());
    EXPECT_FALSE(Control<QLabel>(page, "lbsDHCPLease")->isEnabled());

    TWifiStatusInfo s;
    s.DHCP = "failed";
    s.IP = "0.0.0.0";
    s.Connection = "Associated - not Connected";
    s.RSSI = "-70 dBm";
    s.Channel = "none";
    s.EstBattLife = "87.500%";
    s.EstBattExpired = "05/01/2027";
    TWifiStatusLines lines;
    // Only the DNS line is asked for, and the test checks that it becomes enabled.
    lines.DNS = true;
    page.ShowWifiStatus(s, lines);
    EXPECT_EQ(ip->text(), "0.0.0.0");
    EXPECT_EQ(Control<QLabel>(page, "lbsDHCP")->text(), "failed");
    // The DHCP "failed" value is shown in red, while the all-zero address is left in its normal
    // colour.
    EXPECT_TRUE(ShownInRed(*Control<QLabel>(page, "lbsDHCP")));
    EXPECT_FALSE(ShownInRed(*ip));
    EXPECT_EQ(Control<QLabel>(page, "lbsConnection")->text(), "Associated - not Connected");
    EXPECT_EQ(Control<QLabel>(page, "lbsSignalStrength")->text(), "-70 dBm");
    EXPECT_EQ(Control<QLabel>(page, "lbsBattLife")->text(), "87.500%");
    EXPECT_EQ(Control<QLabel>(page, "lbsBattDate")->text(), "05/01/2027");
    EXPECT_TRUE(dns->isEnabled());
    EXPECT_TRUE(Control<QLabel>(page, "lbStatusDNS")->isEnabled());

    // Clearing empties the values, takes away the red and disables the DNS line again.
    page.ClearStatus();
    EXPECT_EQ(Control<QLabel>(page, "lbsDHCP")->text(), "");
    EXPECT_FALSE(ShownInRed(*Control<QLabel>(page, "lbsDHCP")));
    EXPECT_FALSE(dns->isEnabled());

    TDigiStatusInfo digi;
    digi.EstBattLife = "na";
    digi.EstBattExpired = "na";
    // A Digi status fills the battery lines only; the IP value stays empty after the clear.
    page.ShowDigiStatus(digi);
    EXPECT_EQ(Control<QLabel>(page, "lbsBattLife")->text(), "na");
    EXPECT_EQ(ip->text(), "");
}

TEST(StatusPage, ButtonsAskForTheQueries) {
    TStatusPage page;
    int gets = 0;
    int restarts = 0;
    // The page only emits signals when its buttons are clicked; running the queries is left to
    // whoever connects to them.
    QObject::connect(&page, &TStatusPage::GetRequested, [&] { ++gets; });
    QObject::connect(&page, &TStatusPage::RestartRequested, [&] { ++restarts; });
    auto* get = Control<QPushButton>(page, "btStatusGet");
    auto* restart = Control<QPushButton>(page, "btStatusReboot");
    EXPECT_EQ(get->text(), "Get");
    EXPECT_EQ(restart->text(), "Restart");
    get->click();
    restart->click();
    EXPECT_EQ(gets, 1);
    EXPECT_EQ(restarts, 1);
    page.SetRestartShown(false);
    EXPECT_TRUE(restart->isHidden());
    page.SetButtonsEnabled(false);
    EXPECT_FALSE(get->isEnabled());
}

TEST(InfoPage, ShowsVersionsSerialProbeAndCalibration) {
    TInfoPage page;
    // With these flags the CCX line is shown, while the probe serial and the calibration box stay
    // hidden until ShowInfo asks for them.
    page.ClearInfo(true, true);
    EXPECT_FALSE(Control<QWidget>(page, "lbsCCXCodeVersion")->isHidden());
    EXPECT_TRUE(Control<QWidget>(page, "lbsBrandleSerialNo")->isHidden());
    EXPECT_TRUE(Control<QWidget>(page, "gbCalibration")->isHidden());

    TSensorInfoView v;
    v.RadioLinesEnabled = true;
    v.MAC = "00:06:66:2a:41:7c";
    v.RadioVersion = "4.41 Build r1057";
    v.SensorVersion = "v102 (FA0066AF)";
    v.SerialNumber = "C4B3A2E1";
    v.SerialHint = "Serial No Info>>  Mfg Date: 04/23/2013  Test Station: 4  Serial Number: 241";
    v.ProbeSerialShown = true;
    v.CalibrationShown = true;
    v.Info.CCXVersion = "1.05";
    v.Info.ProbeSerialNumber = "PRB10442";
    v.Info.CalibAt = "11/14/2023";
    // A non-ASCII name is given as UTF-8 bytes, and it must come out as the same text when read
    // back as UTF-8.
    v.Info.CalibBy = "J. Sm\xC3\xAFth";
    v.Info.NextCalibBy = "11/13/2024";
    page.ShowInfo(v);
    // These values are shown in QLineEdit fields, even though their names start with lb.
    auto text = [&](const char* name) { return Control<QLineEdit>(page, name)->text(); };
    EXPECT_EQ(text("lbsMAC"), "00:06:66:2a:41:7c");
    EXPECT_EQ(text("lbiVersion"), "4.41 Build r1057");
    EXPECT_EQ(text("lbiSensorVersion"), "v102 (FA0066AF)");
    EXPECT_EQ(text("lbsSensorSerialNo"), "C4B3A2E1");
    // The serial hint is shown as the tooltip of the serial value.
    EXPECT_EQ(Control<QWidget>(page, "lbsSensorSerialNo")->toolTip().toStdString(), v.SerialHint);
    EXPECT_EQ(text("lbsCCXCodeVersion"), "1.05");
    EXPECT_EQ(text("lbsBrandleSerialNo"), "PRB10442");
    EXPECT_FALSE(Control<QWidget>(page, "lbsBrandleSerialNo")->isHidden());
    EXPECT_FALSE(Control<QWidget>(page, "gbCalibration")->isHidden());
    EXPECT_EQ(text("lbsCalibratedBy"), QString::fromUtf8("J. Sm\xC3\xAFth"));
    EXPECT_EQ(text("lbsCalibrationDue"), "11/13/2024");

    // A Digi sensor: no radio lines, no CCX line.
    page.ClearInfo(false, false);
    EXPECT_TRUE(Control<QWidget>(page, "lbsCCXCodeVersion")->isHidden());
    // ClearInfo also removes the serial tooltip set by the earlier ShowInfo.
    EXPECT_EQ(Control<QWidget>(page, "lbsSensorSerialNo")->toolTip(), "");
    v.RadioLinesEnabled = false;
    v.MAC.clear();
    page.ShowInfo(v);
    // With radio lines off, both the MAC value and its caption are disabled.
    EXPECT_FALSE(Control<QWidget>(page, "lbsMAC")->isEnabled());
    EXPECT_FALSE(Control<QWidget>(page, "lbInfoMAC")->isEnabled());
}

TEST(QueryPagesAccessibility, EveryControlIsNamedByItsCaptionOrLabel) {
    TRecordedMessages messages;
    TWiFiNetworksDlg dialog(6, kOldScan, messages);
    TStatusPage status;
    TInfoPage info;
    int checked = 0;
    for (const QWidget* page : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&status),
                                static_cast<QWidget*>(&info)}) {
        // ExpectEveryControlNamed returns how many controls it checked. The total above 20 shows
        // that the three widgets were really searched.
        checked += ExpectEveryControlNamed(*page);
    }
    EXPECT_GT(checked, 20);
    // The grid takes its accessible name from the instruction label.
    EXPECT_EQ(AccessibleName(Control<QWidget>(dialog, "sgNetworks")),
              "To select network, select row and then click OK.");
}

// A scan of the virtual sensor, in virtual time, offered in the dialog: the choice names the
// network as the sensor's radio reported it.
TEST(WiFiNetworksDialog, ChoiceFromAScanOfTheVirtualSensor) {
    // Each version loads its own scenario, so the scan's text reaches the dialog in that
    // firmware's own format.
    for (const int v : {6, 9, 14}) {
        SCOPED_TRACE("version number " + std::to_string(v));
        VirtualClock clock(100000);
        // For this scope the virtual clock is installed as the clock in use, so waits during the
        // scan pass in virtual time.
        ScopedClock scoped(clock);
        TScenario scenario;
        ASSERT_EQ(LoadScenario("wifi-v" + std::to_string(v), scenario), "");
        TVirtualSensor sensor(scenario);
        TVirtualFtdiDriver driver;
        // The sensor is plugged in under its device type's serial number, which is what Open(0)
        // then finds.
        driver.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), &sensor);
        TMediaUSB media(driver);
        ASSERT_EQ(media.Open(0), 1);
        TCmdRespTask toolTask(media);
        std::unique_ptr<TModemTask> radio;
        // SelectRadioTask fills radio, and only then can toolTask be handed it; the scan below
        // needs both to be in place.
        SelectRadioTask(radio, rtWifi, media, {&toolTask});
        toolTask.SetRadioTask(radio.get());
        TQueryOperations queries(toolTask);
        TQueryRequest request;
        request.RadioType = rtWifi;
        queries.StartScan(request);
        // This drives the task until the scan has finished; only then does LastScan hold its
        // outcome.
        RunTaskToEnd(toolTask);
        const TScanOutcome& scan = queries.LastScan();
        ASSERT_TRUE(scan.Succeeded) << scan.Error;

        TRecordedMessages messages;
        TWiFiNetworksDlg dialog(scan.FirmwareVersion, scan.Lines, messages);
        const QTableWidget& grid = *Control<QTableWidget>(dialog, "sgNetworks");
        // The row is looked up by name, because its position depends on the sort.
        const int row = static_cast<int>(Column(grid, 0).indexOf("CorpNet"));
        ASSERT_GE(row, 0);
        SelectRow(dialog, row);
        const std::optional<TNetworkChoice> choice = dialog.ChosenNetwork();
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->SSID, "CorpNet");
        EXPECT_EQ(choice->Channel, 1);
        EXPECT_EQ(choice->AuthenType, atWPA2Enterprise);
        // The media is closed at the end of each pass, before the driver and sensor of that pass
        // are destroyed.
        media.Close();
    }
}
