// The main window as a desktop program: the usual keys in its menus, its help in a window of
// its own, an About box that says where things are, and a close that loses nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include "frontend/help_window.h"
#include "sensor_state.h"
#include "sensor_window.h"
#include "user_input.h"

namespace {

QAction* Item(TfrmMain& window, const char* name) {
    QAction* item = window.findChild<QAction*>(name);
    EXPECT_NE(item, nullptr) << name;
    return item;
}

// Sends a key to the window as the user presses it while the window is in front.
void PressKeys(TfrmMain& window, const QKeySequence& keys) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, keys);
}

bool WaitForOperationEnd(SensorWindow& sensor) {
    return WaitFor([&] { return !sensor.Window().OperationRunning(); }, 120000);
}

TEST(StandardKeys, MenusShowTheUsualKeysBesideTheirTexts) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    const struct {
        const char* item;
        const char* text;
        QKeySequence keys;
    } cases[] = {
        {"FileExitItem", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"mnFileSaveItem", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnRetrieveItem", "&Retrieve", QKeySequence(Qt::Key_F5)},
        {"mnUpdateItem", "&Update...", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"mnPageHelpItem", "Help on This &Page", QKeySequence(Qt::Key_F1)},
        {"HelpContentsItem", "Contents", QKeySequence()},
    };
    for (const auto& c : cases) {
        QAction* item = Item(window, c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), c.text) << c.item;
        EXPECT_EQ(item->shortcut(), c.keys) << c.item;
    }
    // Without a sensor the keys of Retrieve and Update do nothing, as their buttons.
    EXPECT_FALSE(Item(window, "mnRetrieveItem")->isEnabled());
    EXPECT_FALSE(Item(window, "mnUpdateItem")->isEnabled());
}

TEST(StandardKeys, F5RetrievesAndCtrlUUpdatesOnlyAfterYes) {
    SensorWindow sensor("wifi-static");
    sensor.WriteSettings("QuickHelp=0\n");
    TfrmMain& window = sensor.Show();
    ASSERT_TRUE(Item(window, "mnRetrieveItem")->isEnabled());

    PressKeys(window, QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(WaitFor([&] { return sensor.Fixture.Messages.Shown.size() >= 2; }, 120000));
    ASSERT_TRUE(WaitForOperationEnd(sensor));
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList({"Beep: default", "Information: Sensor Parameters Retrieved!"}));

    Type(window, "edIDLocation", "Dock 3");
    const TValues before = SetupValues(sensor.State());
    sensor.Fixture.Messages.QuestionAnswer = false;
    PressKeys(window, QKeySequence(Qt::CTRL | Qt::Key_U));
    EXPECT_FALSE(window.OperationRunning());
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList({"Question: Write the settings on the pages to the sensor?"}));
    EXPECT_EQ(Changes(before, SetupValues(sensor.State())), "");

    sensor.Fixture.Messages.QuestionAnswer = true;
    PressKeys(window, QKeySequence(Qt::CTRL | Qt::Key_U));
    ASSERT_TRUE(WaitFor([&] { return sensor.Fixture.Messages.Shown.size() >= 3; }, 120000));
    ASSERT_TRUE(WaitForOperationEnd(sensor));
    const QStringList boxes = sensor.TakeBoxes();
    ASSERT_EQ(boxes.size(), 3) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[2].startsWith("Information: Configured!")) << boxes[2].toStdString();
    EXPECT_NE(Changes(before, SetupValues(sensor.State())), "");
}

void WritePage(const QString& path) {
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><a href=\"index.html\">Contents</a></body></html>");
}

// F1 opens the topic of the page in front: the Alarm tab's, the Setup page's first-use
// topic, and the contents for pages without a topic of their own.
TEST(HelpWindow, F1OpensTheTopicOfThePageInFront) {
    SensorWindow sensor("wifi-analog");
    sensor.WriteSettings("QuickHelp=0\n");
    const QString help = sensor.Fixture.Root() + "/help";
    QDir().mkpath(help);
    for (const char* page : {"index.html", "topic-86.html", "topic-146.html"}) {
        WritePage(help + "/" + page);
    }
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();

    PressKeys(window, QKeySequence(Qt::Key_F1));
    auto* setupTabs = window.findChild<QTabWidget*>("pcSetup");
    setupTabs->setCurrentWidget(window.findChild<QWidget*>("tsAlarm"));
    Item(window, "mnPageHelpItem")->trigger();
    auto* mainPages = window.findChild<QTabWidget*>("pcMain");
    mainPages->setCurrentWidget(window.findChild<QWidget*>("tbTools"));
    Item(window, "mnPageHelpItem")->trigger();
    EXPECT_EQ(sensor.Fixture.OpenedHelp,
              QStringList({"topic-86.html", "topic-146.html", "index.html"}));
    EXPECT_EQ(sensor.TakeBoxes(), QStringList());
}

THelpWindow* ShownHelpWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<THelpWindow*>(widget); help != nullptr && help->isVisible()) {
            return help;
        }
    }
    return nullptr;
}

// The pages show in the program's own window: links are followed, Back and Forward go
// through them, and Find finds the text on the page.
TEST(HelpWindow, ShowsThePagesWithLinksHistoryAndFind) {
    const THelpPages help(QV_HELP_SOURCE_DIR);
    ASSERT_TRUE(help.ShowTopic(86));
    THelpWindow* window = ShownHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Page().fileName(), "topic-86.html");
    EXPECT_EQ(window->windowTitle(), "Getting started - Quorvane");
    // An open help window does not keep the program running once its main window closed.
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));

    // The page's link to the contents, as a click on it follows it.
    window->Browser()->setSource(window->Page().resolved(QUrl("index.html")));
    EXPECT_EQ(window->Page().fileName(), "index.html");
    auto* back = window->findChild<QToolButton*>("btHelpBack");
    auto* forward = window->findChild<QToolButton*>("btHelpForward");
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(window->Page().fileName(), "topic-86.html");
    ASSERT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(window->Page().fileName(), "index.html");
    window->findChild<QToolButton*>("btHelpBack")->click();

    auto* find = window->findChild<QLineEdit*>("edHelpFind");
    auto* notFound = window->findChild<QLabel*>("lbHelpNotFound");
    find->setText("Retrieve");
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(window->Browser()->textCursor().selectedText(), "Retrieve");
    EXPECT_EQ(notFound->text(), "");
    find->setText("no such words");
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(notFound->text(), "Not found");

    // Contents from another page, and a second topic in the same window.
    ASSERT_TRUE(help.ShowTopic(68));
    EXPECT_EQ(ShownHelpWindow(), window);
    window->findChild<QToolButton*>("btHelpContents")->click();
    EXPECT_EQ(window->Page().fileName(), "index.html");
    EXPECT_FALSE(help.ShowTopic(1));  // no such page
}

// A modal dialog blocks every other window: help asked for from inside one (its Help button)
// opens in a window of the dialog's own, which the user can read and use.
TEST(HelpWindow, HelpFromAModalDialogBelongsToTheDialog) {
    const THelpPages help(QV_HELP_SOURCE_DIR);
    QDialog dialog;
    THelpWindow* shown = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(help.ShowTopic(86));
        shown = ShownHelpWindow();
        dialog.accept();
    });
    dialog.exec();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parentWidget(), &dialog);
    EXPECT_TRUE(shown->isWindow());
}

TEST(AboutBox, NamesVersionLicenceQtAndTheFolders) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    Item(window, "HelpAboutItem")->trigger();
    ASSERT_EQ(fixture.Messages.Shown.size(), 1);
    const QString about = fixture.Messages.Shown[0];
    EXPECT_TRUE(about.startsWith("Information: Quorvane\nVersion 2.18\n\n")) << about.toStdString();
    for (const QString& part :
         {QString("Licence: "), QString("Qt ") + qVersion(),
          QString::fromStdString("Log: " + fixture.DataFolder() + "/OutputLog.txt"),
          QString::fromStdString("Data folder: " + fixture.DataFolder()),
          QString::fromStdString("Setup folder: " + fixture.SetupFolder())}) {
        EXPECT_TRUE(about.contains(part)) << part.toStdString();
    }
}

const char* const kAsk =
    "Ask: The settings on the pages differ from what the sensor was last read or written "
    "with, and no saved setup holds them.\n\nWrite them to the sensor before closing?";

TEST(CloseGuard, PagesAsRetrievedOrWrittenCloseWithoutAQuestion) {
    SensorWindow sensor("wifi-static");
    sensor.WriteSettings("QuickHelp=0\n");
    TfrmMain& window = sensor.Show();
    sensor.Press("btRetrieve");
    Type(window, "edIDLocation", "Dock 3");
    sensor.Press("btUpdate");
    sensor.TakeBoxes();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(sensor.TakeBoxes(), QStringList());
}

// Edited pages ask: Cancel keeps the window, Discard closes it, Write closes it once the
// Update succeeded, and an Update that cannot start keeps the window with its reason shown.
TEST(CloseGuard, EditedPagesAskAndTheAnswerDecides) {
    const struct {
        const char* name;
        TUnsavedAnswer answer;
        const char* gateway;
        bool closes;
        bool written;
        const char* lastBox;
    } cases[] = {
        {"cancel", TUnsavedAnswer::Cancel, "10.0.0.254", false, false, kAsk},
        {"discard", TUnsavedAnswer::Discard, "10.0.0.254", true, false, kAsk},
        {"write", TUnsavedAnswer::Write, "10.0.0.254", true, true, "Information: Configured!"},
        {"write refused", TUnsavedAnswer::Write, "10.0.0.300", false, false, "Warning: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SensorWindow sensor("wifi-static");
        sensor.WriteSettings("QuickHelp=0\n");
        TfrmMain& window = sensor.Show();
        sensor.Press("btRetrieve");
        sensor.TakeBoxes();
        Type(window, "edGateway", c.gateway);
        const TValues before = SetupValues(sensor.State());
        sensor.Fixture.Messages.UnsavedAnswer = c.answer;

        const bool closedAtOnce = window.close();
        EXPECT_EQ(closedAtOnce, c.closes && !c.written);
        EXPECT_EQ(WaitFor([&] { return !window.isVisible(); }, c.closes ? 120000 : 500), c.closes);
        const QStringList boxes = sensor.TakeBoxes();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.first(), kAsk);
        EXPECT_TRUE(boxes.last().startsWith(c.lastBox)) << boxes.join(" | ").toStdString();
        EXPECT_EQ(Changes(before, SetupValues(sensor.State())) != "", c.written);
    }
}

// Closing while a Retrieve runs says so, lets it end with its box and then closes.
TEST(CloseGuard, ClosingDuringAnOperationClosesWhenItEnds) {
    SensorWindow sensor("wifi-static");
    sensor.WriteSettings("QuickHelp=0\n");
    TfrmMain& window = sensor.Show();
    window.findChild<QPushButton*>("btRetrieve")->click();
    ASSERT_TRUE(window.OperationRunning());

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.close());  // said once
    ASSERT_TRUE(WaitFor([&] { return !window.isVisible(); }, 120000));
    EXPECT_EQ(sensor.TakeBoxes(),
              QStringList({"Information: The window will close when the operation in progress "
                           "ends.",
                           "Beep: default", "Information: Sensor Parameters Retrieved!"}));
}

}  // namespace
