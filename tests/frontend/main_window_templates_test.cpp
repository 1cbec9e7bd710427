// Saved sensor and network setups in the main window against the virtual sensor: saving,
// choosing, recognising and deleting them, the compare view, and the companion programs.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

#include "frontend/status_bar.h"
#include "sensor_state.h"
#include "sensor_window.h"
#include "storage/ini_file.h"
#include "user_input.h"

namespace {

void TypeName(TfrmMain& window, const char* list, const QString& name) {
    // Focus, select-all and Backspace clear the combo's edit field. keyClicks then types the name
    // one key at a time, so an empty name leaves the field empty.
    QLineEdit* edit = Find<QComboBox>(window, list)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, name);
}

void SaveSensorSetup(TfrmMain& window, const QString& name) {
    TypeName(window, "cbTemplate", name);
    // Saving reads the name from the cbTemplate edit field, so TypeName must run first.
    Find<QToolButton>(window, "sbSaveSettings")->click();
}

QStringList MenuItems(TfrmMain& window, const char* menu) {
    QStringList captions;
    // Captions are returned as the menu holds them, with any ampersand doubled.
    for (QAction* item : Find<QMenu>(window, menu)->actions()) {
        captions << item->text();
    }
    return captions;
}

QStringList ListItems(TfrmMain& window, const char* list) {
    QStringList items;
    QComboBox* box = Find<QComboBox>(window, list);
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// Triggers only the first item whose caption matches. ADD_FAILURE lets the test go on when there
// is no match.
void TriggerMenuItem(TfrmMain& window, const char* menu, const QString& caption) {
    for (QAction* item : Find<QMenu>(window, menu)->actions()) {
        if (item->text() == caption) {
            item->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no item " << caption.toStdString() << " in " << menu;
}

std::string SettingsFile(SensorWindow& sensor) {
    // The file that the saved setups are written into.
    return sensor.Fixture.SetupFolder() + "/QuorvaneCfg.INI";
}

}  // namespace

// A setup saved from a sensor and chosen again over edited pages puts back exactly what the
// sensor holds: an Update of it changes nothing there.
TEST(MainWindowTemplates, SavedAndChosenAgainWritesBackWhatWasRead) {
    struct Case {
        const char* scenario;
        const char* radioItem;
    } cases[] = {
        {"wifi-temperature", "mnRadioWifi"},
        {"wifi-counter", "mnRadioWifi"},
        {"wifi-static", "mnRadioWifi"},
        {"wifi-extended-single-fa", "mnRadioWifi"},
        {"wifi-extended-dual-fb", "mnRadioWifi"},
        {"digi-xsc", "mnRadioDigi900"},
        {"wifi-beacon", nullptr},
        {"wifi-analog", "mnRadioWifi"},
        {"wifi-dual-analog-b", "mnRadioWifi"},
        {"wifi-directional-counter", "mnRadioWifi"},
    };
    // Each scenario runs on its own SensorWindow. A null radioItem, as for wifi-beacon, keeps the
    // radio type the window starts with and skips the transmit-period edit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        TfrmMain& window = sensor.Show();
        if (c.radioItem != nullptr) {
            window.findChild<QAction*>(c.radioItem)->trigger();
        }
        // The sensor's values are taken before the Retrieve, so the last check compares the sensor
        // with itself after the Update.
        const TValues before = SetupValues(sensor.State());
        sensor.Press("btRetrieve");
        sensor.TakeBoxes();

        SaveSensorSetup(window, "As found");
        EXPECT_EQ(sensor.TakeBoxes(), QStringList());
        // Right after saving, the pages match a saved setup: panel 2 is blank and the save button
        // is disabled.
        EXPECT_EQ(window.StatusPanels().PanelText(2), "");
        EXPECT_FALSE(Find<QToolButton>(window, "sbSaveSettings")->isEnabled());
        // Edits over the pages, then the saved setup chosen again.
        if (c.radioItem != nullptr) {
            PickText(window, "cbTransmitPeriod", "30 min.");
        }
        PickText(window, "cbTemplate", "As found");
        EXPECT_EQ(window.StatusPanels().PanelText(2), "");

        sensor.Press("btUpdate");
        const QStringList boxes = sensor.TakeBoxes();
        // Two boxes are expected. Only the second one is checked, for the Configured message.
        EXPECT_TRUE(boxes.size() == 2 && boxes[1].startsWith("Information: Configured!"))
            << boxes.join(" | ").toStdString();
        // Changes returns an empty string when no value differs between the two snapshots.
        EXPECT_EQ(Changes(before, SetupValues(sensor.State())), "");
    }
}

TEST(MainWindowTemplates, SavingListingAndRecognising) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    // No setup has been saved yet, so the retrieved pages match none of them and panel 2 reads
    // Modified.
    EXPECT_EQ(window.StatusPanels().PanelText(2), "Modified");

    // Names that cannot be saved are refused before anything is written.
    const struct {
        const char* name;
        const char* box;
    } refused[] = {
        {"", "Warning: Must specify a name for the setup."},
        {"   ", "Warning: Must specify a name for the setup."},
        {"North [2]", "Warning: Setup name: A name cannot contain a line break, \"[\" or \"]\"."},
        {"Settings",
         "Warning: Setup name: \"Settings\" is the name of the program's own settings."},
    };
    for (const auto& r : refused) {
        SaveSensorSetup(window, r.name);
        EXPECT_EQ(sensor.TakeBoxes(), QStringList{r.box}) << r.name;
        // A refused name leaves the Setup tab current so the name can be corrected.
        EXPECT_EQ(window.findChild<QTabWidget*>("pcMain")->currentWidget()->objectName(),
                  "tbSetup");
    }
    EXPECT_TRUE(ListItems(window, "cbTemplate").isEmpty());

    // Leading and trailing spaces are trimmed. The second save therefore hits the same name, and
    // the list holds one entry.
    SaveSensorSetup(window, "  Freezers & chillers ");
    SaveSensorSetup(window, "Freezers & chillers");
    EXPECT_EQ(ListItems(window, "cbTemplate"), QStringList{"Freezers & chillers"});
    // The menu shows the ampersand doubled because a single one in an action's text marks a
    // shortcut letter.
    EXPECT_EQ(MenuItems(window, "FileDeleteItem"), QStringList{"Freezers && chillers"});
    TIniFile file(SettingsFile(sensor));
    ASSERT_TRUE(file.Load());
    // LastTemplate0 records the setup used last, which the next start selects.
    EXPECT_EQ(file.ReadString("Settings", "LastTemplate0", ""), "Freezers & chillers");
    // The transmit period is stored in seconds. 300 here is the value read from the sensor, while
    // 30 min. shows as 1800 in the compare view.
    EXPECT_EQ(file.ReadInteger("Freezers & chillers", "TransmitPeriod", 0), 300);

    // An edit makes the pages differ from every saved setup; a Retrieve finds the setup again.
    PickText(window, "cbTransmitPeriod", "30 min.");
    EXPECT_EQ(window.StatusPanels().PanelText(2), "Modified");
    SaveSensorSetup(window, "Half-hourly");
    // The Retrieve reads the 300-second sensor and selects the setup that matches it, not the one
    // saved last.
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    EXPECT_EQ(Find<QComboBox>(window, "cbTemplate")->currentText(), "Freezers & chillers");
    EXPECT_EQ(window.StatusPanels().PanelText(2), "");
    // With the pages equal to a saved setup, File > Save has nothing to save.
    EXPECT_FALSE(window.findChild<QAction*>("mnFileSaveItem")->isEnabled());

    // Choosing the other setup shows its values.
    PickText(window, "cbTemplate", "Half-hourly");
    EXPECT_EQ(Find<QComboBox>(window, "cbTransmitPeriod")->currentText(), "30 min.");
    EXPECT_EQ(window.StatusPanels().PanelText(2), "");

    // The next start lists the setups and shows the last one used.
    sensor.Fixture.Destroy();
    TfrmMain& again = sensor.Show();
    EXPECT_EQ(ListItems(again, "cbTemplate"), QStringList({"Freezers & chillers", "Half-hourly"}));
    EXPECT_EQ(Find<QComboBox>(again, "cbTemplate")->currentText(), "Half-hourly");
    EXPECT_EQ(Find<QComboBox>(again, "cbTransmitPeriod")->currentText(), "30 min.");
}

TEST(MainWindowTemplates, DeletingSetups) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    SaveSensorSetup(window, "Spare");
    SaveSensorSetup(window, "In use");

    // The answer is set to no, so the first delete is declined and both setups stay.
    sensor.Fixture.Messages.QuestionAnswer = false;
    TriggerMenuItem(window, "FileDeleteItem", "Spare");
    EXPECT_EQ(sensor.TakeBoxes(), QStringList{"Question: Delete \"Spare\""});
    EXPECT_EQ(ListItems(window, "cbTemplate"), QStringList({"Spare", "In use"}));

    sensor.Fixture.Messages.QuestionAnswer = true;
    TriggerMenuItem(window, "FileDeleteItem", "Spare");
    EXPECT_EQ(ListItems(window, "cbTemplate"), QStringList{"In use"});
    EXPECT_EQ(MenuItems(window, "FileDeleteItem"), QStringList{"In use"});

    TriggerMenuItem(window, "FileDeleteItem", "In use");
    // The first question is listed again because the accepted delete asked it after the earlier
    // TakeBoxes. Deleting the setup in use asks the second question.
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList({"Question: Delete \"Spare\"",
                           "Question: \"In use\" is in use.  Delete anyways?"}));
    // The setup in use went with its pages.
    EXPECT_EQ(Find<QComboBox>(window, "cbTransmitPeriod")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>(window, "cbTemplate")->currentText(), "");
    // With no setups left, the Delete menu is disabled.
    EXPECT_FALSE(Find<QMenu>(window, "FileDeleteItem")->isEnabled());
    TIniFile file(SettingsFile(sensor));
    ASSERT_TRUE(file.Load());
    // Both setups' sections are gone from the settings file too.
    EXPECT_FALSE(file.SectionExists("Spare"));
    EXPECT_FALSE(file.SectionExists("In use"));
}

TEST(MainWindowTemplates, NetworkSetups) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    QToolButton* save = window.findChild<QToolButton*>("sbSaveNetwork");
    TypeName(window, "cbNetworkTemplate", "");
    save->click();
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList{"Warning: Must specify a name for the network setup."});
    // A refused empty name leaves the Network tab current.
    EXPECT_EQ(window.findChild<QTabWidget*>("pcSetup")->currentWidget()->objectName(), "tsNetwork");

    TypeName(window, "cbNetworkTemplate", "Plant floor");
    save->click();
    EXPECT_EQ(sensor.TakeBoxes(), QStringList());
    // Right after saving, the network pages match the saved setup, so the save button is disabled.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(MenuItems(window, "mnDeleteNetworkSetup"), QStringList{"Plant floor"});

    // Another network typed in; choosing the saved one puts it back.
    Type(window, "edSSID", "Office");
    TypeName(window, "cbNetworkTemplate", "Office");
    save->click();
    PickText(window, "cbNetworkTemplate", "Plant floor");
    // Choosing Plant floor puts back the SSID that the Retrieve read, replacing the typed one.
    EXPECT_EQ(Find<QLineEdit>(window, "edSSID")->text(), "PlantFloor");
    EXPECT_EQ(window.StatusPanels().PanelText(2), "Modified");

    // A Retrieve recognises the network setup the sensor has.
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    // The Retrieve selects the network setup whose values the sensor holds.
    EXPECT_EQ(Find<QComboBox>(window, "cbNetworkTemplate")->currentText(), "Plant floor");
    EXPECT_FALSE(save->isEnabled());

    TriggerMenuItem(window, "mnDeleteNetworkSetup", "Plant floor");
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList{"Question: \"Plant floor\" is in use.  Delete anyways?"});
    // Deleting the setup in use asks the in-use question. Afterwards only Office is left and the
    // combo shows no name.
    EXPECT_EQ(ListItems(window, "cbNetworkTemplate"), QStringList{"Office"});
    EXPECT_EQ(Find<QComboBox>(window, "cbNetworkTemplate")->currentText(), "");
}

// What differs between the pages and the sensor as read, and a saved setup.
TEST(MainWindowTemplates, CompareView) {
    SensorWindow sensor("wifi-temperature");
    TfrmMain& window = sensor.Show();
    // With nothing retrieved and no setup saved, there is nothing to compare, and an information
    // box says so.
    window.findChild<QAction*>("mnCompareItem")->trigger();
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList{"Information: Retrieve the sensor's settings or save a setup first."});

    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    SaveSensorSetup(window, "As found");
    PickText(window, "cbTransmitPeriod", "30 min.");
    Type(window, "edSSID", "Office");
    Type(window, "edPhrase", "a new phrase");

    QStringList rows;
    QStringList savedRows;
    QString header;
    WhenDialogOpens([&](QDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>("twDifferences");
        auto* reference = dialog.findChild<QComboBox*>("cbReference");
        // Each row reads as name: page value | reference value, taken from columns 0, 1 and 2.
        const auto read = [table] {
            QStringList lines;
            for (int row = 0; row < table->rowCount(); ++row) {
                lines << table->item(row, 0)->text() + ": " + table->item(row, 1)->text() + " | " +
                             table->item(row, 2)->text();
            }
            return lines;
        };
        header = table->horizontalHeaderItem(2)->text();
        rows = read();
        // Reference index 1 compares against the saved setup. It was saved straight after the
        // Retrieve, so the rows are the same as for the sensor.
        reference->setCurrentIndex(1);
        savedRows = read();
    });
    window.findChild<QAction*>("mnCompareItem")->trigger();
    EXPECT_EQ(header, "Sensor (last Retrieve)");
    const QStringList expected = {"Network.SSID: Office | PlantFloor",
                                  "Network.Phrase: ******** | ********",
                                  "TransmitPeriod: 1800 | 300"};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(savedRows, expected);
}

TEST(MainWindowTemplates, CompanionPrograms) {
    SensorWindow sensor("digi-xsc");
    TfrmMain& window = sensor.Show();
    window.findChild<QAction*>("mnRadioDigi900")->trigger();
    auto* tabs = window.findChild<QTabWidget*>("pcSetup");
    tabs->setCurrentWidget(window.findChild<QWidget*>("tsRadio"));
    auto* button = window.findChild<QPushButton*>("btRadioCfgUtility");
    // When XCTU is not found, the button offers a download and opens an https address.
    EXPECT_EQ(button->text(), "Download Digi XCTU Software");
    button->click();
    ASSERT_EQ(sensor.Fixture.OpenedUrls.size(), 1);
    EXPECT_TRUE(sensor.Fixture.OpenedUrls[0].startsWith("https://"));

    // Installed: the cable is handed over and found again afterwards.
    sensor.Fixture.Destroy();
    // FindXctu now reports /bin/true, so the button offers to start the utility instead.
    sensor.Fixture.Desktop.FindXctu = [] { return std::string("/bin/true"); };
    bool connectedWhileRunning = true;
    QString panelWhileRunning;
    // The hook records the connection state and panel 0 while the program runs. It returns -1 for
    // /bin/true, which the window reports as a failure to execute.
    sensor.Fixture.Desktop.RunProgram = [&](const std::string& path) {
        connectedWhileRunning = sensor.Window().Connected();
        panelWhileRunning = sensor.Window().StatusPanels().PanelText(0);
        return path == "/bin/true" ? -1 : 0;
    };
    TfrmMain& again = sensor.Show();
    again.findChild<QAction*>("mnRadioDigi900")->trigger();
    again.findChild<QTabWidget*>("pcSetup")->setCurrentWidget(again.findChild<QWidget*>("tsRadio"));
    QPushButton* start = again.findChild<QPushButton*>("btRadioCfgUtility");
    EXPECT_EQ(start->text(), "Radio Configuration Utility (XCTU)");
    start->click();
    // The cable was released for the utility, and panel 0 said so while it ran.
    EXPECT_FALSE(connectedWhileRunning);
    EXPECT_EQ(panelWhileRunning, "Freed USB Port");
    EXPECT_EQ(sensor.TakeBoxes(), QStringList{"Error: Failed to execute /bin/true!"});
    EXPECT_EQ(start->text(), "Radio Configuration Utility (XCTU)");
    // After the utility returns, the window finds the cable again.
    EXPECT_TRUE(WaitFor([&] { return again.Connected(); }));
}

// Cleared pages, at start-up and after File > New, hold the program's default channels and
// destination port: an Update of them never tells the radio to search no channel.
TEST(MainWindowTemplates, ClearedPagesHoldTheDefaultChannelsAndPort) {
    SensorWindow sensor("wifi-temperature");
    // The settings give the default channel mask and destination port that cleared pages must
    // show.
    sensor.WriteSettings("QuickHelp=0\nChannelMask=1,6,11\nDefaultPort=7001\n");
    TfrmMain& window = sensor.Show();
    const auto expectDefaults = [&](const char* when) {
        EXPECT_EQ(Find<QComboBox>(window, "cbChannel")->currentText(), "Auto Find") << when;
        EXPECT_EQ(Find<QLabel>(window, "lbChannelMask")->text(), "( 1,6,11 )") << when;
        EXPECT_EQ(Find<QLineEdit>(window, "edDestPort")->text(), "7001") << when;
        EXPECT_EQ(Find<QLabel>(window, "lbCCXChannelMask")->text(), "( 1,6,11 )") << when;
    };
    expectDefaults("at start-up");
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    // The Retrieve replaced the default port, so the File > New check proves the defaults were put
    // back and not simply left in place.
    ASSERT_NE(Find<QLineEdit>(window, "edDestPort")->text(), "7001");
    Find<QAction>(window, "FileNewItem")->trigger();
    expectDefaults("after File > New");
}

// A saved setup keeps its device kind when the window closes after the cable was lost, so it
// stays in its own list.
TEST(MainWindowTemplates, ClosingAfterTheCableWentKeepsTheSetupsDeviceKind) {
    SensorWindow sensor("wifi-counter");
    sensor.WriteSettings("QuickHelp=0\n");
    TfrmMain& window = sensor.Show();
    ASSERT_EQ(window.DeviceKind(), TDeviceType::Counter);
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
    SaveSensorSetup(window, "Dock counters");
    // The cable is pulled before the window closes, and the test waits until the window has
    // noticed.
    sensor.PullCable();
    ASSERT_TRUE(WaitFor([&] { return !window.Connected(); }));
    sensor.Fixture.Destroy();

    TIniFile file(SettingsFile(sensor));
    ASSERT_TRUE(file.Load());
    // The saved setup still records the counter device type after closing without a cable.
    EXPECT_EQ(file.ReadInteger("Dock counters", "DeviceType", -1),
              static_cast<int>(TDeviceType::Counter));
}
