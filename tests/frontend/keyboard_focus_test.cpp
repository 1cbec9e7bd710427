// Keyboard navigation in Quorvane: Tab reaches every control of each page of the main window
// and of the dialogs once, in reading order, and comes back to the first (focus_chain.h).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/temp_folder.h"
#include "discovery/disc_datagrams.h"
#include "discovery/disc_responder.h"
#include "discovery/udp_disc_pass.h"
#include "focus_chain.h"
#include "frontend/dialogs/adjust_contrast_dlg.h"
#include "frontend/dialogs/advanced_options_dlg.h"
#include "frontend/dialogs/advanced_tools_dlg.h"
#include "frontend/dialogs/auto_find_dlg.h"
#include "frontend/dialogs/compare_dlg.h"
#include "frontend/dialogs/discover_dlg.h"
#include "frontend/dialogs/ir_sens_calib_dlg.h"
#include "frontend/dialogs/network_more_dlg.h"
#include "frontend/dialogs/rtd_zero_point_dlg.h"
#include "frontend/dialogs/wifi_networks_dialog.h"
#include "frontend/focus_frame_style.h"
#include "frontend/help_window.h"
#include "recording_transport.h"
#include "sensor_window.h"
#include "storage/quorvane_settings.h"
#include "user_input.h"

namespace {

// Checks the window as it shows now; where is the page's path for the failure message.
void ExpectTabGoesRound(QWidget& window, const std::string& where, const TFocusOrder& order = {}) {
    // The call below goes to focus_chain.h's ExpectTabGoesRound: a TFocusOrder fits no
    // std::string, and argument-dependent lookup on TFocusOrder finds the global overload, which
    // this function's own name hides from ordinary lookup.
    SCOPED_TRACE(where);
    ExpectTabGoesRound(window, order);
}

// Every shown tab of a tab widget inside the page, one after the other (the alarm channels).
void ExpectInnerTabsGoRound(QWidget& window, QWidget& page, const std::string& where) {
    // Each inner tab widget is checked from its second tab on, index 0 being taken as the tab the
    // caller's check of the page already covered; index 0 is selected again at the end, so later
    // checks see the page that way.
    for (QTabWidget* inner : page.findChildren<QTabWidget*>()) {
        if (!inner->isVisible()) {
            continue;
        }
        for (int index = 1; index < inner->count(); ++index) {
            if (inner->isTabVisible(index)) {
                inner->setCurrentIndex(index);
                ExpectTabGoesRound(window, where + " / " + inner->tabText(index).toStdString());
            }
        }
        inner->setCurrentIndex(0);
    }
}

// One sensor scenario of the main window test and how its window is prepared before the pages are
// checked.
struct WindowCase {
    const char* scenario;
    // Lines for the settings file, written before the window is shown.
    QString settings;
    // Object name of the menu action triggered before the Retrieve; nullptr triggers none.
    const char* radioItem;
    bool mainPages;  // the Status, Tools and Info pages too
    // Boxes set after the Retrieve, so that the controls they enable are checked too.
    std::vector<std::pair<const char*, bool>> boxes = {};
};

}  // namespace

// Every Setup tab each sensor family shows after a Retrieve, with the inner tabs of its pages,
// and the other main pages.
TEST(KeyboardFocus, TabGoesRoundEveryPageOfTheMainWindow) {
    const WindowCase cases[] = {
        {"wifi-temperature", "", "mnRadioWifi", true, {{"cdDynamic", false}}},
        {"digi-xsc", "", "mnRadioDigi900", true},
        {"no-radio", "", "mnRadioNone", false},
        {"wifi-extended-dual-fa", "", "mnRadioWifi", false},
        {"wifi-password", "EnablePassword=1\n", "mnRadioWifi", false, {{"cbChangePassword", true}}},
        {"wifi-ccx",
         "UseDisplayCCX=1\nEnableCCX=1\n",
         "mnRadioWifi",
         false,
         {{"cbCCXEnable", true}}},
        {"wifi-analog", "", "mnRadioWifi", false},
        {"wifi-dual-analog", "", "mnRadioWifi", false},
        {"wifi-analog-counter", "", "mnRadioWifi", false},
        {"wifi-counter", "", "mnRadioWifi", false},
        {"wifi-beacon", "", nullptr, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.scenario);
        SensorWindow sensor(c.scenario);
        sensor.WriteSettings(c.settings);
        TfrmMain& window = sensor.Show();
        if (c.radioItem != nullptr) {
            Find<QAction>(window, c.radioItem)->trigger();
        }
        // After the Retrieve the pages hold the sensor's values and show the Setup tabs of this
        // scenario's sensor.
        sensor.Press("btRetrieve");
        // Drops the boxes the Retrieve showed, so they do not pile up with those of later steps.
        sensor.TakeBoxes();
        for (const auto& [box, checked] : c.boxes) {
            SetChecked(window, box, checked);
        }
        auto* setupTabs = Find<QTabWidget>(window, "pcSetup");
        // The page must be current before its check, as TabStops counts only widgets visible in
        // the window.
        for (int index = 0; index < setupTabs->count(); ++index) {
            if (!setupTabs->isTabVisible(index)) {
                continue;
            }
            setupTabs->setCurrentIndex(index);
            QWidget& page = *setupTabs->widget(index);
            const std::string where = "Setup / " + page.objectName().toStdString();
            // The whole window is walked, not the page alone, so the page's controls are checked
            // in their place among the controls around the tab widget.
            ExpectTabGoesRound(window, where);
            ExpectInnerTabsGoRound(window, page, where);
        }
        if (!c.mainPages) {
            continue;
        }
        auto* mainTabs = Find<QTabWidget>(window, "pcMain");
        for (const char* name : {"tbStatus", "tbTools", "tbInfo"}) {
            // Moving to Status or Info asks the sensor; the page is checked once it answered.
            mainTabs->setCurrentWidget(Find<QWidget>(window, name));
            // Up to two minutes for the sensor's answer; on a timeout the ASSERT ends the whole
            // test, naming the page.
            ASSERT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 120000)) << name;
            sensor.TakeBoxes();
            ExpectTabGoesRound(window, name);
        }
        mainTabs->setCurrentIndex(0);
    }
}

namespace {

// A settings file with the given "Settings" lines, opened as the program opens it.
struct SettingsFile {
    // Members are built before this body runs, folder first as it is declared first, so settings
    // already holds the file's path when the file is written and OpenSettings reads what was
    // written.
    explicit SettingsFile(const std::string& lines) {
        std::ofstream(folder.File("QuorvaneCfg.INI"))
            << "[Settings]\nFirstTimeAt=01/01/26 00:00:00\n"
            << lines;
        // EXPECT rather than ASSERT: a file that fails to open is reported and the dialog cases
        // still run.
        EXPECT_EQ(settings.OpenSettings(), "");
    }
    TempFolder folder;
    TQuorvaneSettings settings{folder.Path(), folder.File("QuorvaneCfg.INI"),
                               folder.File("Quorvane.INI")};
};

// A scan answer for the Available Networks dialog: a header with the count, one line for each of
// the three networks and an end line.
const std::vector<std::string> kScan = {
    "SCAN:Found 3",
    "01,06,-48,04,1104,28,00,00:1a:2b:3c:4d:5e,  PlantFloor",
    "02,04,-62,03,1104,28,00,00:1a:2b:3c:4d:74,Mixed Mode",
    "03,01,-58,08,1104,28,00,00:1a:2b:3c:4d:76,CorpNet",
    "END:",
};

// A dialog to check: its name for the failure trace, a function building a fresh one, and the
// reading order it needs.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> open;
    TFocusOrder order = {};
};

}  // namespace

// The dialogs the window opens, with every control they can show.
TEST(KeyboardFocus, TabGoesRoundEveryDialog) {
    VirtualClock clock(1000);
    ScopedClock scopedClock(clock);
    TRecordedMessages messages;
    // The Discover window's exchange over a transport that only records; two devices answer.
    RecordingTransport* discoveryTransport = nullptr;
    // Each Discover window built through this factory leaves its transport in discoveryTransport;
    // ownership moves into the TUDP_Disc_Pass, so the pointer holds only while that pass lives.
    const TDiscoveryFactory discovery = [&](TDiscMode mode) {
        auto transport = std::make_unique<RecordingTransport>();
        discoveryTransport = transport.get();
        return std::make_unique<TUDP_Disc_Pass>(mode, std::move(transport));
    };
    const auto answered = [&] {
        // The replies below go through discoveryTransport, which only the factory sets, so
        // TfrmDiscover must have called it before its constructor returns.
        auto dialog = std::make_unique<TfrmDiscover>(TDiscoverOptions{}, discovery, messages);
        for (const char* id : {"A1", "B2"}) {
            TUDPDiscResp device;
            device.DevType = 1;
            device.ID = id;
            device.IP = "10.0.0.9";
            // The id in the MAC keeps the two devices apart; both answer from the same address.
            device.Mac = std::string("00:1A:") + id;
            discoveryTransport->Receive(BuildDiscReply(DiscReplyXml(device)), "10.0.0.9", 6768);
        }
        // Delivers the events left queued by the replies before the dialog is shown and checked.
        QCoreApplication::sendPostedEvents();
        return std::unique_ptr<QDialog>(std::move(dialog));
    };
    // Two settings files: plain for the default Advanced Options, everything for the one with the
    // CCX and password lines enabled.
    SettingsFile plain("");
    SettingsFile everything("UseDisplayCCX=1\nEnableCCX=1\nEnablePassword=1\n");
    TSensorSetup pages;
    pages.Network.SSID = "Office";
    pages.TransmitPeriod = 1800;
    // read differs from pages in SSID and transmit period; Compare gets it as the last Retrieve
    // beside a saved setup equal to pages.
    TSensorSetup read = pages;
    read.Network.SSID = "PlantFloor";
    read.TransmitPeriod = 300;
    TWifiNetworkSetup network;
    network.ConnectWindow = 6.5;
    network.ManagedAPs = true;

    const DialogCase cases[] = {
        {"Advanced Options", [&] { return std::make_unique<TAdvancedOptionsDlg>(plain.settings); }},
        {"Advanced Options with CCX and passwords",
         [&] { return std::make_unique<TAdvancedOptionsDlg>(everything.settings); }},
        {"More Network Parameters", [&] { return std::make_unique<TNetworkMoreDlg>(network, 9); }},
        // Channels 1 to 7 and 8 to 13 stand in two columns, read down as their numbers go.
        {"Select Auto Find Channels",
         [] { return std::make_unique<TfrmAutoFind>(0, true); },
         {.ByColumns = {"TfrmAutoFind"}}},
        {"Available Networks",
         [&] { return std::make_unique<TWiFiNetworksDlg>(14, kScan, messages); }},
        {"Discover with two devices", answered},
        {"Compare Settings",
         [&] {
             return std::make_unique<TCompareDlg>(
                 pages, std::vector<TCompareReference>{{"Sensor (last Retrieve)", read},
                                                       {"Saved setup \"As found\"", pages}});
         }},
        {"Advanced Tools",
         [] {
             auto dialog = std::make_unique<TfrmToolsAdvanced>();
             // Gives each of the kToolCount tools an action that does nothing when run.
             for (int tool = 0; tool < TfrmToolsAdvanced::kToolCount; ++tool) {
                 dialog->SetAction(TfrmToolsAdvanced::TTool(tool), [](TfrmToolsAdvanced&) {});
             }
             return dialog;
         }},
        {"RTD Zero Point Calibration",
         [] { return std::make_unique<TfrmRTDZeroPointCalibQuery>(); }},
        {"Set Number of Channels",
         [] { return std::make_unique<TfrmDisplaySetNoChannelsQuery>(); }},
        {"Adjust Display Contrast",
         [] { return std::make_unique<TfrmAdjustContrast>([](int) {}); }},
        {"Proximity Sensor Calibration",
         [] {
             // Given a reader that returns an empty string and a writer that drops its text.
             return std::make_unique<TfrmIRSensCalib>([] { return std::string(); },
                                                      [](const std::string&) {});
         }},
    };
    for (const DialogCase& c : cases) {
        // A fresh dialog for each case, deleted by its unique_ptr at the end of the pass, before
        // the next one opens.
        const std::unique_ptr<QDialog> dialog = c.open();
        // Shown first: TabStops counts only widgets visible in the dialog, and WalkTabChain
        // activates it.
        dialog->show();
        ExpectTabGoesRound(*dialog, c.name, c.order);
    }
}

// The help window: its bar, then the page, which Tab leaves again.
TEST(KeyboardFocus, TabGoesRoundTheHelpWindow) {
    THelpWindow window(QUrl::fromLocalFile(QV_HELP_SOURCE_DIR "/index.html"));
    ASSERT_TRUE(window.ShowPage(QUrl::fromLocalFile(QV_HELP_SOURCE_DIR "/topic-86.html")));
    // Going from topic 86 to the contents leaves a page to go back to, so the Back button is
    // enabled and becomes a stop Tab must reach.
    window.Browser()->setSource(QUrl::fromLocalFile(QV_HELP_SOURCE_DIR "/index.html"));
    ExpectTabGoesRound(window, "Help");
}

namespace {

// The programs' style (TGuardedApplication) while it lives.
class ProgramStyle {
  public:
    // previous_ is set before this body runs, to the name of the style in use; the new
    // TFocusFrameStyle is built with it and QApplication takes ownership of it.
    ProgramStyle() { QApplication::setStyle(new TFocusFrameStyle(previous_)); }
    // Sets a style of the saved name again; QApplication deletes the TFocusFrameStyle it replaces.
    ~ProgramStyle() { QApplication::setStyle(previous_); }

  private:
    const QString previous_ = QApplication::style()->name();
};

}  // namespace

// Every kind of control the programs use shows where the focus is once Tab moved it there:
// the style underneath marks most, TFocusFrameStyle the lists, tables and text lists.
TEST(KeyboardFocus, EveryKindOfControlShowsTheFocus) {
    const ProgramStyle style;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* toolButton = new QToolButton;
    toolButton->setText("Save");
    auto* list = new QComboBox;
    list->addItems({"1 min.", "5 min."});
    auto* editableList = new QComboBox;
    editableList->setEditable(true);
    editableList->addItems({"Office", "Plant"});
    auto* readOnly = new QLineEdit("1.05.16");
    readOnly->setReadOnly(true);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, "Readings");
    tabs->addTab(new QWidget, "Info");
    auto* table = new QTableWidget(2, 2);
    // Tab leaves the table instead of moving from cell to cell.
    table->setTabKeyNavigation(false);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            table->setItem(row, column, new QTableWidgetItem("x"));
        }
    }
    auto* lines = new QPlainTextEdit("00:01     412\n00:02     415");
    lines->setReadOnly(true);
    const QList<QWidget*> controls = {new QPushButton("Retrieve"),
                                      toolButton,
                                      new QCheckBox("Enable"),
                                      new QRadioButton("On"),
                                      list,
                                      editableList,
                                      new QLineEdit("PlantFloor"),
                                      readOnly,
                                      tabs,
                                      table,
                                      lines,
                                      new QSlider(Qt::Horizontal),
                                      new QDateEdit};
    for (QWidget* control : controls) {
        layout->addWidget(control);
    }
    // The focus waits here between checks, so each control is first pictured without it.
    auto* away = new QPushButton("Away");
    layout->addWidget(away);
    window.show();
    window.activateWindow();
    // Key clicks and the focus need the window active; unlike WalkTabChain, a window that does not
    // become active fails here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // From a Tab on, the window shows keyboard focus.
    away->setFocus(Qt::TabFocusReason);
    QTest::keyClick(away, Qt::Key_Tab);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        // control->geometry() is in window coordinates because every control's parent is the
        // window; processing events first lets the repaint after a focus change finish before the
        // grab.
        const auto picture = [&] {
            QApplication::processEvents();
            return window.grab(control->geometry()).toImage();
        };
        away->setFocus(Qt::TabFocusReason);
        const QImage unfocused = picture();
        control->setFocus(Qt::TabFocusReason);
        // The focus may land on a child the control hands it to, so a widget inside the control
        // counts too.
        ASSERT_TRUE(control->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == control);
        // Any difference between the two pictures counts as a mark.
        EXPECT_TRUE(picture() != unfocused) << "the focus shows no mark";
    }
}
