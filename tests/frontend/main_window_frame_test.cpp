// The main window's frame and start-up: pages, tabs, menus, status panels, folders.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "accessibility.h"
#include "core/debug_log.h"
#include "core/output_file.h"
#include "device/media_usb.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "frontend/status_bar.h"
#include "window_fixture.h"

namespace {

// One expected tab: the QTabWidget's object name, the tab's index, the page's object name and the
// tab's caption.
struct PageCase {
    const char* pageControl;
    int index;
    const char* objectName;
    const char* title;
};

TEST(MainWindowFrame, PagesAndTabsSitAtTheirIndexesWithTheirNames) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    const PageCase cases[] = {
        {"pcMain", 0, "tbSetup", "Setup"},
        {"pcMain", 1, "tbStatus", "Status"},
        {"pcMain", 2, "tbTools", "Tools"},
        {"pcMain", 3, "tbInfo", "Info"},
        {"pcSetup", 0, "tsNetwork", "Network"},
        {"pcSetup", 1, "tsSensor", "Sensor"},
        {"pcSetup", 2, "tsIODefinition", "I/O Definition"},
        {"pcSetup", 3, "tsAlarm", "Alarm"},
        {"pcSetup", 4, "tsIDInfo", "ID Info"},
        {"pcSetup", 5, "tsRadio", "Radio"},
        {"pcSetup", 6, "tsPassword", "Password"},
        {"pcSetup", 7, "tsCCX", "CCX Blink Mode"},
        {"pcIODefinition", 0, "tbIODefChannel1", "Channel 1"},
        {"pcIODefinition", 1, "tbIODefChannel2", "Channel 2"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.objectName);
        auto* pages = window.findChild<QTabWidget*>(c.pageControl);
        ASSERT_NE(pages, nullptr);
        // Guards widget(index) below, which would return null for an index out of range.
        ASSERT_LT(c.index, pages->count());
        EXPECT_EQ(pages->widget(c.index)->objectName(), c.objectName);
        EXPECT_EQ(pages->tabText(c.index), c.title);
    }
    // Counts rule out extra pages; pcIODefinition's count is not checked.
    EXPECT_EQ(window.findChild<QTabWidget*>("pcMain")->count(), 4);
    EXPECT_EQ(window.findChild<QTabWidget*>("pcSetup")->count(), 8);
}

TEST(MainWindowFrame, FourTopMenusInOrderAndTheMenusTheyHold) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    QStringList titles;
    for (QAction* action : window.menuBar()->actions()) {
        titles << action->text();
    }
    // Captions include the '&' that marks the keyboard mnemonic.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Options", "&Help"}));

    const std::pair<const char*, const char*> items[] = {
        {"FileNewItem", "&New"},
        {"mnFileSaveItem", "&Save"},
        {"FileExitItem", "E&xit"},
        {"mnRadioNone", "None"},
        {"mnRadioWifi", "Wifi 802.11b/g"},
        {"mnRadioDigi900", "Digi XBee 900"},
        {"mnRadioZigbee", "Digi XBee Zigbee"},
        {"mnRadioOther", "Other"},
        {"mnCelcius", "Celsius"},
        {"mnFarhen", "Farhenheit"},
        {"mnAdvancedOptions", "&Advanced Options..."},
        {"HelpContentsItem", "Contents"},
        {"HelpTroubleshootingItem", "Troubleshooting"},
        {"HelpAboutItem", "&About..."},
    };
    for (const auto& [name, caption] : items) {
        // Looked up by object name anywhere under the window, whichever menu holds the action.
        auto* action = window.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), caption);
    }
    // Wifi is checked by default, which matches RadioType() == 1 in the start-up task test.
    EXPECT_TRUE(window.findChild<QAction*>("mnRadioWifi")->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>("mnStartWizMode")->isVisible());
    // isVisibleTo checks visibility relative to the window, so it works even though the window was
    // never shown.
    EXPECT_FALSE(window.findChild<QWidget*>("btWizard")->isVisibleTo(&window));

    // Every top-level menu action must follow the flag, both off and on.
    window.SetMenusEnabled(false);
    for (QAction* action : window.menuBar()->actions()) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
    window.SetMenusEnabled(true);
    for (QAction* action : window.menuBar()->actions()) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
}

// The next start puts the window where the user left it.
TEST(MainWindowFrame, SizeAndPositionAreKept) {
    WindowFixture fixture;
    TfrmMain& first = fixture.Show();
    first.setGeometry(40, 30, 700, 500);
    // The geometry is read back rather than taken from the request, in case the platform adjusted
    // it; that read-back value is what must survive Destroy and a fresh Show.
    const QRect left = first.geometry();
    fixture.Destroy();
    TfrmMain& second = fixture.Show();
    EXPECT_EQ(second.geometry(), left);
}

// The window opens on its screen and no larger than it, whether its designed size or a size
// kept from a larger screen would not fit (the offscreen screen is 800 x 600, smaller than the
// designed window, as a small screen at 125 % scaling is); the pages then scroll.
TEST(MainWindowFrame, OpensWithinItsScreen) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Show();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().width() << " x " << window.frameGeometry().height();
    // A position and size well off the 800 x 600 screen; this is saved on Destroy, and the next
    // Show must still fit the window inside available.
    window.setGeometry(-300, 900, 1900, 1400);
    fixture.Destroy();
    TfrmMain& again = fixture.Show();
    EXPECT_TRUE(available.contains(again.frameGeometry()))
        << again.frameGeometry().x() << ", " << again.frameGeometry().y();
}

// The saved setup's box shows a long name whole.
TEST(MainWindowFrame, SavedSettingsBoxShowsALongName) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Show();
    auto* box = window.findChild<QComboBox*>("cbTemplate");
    ASSERT_NE(box, nullptr);
    box->setEditText("Building 7 North Wing - Freezers");
    // The edit field must be at least as wide as the text's pixel advance, so the name is not cut
    // off.
    EXPECT_GE(box->lineEdit()->width(),
              box->fontMetrics().horizontalAdvance("Building 7 North Wing - Freezers"));
}

TEST(MainWindowFrame, EveryControlHasAnAccessibleName) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    // UnnamedControls returns the controls that lack an accessible name; the list must be empty.
    EXPECT_EQ(UnnamedControls(window), QStringList());
}

TEST(MainWindowFrame, StartUpShowsCaptionFoldersAndStatusTexts) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    ASSERT_FALSE(window.TerminationRequested());

    EXPECT_EQ(window.windowTitle(), "Quorvane");
    // Checked after Create, before the window is shown.
    EXPECT_EQ(window.height(), 687);
    EXPECT_EQ(window.DataFolder(), fixture.DataFolder());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(fixture.DataFolder())));
    // The log file lives in the data folder, and the explore items quote the full folder paths.
    EXPECT_EQ(LogPath(), fixture.DataFolder() + "/OutputLog.txt");
    EXPECT_EQ(window.findChild<QAction*>("mnExploreData")->text().toStdString(),
              "Explore Data - \"" + fixture.DataFolder() + "\" ...");
    EXPECT_EQ(window.findChild<QAction*>("mnExploreSetup")->text().toStdString(),
              "Explore Setup - \"" + fixture.SetupFolder() + "\" ...");

    // Before detection runs, panel 0 asks for a device rather than showing kLooking.
    EXPECT_EQ(window.StatusPanels().PanelText(0), "Attach Sensor or USB Programmer");
    EXPECT_EQ(window.StatusPanels().PanelText(1), "Retrieve settings first.");
    EXPECT_EQ(window.StatusPanels().PanelText(2), "");
    EXPECT_FALSE(window.StatusPanels().ProgressShown());
    EXPECT_FALSE(window.Connected());
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
}

TEST(MainWindowFrame, StartUpCreatesThreeCommandTasksOverOneMediumAndOneWifiRadioTask) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    ASSERT_NE(window.Medium(), nullptr);
    ASSERT_NE(window.RadioTask(), nullptr);
    EXPECT_EQ(window.RadioType(), 1);
    EXPECT_EQ(window.RadioTask()->RadioTypeCode(), 1);
    // All three command tasks share the one radio task and the one medium, and none is running at
    // start-up.
    for (TCmdRespTask* task : {window.RetrieveTask(), window.UpdateTask(), window.ToolTask()}) {
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->RadioTask(), window.RadioTask());
        // Compares addresses, so all three tasks must hold the same medium object.
        EXPECT_EQ(&task->Media(), window.Medium());
        EXPECT_FALSE(task->Running());
    }
}

TEST(MainWindowFrame, DataFolderThatCannotBeCreatedEndsStartUp) {
    WindowFixture fixture;
    // A plain file named blocker makes the path blocker/data impossible to create, because one of
    // its parts is a file.
    QFile blocker(fixture.Root() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray dataFolder = (fixture.Root() + "/blocker/data").toUtf8();
    // Points the data folder at the uncreatable path, for this scope only.
    ScopedEnv env("QUORVANE_DATA_DIR", dataFolder);

    TfrmMain& window = fixture.Create();
    EXPECT_TRUE(window.TerminationRequested());
    EXPECT_EQ(fixture.Messages.Shown,
              QStringList({"Error: Cannot create folder: " + QString(dataFolder)}));
}

TEST(MainWindowFrame, ProgressBarTakesPanelOneWhileShown) {
    WindowFixture fixture;
    TMainStatusBar& panels = fixture.Create().StatusPanels();
    // Afterwards the value reads 1, and after two steps it reads 2, not 3.
    panels.ShowProgress(2);
    EXPECT_TRUE(panels.ProgressShown());
    EXPECT_EQ(panels.ProgressBar()->objectName(), "pbStatus");
    EXPECT_EQ(panels.ProgressBar()->value(), 1);
    panels.StepProgress();
    panels.StepProgress();
    EXPECT_EQ(panels.ProgressBar()->value(), 2);
    panels.HideProgress();
    EXPECT_FALSE(panels.ProgressShown());
}

}  // namespace
