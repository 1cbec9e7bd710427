// Status, Info and Find Networks from the main window against the virtual sensor: moving to
// the Status or Info page asks the sensor, the results fill the pages, and a network chosen
// from a scan fills the Network tab.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

#include "core/temp_folder.h"
#include "frontend/status_bar.h"
#include "sensor_window.h"
#include "user_input.h"

namespace {

// Moves to a main page as a click on its tab does and waits until its query has ended.
void ShowPage(SensorWindow& sensor, const char* page) {
    // Setting the tab widget's current page in code raises the same page change that a tab click
    // does, so the window starts the page's query the same way.
    TfrmMain& window = sensor.Window();
    Find<QTabWidget>(window, "pcMain")->setCurrentWidget(Find<QWidget>(window, page));
    // The wait polls OperationRunning for up to 120000 ms. The page name is added to the failure
    // message, so a query that never ends says which page it was on.
    EXPECT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 120000)) << page;
}

// Returns the caption of the label that has this object name in the window.
QString Text(TfrmMain& window, const char* label) {
    return Find<QLabel>(window, label)->text();
}

}  // namespace

// Each case builds its own SensorWindow, so nothing from the Wi-Fi run carries into the Digi run.
TEST(MainWindowQueries, MovingToStatusAsksTheSensor) {
    struct Case {
        const char* scenario;
        const char* radioItem;
        bool networkGroups;
    } cases[] = {{"wifi-temperature", "mnRadioWifi", true}, {"digi-xsc", "mnRadioDigi900", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = sensor.Show();
        // Triggering the radio menu item first matches the window's radio type to the scenario, so
        // the Status query reaches the sensor on the radio it has.
        Find<QAction>(window, c.radioItem)->trigger();
        ShowPage(sensor, "tbStatus");
        // An empty list means the query raised no message box and no beep.
        EXPECT_EQ(sensor.TakeBoxes(), QStringList());
        EXPECT_EQ(Find<QTabWidget>(window, "pcMain")->currentWidget()->objectName(), "tbStatus");
        EXPECT_FALSE(Text(window, "lbsBattLife").isEmpty());
        // isHidden reads the widget's own hidden flag, so the check does not depend on whether its
        // parents are showing.
        EXPECT_EQ(!Find<QWidget>(window, "gbStatusIPSettings")->isHidden(), c.networkGroups);
        EXPECT_EQ(!Find<QWidget>(window, "btStatusReboot")->isHidden(), c.networkGroups);
        if (c.networkGroups) {
            EXPECT_FALSE(Text(window, "lbsIP").isEmpty());
            EXPECT_FALSE(Text(window, "lbsConnection").isEmpty());
        }
        EXPECT_TRUE(Find<QWidget>(window, "btStatusGet")->isEnabled());
        // Once the query has ended, status panel 1 is expected to be blank and the idle timer
        // active.
        EXPECT_EQ(window.StatusPanels().PanelText(1), "");
        EXPECT_TRUE(window.IdleTimer().isActive());
    }
}

TEST(MainWindowQueries, MovingToInfoReadsVersionsAndSerialNumber) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    ShowPage(sensor, "tbInfo");
    EXPECT_EQ(sensor.TakeBoxes(), QStringList());
    // The serial number and version are shown in QLineEdits rather than labels, so they are read
    // directly instead of through Text.
    EXPECT_FALSE(Find<QLineEdit>(window, "lbsSensorSerialNo")->text().isEmpty());
    EXPECT_FALSE(Find<QLineEdit>(window, "lbiVersion")->text().isEmpty());
    EXPECT_TRUE(Find<QWidget>(window, "btInfoGet")->isEnabled());
}

TEST(MainWindowQueries, ANetworkChosenFromTheScanFillsTheNetworkTab) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    // The Retrieve fills the pages first. TakeBoxes then throws away its boxes, so later checks
    // see only what the scan raised.
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    QString chosen;
    // The handler is registered before the click that opens the scan dialog. It picks the last row
    // and keeps that row's first cell, trimmed.
    WhenDialogOpens([&](QDialog& dialog) {
        auto* grid = Find<QTableWidget>(dialog, "sgNetworks");
        // An ASSERT inside the lambda returns only from the lambda. chosen then stays empty, and
        // the assertion after the click catches that.
        ASSERT_GT(grid->rowCount(), 0);
        // Choosing the last row means that a window which took row 0 no matter what would fail
        // whenever the scan lists more than one network.
        grid->selectRow(grid->rowCount() - 1);
        chosen = grid->item(grid->rowCount() - 1, 0)->text().trimmed();
    });
    Find<QPushButton>(window, "btSSIDGet")->click();
    ASSERT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 120000));
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(Find<QLineEdit>(window, "edSSID")->text(), chosen);
    // A network taken from the scan sets the channel back to Auto Find, and panel 2 marks the
    // pages as differing from what was read.
    EXPECT_EQ(Find<QComboBox>(window, "cbChannel")->currentText(), "Auto Find");
    EXPECT_EQ(window.StatusPanels().PanelText(2), "Modified");
    EXPECT_TRUE(Find<QWidget>(window, "btSSIDGet")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(window, "btRetrieve")->isEnabled());
}

TEST(MainWindowQueries, AScanWithoutNetworksChangesNothing) {
    SensorWindow sensor("wifi-no-networks");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    // The SSID is kept from before the scan so the test can show that an empty scan leaves it as
    // it was.
    const QString ssid = Find<QLineEdit>(window, "edSSID")->text();
    Find<QPushButton>(window, "btSSIDGet")->click();
    ASSERT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 120000));
    EXPECT_EQ(sensor.TakeBoxes(), QStringList({"Information: No Networks Found!"}));
    EXPECT_EQ(Find<QLineEdit>(window, "edSSID")->text(), ssid);
}

// A bare WindowFixture has no sensor or programmer plugged in. Each Get click adds one error box,
// so two identical entries are expected, in click order.
TEST(MainWindowQueries, WithoutADeviceGetSaysSo) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Show();
    Find<QPushButton>(window, "btStatusGet")->click();
    Find<QPushButton>(window, "btInfoGet")->click();
    EXPECT_EQ(fixture.Messages.Shown,
              QStringList({"Error: No USB Programmer or device connected!",
                           "Error: No USB Programmer or device connected!"}));
}

// Every operation leaves its record in the parameter report, the Update's before its script
// ran, and no secret of the sensor.
TEST(MainWindowQueries, EveryOperationLeavesItsRecordInTheReport) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.Press("btUpdate");
    ShowPage(sensor, "tbStatus");
    ShowPage(sensor, "tbInfo");
    const QString report = QString::fromStdString(
        TempFolder::Read(sensor.Fixture.DataFolder() + "/SensorParameters.txt"));
    // The report uses CRLF line ends. Empty pieces are dropped, so a trailing line break adds no
    // line.
    QStringList lines = report.split("\r\n", Qt::SkipEmptyParts);
    // Six lines are the brace, the SensorParameters line and one record for each of the four
    // operations.
    ASSERT_EQ(lines.size(), 6) << report.toStdString();
    EXPECT_EQ(lines[0], "{");
    EXPECT_EQ(lines[1], "\"SensorParameters\": 0");
    const char* const operations[] = {"Retrieve", "Update", "Status", "Info"};
    for (int i = 0; i < 4; ++i) {
        // Each record starts with a comma, a quote, the operation name and " - ". The order
        // Retrieve, Update, Status, Info must match the order in which they ran.
        EXPECT_TRUE(lines[i + 2].startsWith(QString(",\"%1 - ").arg(operations[i])))
            << lines[i + 2].toStdString();
    }
    // The phrase comes from the sensor's saved Wi-Fi state. It is asserted non-empty first, so the
    // check below that it is absent has something to look for.
    const QString phrase =
        sensor.State()["wifi"].toObject()["saved"].toObject()["wlan.phrase"].toString();
    ASSERT_FALSE(phrase.isEmpty());
    EXPECT_FALSE(report.contains(phrase));
    EXPECT_EQ(window.StatusPanels().PanelText(1), "");
}

// A report that cannot be written (here a link planted where it belongs) loses no result: the
// Retrieve and the Update end as they did, and a warning after each says what the history
// misses, the Update's that the sensor was configured.
TEST(MainWindowQueries, ARecordThatCannotBeWrittenIsSaid) {
    SensorWindow sensor("wifi-temperature");
    sensor.Show();
    const std::string report = sensor.Fixture.DataFolder() + "/SensorParameters.txt";
    const std::string victim = sensor.Fixture.DataFolder() + "/victim.txt";
    // The data folder must exist before a symbolic link can be created inside it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(sensor.Fixture.DataFolder())));
    // The report path becomes a link to victim.txt, a file that does not exist yet.
    ASSERT_EQ(::symlink(victim.c_str(), report.c_str()), 0);
    sensor.Press("btRetrieve");
    // The same refusal text ends both warnings.
    const QString refused =
        "Cannot write " + QString::fromStdString(report) + ": it is a symbolic link";
    // Each operation still reports success with its default beep first. Only after that come the
    // warning beep and the warning about the history.
    EXPECT_EQ(
        sensor.TakeBoxes(),
        QStringList({"Beep: default", "Information: Sensor Parameters Retrieved!", "Beep: warning",
                     "Warning: This Retrieve is missing from the history: " + refused}));
    sensor.Press("btUpdate");
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList({"Beep: default", "Information: Configured!", "Beep: warning",
                           "Warning: This Update is missing from the history (the sensor was "
                           "configured): " +
                               refused}));
    // victim.txt is still absent, so the refused write did not go through the link.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(victim)));
}
