/*
 * Drives Carbelin's main window end to end against a virtual FTDI driver and a virtual sensor in
 * virtual time, covering cable detection, the info, readings, adjustments and calibration pages,
 * the menus, accessibility and a dark theme. The fixture points the setup, data and runtime
 * folders at a temporary directory through environment variables and hands the window services
 * that record messages, proposed files, set names and opened URLs instead of showing dialogs.
 * Tests plug a scenario in before or after Show, wait for the window to connect, then work
 * controls by object name and check the sensor's state JSON to see what reached the element.
 * StartReadings stops the window's timer so that Tick advances the clock and fires the timer
 * handler by hand.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/product.h"
#include "core/scoped_env.h"
#include "device/device_ids.h"
#include "element/readings_collection.h"
#include "element/window/carbelin_window.h"
#include "element/window/readings_page.h"
#include "frontend/accessibility.h"
#include "frontend/focus_chain.h"
#include "frontend/wait.h"
#include "frontend/window_fixture.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"
#include "support/drawn_contrast.h"

namespace {

// Upper bound in milliseconds for waiting on one operation to end.
constexpr int kOperationMs = 60000;

// Carbelin's window over temporary folders, with a virtual sensor behind the cable in virtual
// time; boxes, chosen files, set names and opened pages are recorded.
class CarbelinWindowTest : public ::testing::Test {
  protected:
    // The ScopedEnv members rely on root_ being declared before them, so the temporary folder
    // exists when its path is read.
    CarbelinWindowTest()
        : setupEnv_("CARBELIN_SETUP_DIR", (root_.path() + "/setup").toUtf8()),
          dataEnv_("CARBELIN_DATA_DIR", (root_.path() + "/data").toUtf8()),
          runtimeEnv_("XDG_RUNTIME_DIR", root_.path().toUtf8()) {
        // Set before any window exists, so the title and the About box take this product.
        SetProduct({"Carbelin", "Carbelin", carbelin::TfrmMain::kProductVersion});
    }

    // Builds the sensor from a scenario and plugs it into the shared driver under the serial
    // number for its device type; device_ keeps the handle that Pull later takes to unplug it. A
    // failed scenario load returns from this helper only.
    void PlugIn(const std::string& scenarioName) {
        TScenario scenario;
        ASSERT_EQ(LoadScenario(scenarioName, scenario), "");
        sensor_ = std::make_unique<TVirtualSensor>(scenario);
        device_ =
            driver_->PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), sensor_.get());
    }
    // Each service replaces a dialog: the save chooser records the proposed name and returns
    // ChosenFile, the set-name prompt returns SetName, and opening a URL records its file name and
    // reports success. Tests set ChosenFile, SetName and messages_.QuestionAnswer before the
    // action that would ask.
    carbelin::TfrmMain& Show() {
        carbelin::TfrmMainServices services;
        services.Messages = &messages_;
        // The window gets the same driver the fixture plugs sensors into, so PlugIn works before
        // or after Show.
        services.CreateDriver = [this] { return driver_; };
        services.ChooseSaveFile = [this](QWidget*, const QString& proposed) {
            ProposedFiles << proposed;
            return ChosenFile;
        };
        services.AskSetName = [this](QWidget*) { return SetName; };
        services.OpenUrl = [this](const QUrl& url) {
            Opened << url.fileName();
            return true;
        };
        window_ = std::make_unique<carbelin::TfrmMain>(services);
        window_->show();
        return *window_;
    }
    // Defaults to the plain co2 scenario; a file path may be passed instead, as the lossy-element
    // test does.
    carbelin::TfrmMain& ShowConnected(const std::string& scenarioName = "co2") {
        PlugIn(scenarioName);
        carbelin::TfrmMain& window = Show();
        // EXPECT rather than ASSERT, so a failed connect lets the test go on and fail at its own
        // checks.
        EXPECT_TRUE(WaitFor([&] { return window.Connected(); }));
        return window;
    }

    // Looks a child up by object name anywhere below the window and records a failure that names
    // it when it is missing.
    template <typename T = QWidget>
    T* Child(const char* name) const {
        T* child = window_->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Field(const char* name) const { return Child<QLineEdit>(name)->text(); }
    void Type(const char* name, const QString& text) { Child<QLineEdit>(name)->setText(text); }
    void Click(const char* name) { Child<QAbstractButton>(name)->click(); }
    // Switching the tab runs the window's own page-change handling, which may start an operation
    // or ask a question first.
    void ShowPage(const char* name) { Child<QTabWidget>("pcMain")->setCurrentWidget(Child(name)); }
    QWidget* CurrentPage() const { return Child<QTabWidget>("pcMain")->currentWidget(); }

    // Clicks the button and waits for the operation it starts to end.
    bool RunOperation(const char* button) {
        // Cleared first so the Shown checks see only this operation's messages.
        messages_.Shown.clear();
        Click(button);
        // False if the operation is still running after kOperationMs.
        return WaitFor([&] { return !window_->OperationRunning(); }, kOperationMs);
    }
    bool Shown(const QString& text) const { return messages_.Shown.contains(text); }
    std::string ShownText() const { return messages_.Shown.join(" | ").toStdString(); }

    // Starts the readings and takes over their timer: each Tick is one second of clock time.
    void StartReadings() {
        Click("btStart");
        ASSERT_TRUE(WaitFor([&] { return !window_->OperationRunning(); }, kOperationMs))
            << ShownText();
        ASSERT_TRUE(window_->ReadingsRunning()) << ShownText();
        // From here readings arrive only through Tick.
        window_->ReadingsTimer().stop();
    }
    void Tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            // The clock moves before the handler runs; firing the handler without moving the clock
            // brings no reading, which the silent-element test uses.
            clock_.Advance(1000);
            window_->ReadingsTimerTick();
        }
    }

    // Parses the sensor's whole state JSON on each call and returns one top-level object such as
    // board or element; a part that is absent or not an object gives an empty object.
    QJsonObject State(const char* part) const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(sensor_->StateJson()))
            .object()[part]
            .toObject();
    }
    // What the element keeps, without the readings that move on with time.
    QJsonObject ElementSettings() const {
        QJsonObject element = State("element");
        for (const char* moving : {"ppm", "readingCount", "streaming"}) {
            element.remove(moving);
        }
        return element;
    }

    QTemporaryDir root_;
    ScopedEnv setupEnv_;
    ScopedEnv dataEnv_;
    ScopedEnv runtimeEnv_;
    // Virtual time starts at 100000 ms; ScopedClock installs this clock for the fixture's
    // lifetime.
    VirtualClock clock_{100000};
    ScopedClock scopedClock_{clock_};
    // Shared with the window through CreateDriver, so both see the same plugged devices.
    std::shared_ptr<TVirtualFtdiDriver> driver_ = std::make_shared<TVirtualFtdiDriver>();
    std::unique_ptr<TVirtualSensor> sensor_;
    int device_ = 0;
    TRecordedMessages messages_;
    QStringList ProposedFiles;
    QString ChosenFile;
    QString SetName;
    QStringList Opened;
    // Declared last, so the window is destroyed before the driver, the sensor, the clock and the
    // environment variables it uses.
    std::unique_ptr<carbelin::TfrmMain> window_;
};

TEST_F(CarbelinWindowTest, DetectsTheCableAndShowsTheElementsInfo) {
    carbelin::TfrmMain& window = Show();
    ASSERT_FALSE(window.TerminationRequested());
    EXPECT_EQ(window.windowTitle(), "Carbelin");
    // The menu texts show the folders taken from the environment variables set in the fixture.
    EXPECT_EQ(window.findChild<QAction*>("mnExploreData")->text(),
              "Explore Data - \"" + root_.path() + "/data\" ...");
    EXPECT_EQ(window.findChild<QAction*>("mnExploreSetup")->text(),
              "Explore Setup - \"" + root_.path() + "/setup\" ...");
    // No cable yet: still looking.
    EXPECT_TRUE(WaitFor([&] { return window.PanelText(0) == "Looking for USB Programmer..."; }));
    EXPECT_FALSE(window.Connected());

    PlugIn("co2");
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    EXPECT_EQ(window.PanelText(0), "Found USB Programmer");

    // Showing the info page starts the parameter retrieve by itself; no button is clicked.
    ShowPage("tsInfo");
    ASSERT_TRUE(WaitFor([&] { return Shown("Information: Parameters Retrieved!"); }, kOperationMs))
        << ShownText();
    EXPECT_FALSE(window.OperationRunning());
    EXPECT_EQ(Field("edElementFWVer"), "1.05.16");
    EXPECT_EQ(Field("edSensorSerialNumber").size(), 8);
    EXPECT_FALSE(Field("edSensorFWVer").isEmpty());
    EXPECT_FALSE(Field("edRadioFWVer").isEmpty());
    EXPECT_TRUE(Child<QPushButton>("btInfoGet")->isEnabled());
    // The retrieve closes the board's pass-through again once it is done.
    EXPECT_FALSE(State("board")["passThroughOpen"].toBool());
}

TEST_F(CarbelinWindowTest, ASensorWithoutElementIsNotSupported) {
    // A scenario with no element: the info request fails while the button and the menu bar stay
    // usable.
    carbelin::TfrmMain& window = ShowConnected("wifi-temperature");
    ASSERT_TRUE(RunOperation("btInfoGet"));
    EXPECT_TRUE(Shown("Error: This device is not supported!")) << ShownText();
    EXPECT_EQ(Field("edElementFWVer"), "");
    EXPECT_TRUE(Child<QPushButton>("btInfoGet")->isEnabled());
    EXPECT_TRUE(window.menuBar()->isEnabled());
}

TEST_F(CarbelinWindowTest, UnpluggingShowsTheLossAndSearchesAgain) {
    carbelin::TfrmMain& window = ShowConnected();
    driver_->Pull(device_);
    ASSERT_TRUE(WaitFor([&] { return !window.Connected(); }));
    // Lost, then at once searching again.
    EXPECT_TRUE(window.PanelText(0) == "USB Programmer Disconnected" ||
                window.PanelText(0) == "Looking for USB Programmer...")
        << window.PanelText(0).toStdString();
}

TEST_F(CarbelinWindowTest, UnpluggingDuringAnOperationGivesTheWindowBack) {
    carbelin::TfrmMain& window = ShowConnected();
    Click("btInfoGet");
    // Click starts the info request, and the pull happens while it is still running.
    ASSERT_TRUE(window.OperationRunning());
    driver_->Pull(device_);
    ASSERT_TRUE(
        WaitFor([&] { return !window.Connected() && !window.OperationRunning(); }, kOperationMs));
    EXPECT_TRUE(Child<QPushButton>("btInfoGet")->isEnabled());
    EXPECT_TRUE(window.menuBar()->isEnabled());
    // The progress bar is hidden again once the operation has given up.
    EXPECT_FALSE(window.findChild<QWidget*>("pbStatus")->isVisible());
}

TEST_F(CarbelinWindowTest, EveryControlHasAnAccessibleName) {
    Show();
    EXPECT_EQ(UnnamedControls(*window_), QStringList());
}

// Tab reaches every control of each page once, in reading order, and comes back to the first
// (focus_chain.h); each page with every control it can enable.
TEST_F(CarbelinWindowTest, TabGoesRoundEveryPage) {
    // Each case's prepare puts its page into a state with more controls enabled, so the focus
    // chain is checked with them too.
    ShowConnected();
    struct Case {
        const char* name;
        const char* page;
        std::function<void()> prepare;
    } cases[] = {
        {"Readings, idle", "tsReadings", [] {}},
        {"Adjustments, adjusted auto calibration", "tsAdjustments",
         [&] {
             // An ASSERT in a lambda returns only from the lambda; the loop still checks the tab
             // chain.
             ASSERT_TRUE(RunOperation("btAdjustRetrieve")) << ShownText();
             Click("rbAutoCalSettingsAdjust");
             Child<QCheckBox>("chkAdjustNextCalibration")->setChecked(true);
         }},
        {"Calibration, ambient air", "tsCalibration",
         [&] {
             Click("rbAmbientAirCalib");
             Child<QCheckBox>("chkCINextCalibration")->setChecked(true);
         }},
        {"Calibration, comparative value", "tsCalibration", [&] { Click("rbComparitiveCO2"); }},
        {"Info", "tsInfo", [&] { ASSERT_TRUE(RunOperation("btInfoGet")) << ShownText(); }},
        {"Readings, collecting", "tsReadings",
         [&] {
             StartReadings();
             Tick(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.page);
        // A page change can start an operation, as the info page does, so the loop waits for it
        // before preparing.
        ASSERT_TRUE(WaitFor([&] { return !window_->OperationRunning(); }, kOperationMs));
        c.prepare();
        ExpectTabGoesRound(*window_);
    }
}

// The splash greets briefly on the first start as on every other and does not stand over the
// window (it was 12 s on the first start).
TEST_F(CarbelinWindowTest, TheSplashIsBriefOnEveryStart) {
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // Each round creates and destroys a window on the same setup folder, so the second round
        // is a later start after the first.
        Show();
        EXPECT_LE(window_->SplashTimeMs(), 2000);
        auto* splash = Child("frmAbout");
        EXPECT_TRUE(splash->isVisible());
        EXPECT_TRUE(WaitFor([&] { return !splash->isVisible(); }, 5000));
        // Destroying the window ends the round so the next Show is a fresh start.
        window_.reset();
    }
}

// F1 (the help of the page in front) and Ctrl+Q show in the menus.
TEST_F(CarbelinWindowTest, MenusShowHelpAndQuitKeys) {
    Show();
    EXPECT_EQ(Child<QAction>("mnPageHelp")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(Child<QAction>("mnExit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(CarbelinWindowTest, AboutNamesVersionLicenceQtAndTheFolders) {
    Show();
    const QString details = Child<QLabel>("lbDetails")->text();
    EXPECT_EQ(Child<QLabel>("lbVersion")->text(), "Version 1.0Z");
    // Each part must appear somewhere in the details label; the order is not checked.
    for (const QString& part :
         {QString("Licence: "), QString("Qt ") + qVersion(),
          "Log: " + root_.path() + "/data/OutputLog.txt", "Data folder: " + root_.path() + "/data",
          "Setup folder: " + root_.path() + "/setup"}) {
        EXPECT_TRUE(details.contains(part)) << part.toStdString();
    }
}

// Under a dark theme the chart keeps the theme's text readable on its background, idle and
// collecting, and the past-due date stays red and readable.
TEST_F(CarbelinWindowTest, ChartAndDueDateFollowADarkTheme) {
    // Installed for the whole test and restored when dark goes out of scope.
    const ScopedAppPalette dark(DarkPalette());
    const QColor text = DarkPalette().color(QPalette::WindowText);
    ShowConnected();
    auto* chart = Child("chReadings");
    const TDrawnColours idle = DrawnColours(*chart);
    // The chart's own drawn colours, idle, must contrast with each other and its background with
    // the theme's text.
    EXPECT_GE(idle.Contrast(), kReadableContrast) << ::testing::PrintToString(idle);
    EXPECT_GE(ContrastRatio(idle.Background, text), kReadableContrast)
        << ::testing::PrintToString(idle);
    StartReadings();
    Tick(3);
    const TDrawnColours collecting = DrawnColours(*chart);
    EXPECT_GE(ContrastRatio(collecting.Background, text), kReadableContrast)
        << ::testing::PrintToString(collecting);
    // Collecting paints another background than idle, yet it too must keep the text readable.
    EXPECT_NE(collecting.Background, idle.Background);
    // Stops before the page switch so the adjustments page shows no question about the running
    // readings.
    Click("btStop");

    ShowPage("tsAdjustments");
    ASSERT_TRUE(WaitFor([&] { return !window_->OperationRunning(); }, kOperationMs));
    auto* due = Child<QDateEdit>("dtpAdjustNextCalibration");
    // The retrieve leaves the element's next-calibration date in the past, so the field is marked
    // due.
    ASSERT_EQ(due->toolTip(), "Calibration is past due!");
    const QColor base = due->palette().color(QPalette::Base);
    // Red at least twice green counts as a red shade.
    EXPECT_GT(base.red(), 2 * base.green()) << base.name().toStdString();
    EXPECT_GE(ContrastRatio(base, due->palette().color(QPalette::Text)), kReadableContrast)
        << base.name().toStdString();
}

TEST_F(CarbelinWindowTest, FileMenuSetsOnlyOnTheAdjustmentsPage) {
    Show();
    const char* items[] = {"mnNew", "mnOpen", "mnSave", "mnDelete"};
    // mnOpen and mnDelete are submenus, checked through their menu action; the other items are
    // plain actions.
    auto enabled = [&](const char* name) {
        if (auto* menu = window_->findChild<QMenu*>(name)) {
            return menu->menuAction()->isEnabled();
        }
        return Child<QAction>(name)->isEnabled();
    };
    // At start-up, before any page change.
    ASSERT_EQ(CurrentPage()->objectName(), "tsReadings");
    for (const char* item : items) {
        EXPECT_FALSE(enabled(item)) << item;
    }
    ShowPage("tsCalibration");
    for (const char* item : items) {
        EXPECT_FALSE(enabled(item)) << item;
    }
    ShowPage("tsAdjustments");
    EXPECT_TRUE(enabled("mnNew"));
    EXPECT_TRUE(enabled("mnSave"));
    // Nothing saved yet: nothing to open or delete.
    EXPECT_FALSE(window_->findChild<QMenu*>("mnOpen")->isEnabled());
    EXPECT_FALSE(window_->findChild<QMenu*>("mnDelete")->isEnabled());
}

// ---- Readings ----

TEST_F(CarbelinWindowTest, ReadingsFillListStatisticsAndChartUntilStopped) {
    carbelin::TfrmMain& window = ShowConnected();
    EXPECT_FALSE(Child<QPushButton>("btSaveReadings")->isEnabled());
    StartReadings();
    EXPECT_EQ(window.PanelText(1), "...Acquire Readings...");
    EXPECT_FALSE(Child<QPushButton>("btStart")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("btStop")->isEnabled());
    // While collecting, the board's pass-through is open; Stop closes it.
    EXPECT_TRUE(State("board")["passThroughOpen"].toBool());

    Tick(3);
    const TReadingsCollection& readings = window.Readings();
    ASSERT_EQ(readings.Count(), 3) << ShownText();
    EXPECT_EQ(window.ReadingsPage().ChartPointCount(), 3);
    EXPECT_EQ(Child<QPlainTextEdit>("moReadings")->document()->blockCount(), 3);
    const QString lastLine = Child<QPlainTextEdit>("moReadings")->document()->lastBlock().text();
    EXPECT_TRUE(lastLine.startsWith("00:0")) << lastLine.toStdString();
    // Each label shows the collection's own figure, so the page and the collection agree.
    EXPECT_EQ(window.ReadingsPage().LabelText("lbCurrent"), QString::number(readings.Current()));
    EXPECT_EQ(window.ReadingsPage().LabelText("lbMax"), QString::number(readings.Maximum()));
    EXPECT_EQ(window.ReadingsPage().LabelText("lbMin"), QString::number(readings.Minimum()));
    EXPECT_EQ(window.ReadingsPage().LabelText("lbAve"), QString::number(readings.RoundedAverage()));
    EXPECT_TRUE(Child<QPushButton>("btSaveReadings")->isEnabled());

    // Clear goes on collecting from a new start.
    Click("btClear");
    // Clear empties the chart and the statistics while the collection keeps running.
    EXPECT_EQ(window.ReadingsPage().ChartPointCount(), 0);
    EXPECT_EQ(window.ReadingsPage().LabelText("lbAve"), "");
    EXPECT_TRUE(window.ReadingsRunning());
    Tick(1);
    EXPECT_EQ(readings.Count(), 1);

    Click("btStop");
    EXPECT_FALSE(window.ReadingsRunning());
    EXPECT_TRUE(Child<QPushButton>("btStart")->isEnabled());
    EXPECT_EQ(window.PanelText(1), "");
    EXPECT_FALSE(State("board")["passThroughOpen"].toBool());
    EXPECT_TRUE(messages_.Shown.filter("Error").isEmpty()) << ShownText();
}

// Start, Clear and closing the window ask before they throw away readings not yet saved;
// answering No keeps them.
TEST_F(CarbelinWindowTest, UnsavedReadingsAreNotDiscardedWithoutAsking) {
    carbelin::TfrmMain& window = ShowConnected();
    StartReadings();
    Tick(3);
    Click("btStop");
    ASSERT_EQ(window.Readings().Count(), 3);
    // The number in the question is the count of unsaved readings.
    const QString question = "Question: Discard 3 unsaved readings?";
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"Start", [&] { Click("btStart"); }},
        {"Clear", [&] { Click("btClear"); }},
        {"closing", [&] { window.close(); }},
    };
    // Every question in the loop is answered No.
    messages_.QuestionAnswer = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.Shown.clear();
        c.act();
        EXPECT_EQ(messages_.Shown, QStringList{question});
        EXPECT_FALSE(window.OperationRunning());
        EXPECT_FALSE(window.ReadingsRunning());
        EXPECT_EQ(window.Readings().Count(), 3);
        EXPECT_EQ(window.ReadingsPage().ChartPointCount(), 3);
        // Closing was refused as well, so the window is still shown.
        EXPECT_TRUE(window.isVisible());
    }

    // Saved, they go without a word.
    ChosenFile = root_.path() + "/readings.csv";
    // QuestionAnswer is still false here, so the offer to view the saved file is declined.
    window.SaveReadings();
    messages_.Shown.clear();
    Click("btClear");
    EXPECT_TRUE(messages_.Shown.isEmpty()) << ShownText();
    EXPECT_EQ(window.Readings().Count(), 0);

    // Collected again and discarded on purpose.
    StartReadings();
    Tick(2);
    messages_.QuestionAnswer = true;
    messages_.Shown.clear();
    Click("btClear");
    EXPECT_EQ(messages_.Shown, QStringList{"Question: Discard 2 unsaved readings?"});
    EXPECT_EQ(window.Readings().Count(), 0);
    // Clear on a running collection empties it and keeps collecting.
    EXPECT_TRUE(window.ReadingsRunning());
}

// Giving the line back after Stop waits on the cable; the window's event loop runs meanwhile.
TEST_F(CarbelinWindowTest, StopKeepsTheWindowResponsive) {
    carbelin::TfrmMain& window = ShowConnected();
    StartReadings();
    Tick(2);
    bool stopReturned = false;
    bool ranDuringStop = false;
    // The zero-delay timer can run only if the event loop turns while Click is still inside Stop;
    // ranDuringStop records whether stopReturned was still false at that moment.
    QTimer::singleShot(0, &window, [&] { ranDuringStop = !stopReturned; });
    Click("btStop");
    stopReturned = true;
    EXPECT_TRUE(ranDuringStop);
    EXPECT_FALSE(window.ReadingsRunning());
    EXPECT_FALSE(State("board")["passThroughOpen"].toBool());
}

TEST_F(CarbelinWindowTest, ASilentElementEndsTheReadings) {
    carbelin::TfrmMain& window = ShowConnected();
    StartReadings();
    Tick(2);
    // Ticks without clock time bring no reading; the fifth since the start ends it.
    for (int i = 0; i < 5 && window.ReadingsRunning(); ++i) {
        window.ReadingsTimerTick();
    }
    EXPECT_FALSE(window.ReadingsRunning());
    EXPECT_TRUE(Shown("Error: Sensor Not Responding")) << ShownText();
    EXPECT_FALSE(State("board")["passThroughOpen"].toBool());
    EXPECT_TRUE(Child<QPushButton>("btStart")->isEnabled());
}

TEST_F(CarbelinWindowTest, ReadingsAreSavedAsCsv) {
    carbelin::TfrmMain& window = ShowConnected();
    // The button is disabled with no readings, so the click does nothing; calling SaveReadings
    // directly gives the warning and asks for no file.
    Click("btSaveReadings");  // disabled: nothing happens
    window.SaveReadings();
    EXPECT_TRUE(Shown("Warning: No readings to save!")) << ShownText();
    EXPECT_TRUE(ProposedFiles.isEmpty());

    StartReadings();
    // 65 virtual seconds give 65 readings.
    Tick(65);
    ChosenFile = root_.path() + "/readings.csv";
    // Declines the offer to view the file this time.
    messages_.QuestionAnswer = false;
    window.SaveReadings();
    ASSERT_EQ(ProposedFiles.size(), 1);
    // The proposed name lies in the data folder and starts with LatestReadings.
    EXPECT_TRUE(ProposedFiles[0].startsWith(root_.path() + "/data/LatestReadings "));
    EXPECT_TRUE(ProposedFiles[0].endsWith(".csv"));
    EXPECT_TRUE(Shown("Question: File successfully created!  View the file now?")) << ShownText();
    QFile file(ChosenFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 67);  // header, 65 readings, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], "\"Serial Number\", \"Passing Time\", \"Value\"\r");
    // The last of 65 readings, a few seconds of configuring after the start.
    EXPECT_TRUE(lines[65].startsWith("\"")) << lines[65].toStdString();
    EXPECT_TRUE(lines[65].contains(",0 00:01:")) << lines[65].toStdString();
    // Neither group nor others may read the saved file.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Viewing it opens the file.
    messages_.QuestionAnswer = true;
    // Saving again with Yes answered opens the file through the OpenUrl service.
    window.SaveReadings();
    EXPECT_EQ(Opened.last(), "readings.csv");
}

TEST_F(CarbelinWindowTest, TheInfoPageAsksBeforeItStopsTheReadings) {
    carbelin::TfrmMain& window = ShowConnected();
    StartReadings();
    Tick(2);
    // Declining keeps the readings page in front and the readings running.
    messages_.QuestionAnswer = false;
    ShowPage("tsInfo");
    EXPECT_TRUE(
        Shown("Question: Switching to the Info Page will stop the collecting of "
              "readings.  Continue?"))
        << ShownText();
    EXPECT_EQ(CurrentPage()->objectName(), "tsReadings");
    EXPECT_TRUE(window.ReadingsRunning());

    messages_.QuestionAnswer = true;
    // Accepting stops the readings and lets the page retrieve the parameters.
    ShowPage("tsInfo");
    ASSERT_TRUE(WaitFor([&] { return Shown("Information: Parameters Retrieved!"); }, kOperationMs))
        << ShownText();
    EXPECT_FALSE(window.ReadingsRunning());
    EXPECT_EQ(Field("edElementFWVer"), "1.05.16");
}

// ---- Adjustments ----

TEST_F(CarbelinWindowTest, AdjustmentsRetrieveEditUpdateAndRetrieveAgain) {
    carbelin::TfrmMain& window = ShowConnected();
    ShowPage("tsAdjustments");
    ASSERT_TRUE(RunOperation("btAdjustRetrieve"));
    ASSERT_TRUE(Shown("Information: Parameters Retrieved!")) << ShownText();
    EXPECT_TRUE(Child<QRadioButton>("rbSR2000")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("rbBckgndAutoCalOn")->isChecked());
    EXPECT_EQ(Field("edAssumedBckgnd"), "450");
    EXPECT_EQ(Child<QComboBox>("cbAltitude")->currentText(), "0");
    EXPECT_EQ(Child<QLabel>("lbAdjustCalibratedAt")->text(), "never");
    EXPECT_EQ(Field("edAdjustCalibratedBy"), "never calibrated");
    // Filling the page from the element does not count as a modification.
    EXPECT_FALSE(window.AdjustModified());

    // Any edit marks the page modified and shows it in the status panel.
    Click("rbSR5000");
    EXPECT_TRUE(window.AdjustModified());
    EXPECT_EQ(window.PanelText(2), "Modified");
    Click("rbAutoCalSettingsAdjust");
    Type("edAssumedBckgnd", "400");
    // Typed text comes back exactly as typed after a retrieve, so 8.0 stays 8.0.
    Type("edAutoCalFreq", "8.0");
    Type("edStartupAutoCalIntv", "2.5");
    Child<QSlider>("tbSignalFilter")->setValue(16);
    Child<QComboBox>("cbAltitude")->setCurrentText("3000");
    Type("edOutsideAirLevel", "420");
    Type("edAdjustCalibratedBy", "J. Field");
    Child<QCheckBox>("chkAdjustNextCalibration")->setChecked(true);
    Child<QDateEdit>("dtpAdjustNextCalibration")->setDate(QDate::currentDate().addDays(180));
    ASSERT_TRUE(RunOperation("btAdjustUpdate"));
    ASSERT_TRUE(Shown("Information: Parameters Updated!")) << ShownText();
    EXPECT_EQ(Child<QLabel>("lbAdjustCalibratedAt")->text(),
              QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    const QJsonObject element = State("element");
    EXPECT_EQ(element["signalFilter"].toInt(), 16);
    EXPECT_EQ(element["altitude"].toInt(), 9052);
    // The update closes the pass-through when it ends.
    EXPECT_FALSE(State("board")["passThroughOpen"].toBool());

    // A fresh page, then the element's values come back.
    window.ResetAdjustmentsPage();
    ASSERT_TRUE(RunOperation("btAdjustRetrieve"));
    EXPECT_TRUE(Child<QRadioButton>("rbSR5000")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("rbAutoCalSettingsAdjust")->isChecked());
    EXPECT_EQ(Field("edAssumedBckgnd"), "400");
    EXPECT_EQ(Field("edAutoCalFreq"), "8.0");
    EXPECT_EQ(Field("edStartupAutoCalIntv"), "2.5");
    EXPECT_EQ(Child<QSlider>("tbSignalFilter")->value(), 16);
    EXPECT_EQ(Field("edSignalFilter"), "16");
    EXPECT_EQ(Child<QComboBox>("cbAltitude")->currentText(), "3000");
    EXPECT_EQ(Field("edOutsideAirLevel"), "420");
    EXPECT_EQ(Field("edAdjustCalibratedBy"), "J. Field");
    EXPECT_EQ(Child<QDateEdit>("dtpAdjustNextCalibration")->date(),
              QDate::currentDate().addDays(180));

    // What was read, written back unchanged, changes nothing in the element.
    const QJsonObject before = ElementSettings();
    ASSERT_TRUE(RunOperation("btAdjustUpdate"));
    ASSERT_TRUE(Shown("Information: Parameters Updated!")) << ShownText();
    EXPECT_EQ(ElementSettings(), before);
}

// A Retrieve whose element reply was lost (asked twice) fails and shows nothing it did not
// read: never the smallest range on a 0-10,000 ppm element.
TEST_F(CarbelinWindowTest, AnAdjustmentsRetrieveNeverShowsAValueItDidNotRead) {
    const QString scenario = root_.path() + "/lossy-element.json";
    // The scenario is written to a file and its path handed to ShowConnected in place of a name.
    QFile file(scenario);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The element's replies: "K 0", then "R 21", which is lost on both asks.
    file.write(R"({"base": "co2", "co2RangePpm": 10000, "faults": [{"kind": "drop-reply",
                   "target": "element", "after": 1, "count": 2}]})");
    file.close();
    ShowConnected(scenario.toStdString());
    ShowPage("tsAdjustments");
    ASSERT_TRUE(RunOperation("btAdjustRetrieve"));
    EXPECT_TRUE(messages_.Shown.filter("Information:").isEmpty()) << ShownText();
    const QStringList errors = messages_.Shown.filter("Error:");
    ASSERT_EQ(errors.size(), 1) << ShownText();
    // The one error names the command whose reply was lost.
    EXPECT_TRUE(errors[0].startsWith("Error: Command - R 21: Timeout")) << ShownText();
    // The range stays at the page's default instead of a value the element never sent.
    EXPECT_TRUE(Child<QRadioButton>("rbSR2000")->isChecked());  // the page as it was
    EXPECT_TRUE(Child<QPushButton>("btAdjustRetrieve")->isEnabled());
    EXPECT_FALSE(State("board")["passThroughOpen"].toBool());

    // The fault's count is used up, so this retrieve succeeds and shows the element's real range.
    ASSERT_TRUE(RunOperation("btAdjustRetrieve"));
    EXPECT_TRUE(Shown("Information: Parameters Retrieved!")) << ShownText();
    EXPECT_TRUE(Child<QRadioButton>("rbSR10000")->isChecked());
}

// Each case starts from a page that passes every check and spoils one field; the update must stop
// with that field's warning, bring its page forward, focus the field and send nothing.
TEST_F(CarbelinWindowTest, AdjustmentChecksNameTheirFieldBeforeAnythingIsSent) {
    ShowConnected();
    struct Case {
        const char* field;
        const char* text;
        const char* shown;
    } cases[] = {
        {"edAssumedBckgnd", "2500", "Warning: Entered value is out range!"},
        {"edAutoCalFreq", "731", "Warning: Entered value is out range!"},
        {"edStartupAutoCalIntv", "soon", "Warning: Invalid Entry!"},
        {"edOutsideAirLevel", "-5", "Warning: Invalid Entry!"},
        {"edAdjustCalibratedBy", "never calibrated",
         "Warning: Must Enter a Name for Calibrated By!"},
    };
    for (const Case& c : cases) {
        window_->ResetAdjustmentsPage();
        Click("rbBckgndAutoCalOn");
        Click("rbAutoCalSettingsAdjust");
        Type("edAssumedBckgnd", "450");
        // 730 passes, so 731 in the second case is the first value over the limit.
        Type("edAutoCalFreq", "730");  // the highest allowed
        Type("edStartupAutoCalIntv", "1.0");
        Type("edAdjustCalibratedBy", "J. Field");
        Child<QDateEdit>("dtpAdjustNextCalibration")->setDate(QDate::currentDate().addDays(1));
        Type(c.field, c.text);
        // Another page is shown first so the test can see the update bring the adjustments page
        // back.
        ShowPage("tsReadings");
        // A snapshot of the whole sensor state, compared afterwards to show that nothing reached
        // the sensor.
        const QByteArray sentBefore = QByteArray::fromStdString(sensor_->StateJson());
        messages_.Shown.clear();
        // Called directly rather than through a click.
        window_->btAdjustUpdateClick();
        EXPECT_EQ(messages_.Shown, QStringList{c.shown}) << c.field;
        EXPECT_FALSE(window_->OperationRunning());
        EXPECT_EQ(CurrentPage()->objectName(), "tsAdjustments") << c.field;
        EXPECT_EQ(QApplication::focusWidget(), Child(c.field)) << c.field;
        EXPECT_EQ(QByteArray::fromStdString(sensor_->StateJson()), sentBefore) << c.field;
    }
}

TEST_F(CarbelinWindowTest, DefaultFillsTheElementsValuesAndAdjustBringsBackWhatWasTyped) {
    ShowConnected();
    Click("rbBckgndAutoCalOn");
    Click("rbAutoCalSettingsAdjust");
    Type("edAssumedBckgnd", "380");
    Type("edAutoCalFreq", "14.0");
    Type("edStartupAutoCalIntv", "3.5");
    // Default fills the element's values and makes the fields read-only, without losing what was
    // typed.
    Click("rbAutoCalSettingsDefault");
    EXPECT_EQ(Field("edAssumedBckgnd"), "450");
    EXPECT_EQ(Field("edAutoCalFreq"), "7");
    EXPECT_EQ(Field("edStartupAutoCalIntv"), "1");
    EXPECT_TRUE(Child<QLineEdit>("edAutoCalFreq")->isReadOnly());
    // Adjust brings back the typed text and makes the fields editable again.
    Click("rbAutoCalSettingsAdjust");
    EXPECT_EQ(Field("edAssumedBckgnd"), "380");
    EXPECT_EQ(Field("edAutoCalFreq"), "14.0");
    EXPECT_EQ(Field("edStartupAutoCalIntv"), "3.5");
    EXPECT_FALSE(Child<QLineEdit>("edAutoCalFreq")->isReadOnly());
    Click("rbBckgndAutoCalOff");
    // Turning background auto calibration off disables the fields.
    EXPECT_FALSE(Child<QLineEdit>("edAutoCalFreq")->isEnabled());
}

TEST_F(CarbelinWindowTest, AdjustmentSetsAreSavedOpenedAndDeleted) {
    carbelin::TfrmMain& window = ShowConnected();
    ShowPage("tsAdjustments");
    Click("rbSR10000");
    Click("rbBckgndAutoCalOn");
    Click("rbAutoCalSettingsAdjust");
    Type("edAssumedBckgnd", "410");
    Type("edAutoCalFreq", "9.5");
    Child<QSlider>("tbSignalFilter")->setValue(48);
    Child<QComboBox>("cbAltitude")->setCurrentText("-500");
    Type("edOutsideAirLevel", "415");
    // A set needs no name of who calibrated.
    Type("edAdjustCalibratedBy", "never calibrated");
    SetName = "Site A";
    // Save New asks for a name through AskSetName, which returns SetName.
    window.findChild<QAction*>("mnSaveNew")->trigger();
    EXPECT_TRUE(Shown("Information: Adjustment Parameters saved at \"Site A\"!")) << ShownText();
    auto* open = Child<QMenu>("mnOpen");
    ASSERT_TRUE(open->isEnabled());
    // One saved set gives one item in the Open menu.
    ASSERT_EQ(open->actions().size(), 1);

    // The page goes back to its defaults, so opening the set must restore every field.
    window.ResetAdjustmentsPage();
    EXPECT_TRUE(Child<QRadioButton>("rbSR2000")->isChecked());
    open->actions()[0]->trigger();
    EXPECT_TRUE(Child<QRadioButton>("rbSR10000")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("rbBckgndAutoCalOn")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("rbAutoCalSettingsAdjust")->isChecked());
    EXPECT_EQ(Field("edAssumedBckgnd"), "410");
    EXPECT_EQ(Field("edAutoCalFreq"), "9.5");
    EXPECT_EQ(Child<QSlider>("tbSignalFilter")->value(), 48);
    EXPECT_EQ(Child<QComboBox>("cbAltitude")->currentText(), "-500");
    EXPECT_EQ(Field("edOutsideAirLevel"), "415");
    // The record shown is due now and names nobody.
    EXPECT_EQ(Field("edAdjustCalibratedBy"), "");
    EXPECT_EQ(Child<QDateEdit>("dtpAdjustNextCalibration")->toolTip(), "Calibration is past due!");
    // Opening a set does not count as a modification.
    EXPECT_FALSE(window.AdjustModified());

    // Deleting the only set empties the Open menu and disables it.
    Child<QMenu>("mnDelete")->actions()[0]->trigger();
    EXPECT_FALSE(Child<QMenu>("mnOpen")->isEnabled());
    EXPECT_TRUE(Child<QMenu>("mnOpen")->actions().isEmpty());
}

TEST_F(CarbelinWindowTest, TheClipSettingReplacesTheRangeOnEveryUpdate) {
    // The first start and its teardown write the options file into the setup folder.
    Show();
    window_.reset();
    // The options file the first start wrote, with the clip value set.
    QStringList options = QDir(root_.path() + "/setup").entryList({"*.INI"}, QDir::Files);
    options.removeAll("Adjustments.INI");
    // Exactly one options INI apart from the sets file.
    ASSERT_EQ(options.size(), 1) << options.join(",").toStdString();
    {
        QSettings settings(root_.path() + "/setup/" + options[0], QSettings::IniFormat);
        settings.setValue("Settings/ClipMaxSensorValue", 3000);
    }
    ShowConnected();
    ShowPage("tsAdjustments");
    Type("edAdjustCalibratedBy", "J. Field");
    Child<QDateEdit>("dtpAdjustNextCalibration")->setDate(QDate::currentDate().addDays(30));
    const struct {
        const char* button;
        int ppm;
    } ranges[] = {{"rbSR2000", 2000}, {"rbSR10000", 10000}};
    for (const auto& range : ranges) {
        Click(range.button);
        ASSERT_TRUE(RunOperation("btAdjustUpdate"));
        ASSERT_TRUE(Shown("Information: Parameters Updated!")) << ShownText();
        const QJsonArray registers = State("element")["registers21to24"].toArray();
        // Two register bytes, high then low: for example 2000 is 7 * 256 + 208.
        EXPECT_EQ(registers[0].toInt() * 256 + registers[1].toInt(), range.ppm);
        // The next pair holds the clip value, the same 3000 whichever range is chosen.
        EXPECT_EQ(registers[2].toInt() * 256 + registers[3].toInt(), 3000) << range.button;
    }
}

// ---- Calibration ----

TEST_F(CarbelinWindowTest, ANeverCalibratedElementShowsNoRecordAndNoMethod) {
    ShowConnected();
    ShowPage("tsCalibration");
    ASSERT_TRUE(RunOperation("btCalibRetrieve"));
    ASSERT_TRUE(Shown("Information: Parameters Retrieved!")) << ShownText();
    EXPECT_EQ(Child<QLabel>("lbCICalibratedAt")->text(), "never");
    EXPECT_FALSE(Child<QCheckBox>("chkCINextCalibration")->isChecked());
    EXPECT_EQ(Field("edCICalibratedBy"), "never calibrated");
    // No method is chosen for an element that was never calibrated.
    for (const char* method : {"rbAmbientAirCalib", "rbNitrogenZeroFlow", "rbComparitiveCO2"}) {
        EXPECT_FALSE(Child<QRadioButton>(method)->isChecked()) << method;
    }
}

TEST_F(CarbelinWindowTest, EveryCalibrationMethodStepsTheElementAndIsReadBack) {
    ShowConnected();
    ShowPage("tsCalibration");
    struct Case {
        const char* method;
        const char* valueField;
        const char* value;
        int target;
    } cases[] = {{"rbComparitiveCO2", "edComparitiveCO2", "1000", 1000},
                 {"rbNitrogenZeroFlow", nullptr, nullptr, 0},
                 {"rbAmbientAirCalib", "edAmbientAirCalib", "420", 420}};
    for (const Case& c : cases) {
        Click(c.method);
        if (c.valueField != nullptr) {
            Type(c.valueField, c.value);
        }
        Type("edCICalibratedBy", "J. Field");
        Child<QCheckBox>("chkCINextCalibration")->setChecked(true);
        Child<QDateEdit>("dtpCINextCalibration")->setDate(QDate::currentDate().addDays(90));
        ASSERT_TRUE(RunOperation("btCalibrate")) << c.method;
        ASSERT_TRUE(Shown("Information: Calibration Updated!")) << c.method << ShownText();
        // The element's calibration target is the value typed, or 0 for nitrogen.
        EXPECT_EQ(State("element")["calibration"].toObject()["target"].toInt(), c.target)
            << c.method;

        // Retrieve reads the method, its value, the name and the due date back into the page.
        ASSERT_TRUE(RunOperation("btCalibRetrieve"));
        EXPECT_TRUE(Child<QRadioButton>(c.method)->isChecked()) << c.method;
        if (c.valueField != nullptr) {
            EXPECT_EQ(Field(c.valueField), c.value) << c.method;
        }
        EXPECT_EQ(Field("edCICalibratedBy"), "J. Field");
        EXPECT_EQ(Child<QDateEdit>("dtpCINextCalibration")->date(),
                  QDate::currentDate().addDays(90));
    }
}

TEST_F(CarbelinWindowTest, AmbientAirCalibrationAsksFirst) {
    ShowConnected();
    ShowPage("tsCalibration");
    Click("rbAmbientAirCalib");
    Type("edAmbientAirCalib", "420");
    Type("edCICalibratedBy", "J. Field");
    Child<QCheckBox>("chkCINextCalibration")->setChecked(true);
    Child<QDateEdit>("dtpCINextCalibration")->setDate(QDate::currentDate().addDays(90));
    const QJsonObject before = State("element");
    messages_.QuestionAnswer = false;
    messages_.Shown.clear();
    // Called directly; the question comes first, and No leaves the element's calibration as it
    // was.
    window_->btCalibrateClick();
    EXPECT_EQ(messages_.Shown,
              QStringList{"Question: Ambient Air Calibration will change the \"Outside Air "
                          "Calibration by Magnet\" value.  Continue?"});
    EXPECT_FALSE(window_->OperationRunning());
    EXPECT_EQ(State("element").value("calibration"), before.value("calibration"));
}

TEST_F(CarbelinWindowTest, CalibrationChecksNameTheirField) {
    ShowConnected();
    struct Case {
        const char* method;
        const char* field;
        const char* text;
        const char* shown;
    } cases[] = {
        {nullptr, nullptr, nullptr, "Warning: Must select a calibration method!"},
        {"rbAmbientAirCalib", "edAmbientAirCalib", "-1", "Warning: Invalid Value Entered!"},
        {"rbComparitiveCO2", "edComparitiveCO2", "lots", "Warning: Invalid Value Entered!"},
        {"rbNitrogenZeroFlow", "edCICalibratedBy", "", "Warning: Must enter a name!"},
    };
    for (const Case& c : cases) {
        ShowPage("tsCalibration");
        if (c.method != nullptr) {
            Click(c.method);
        }
        // A valid name first, so only the case's own field is bad; the last case empties it again.
        Type("edCICalibratedBy", "J. Field");
        if (c.field != nullptr) {
            Type(c.field, c.text);
        }
        // Another page is shown so the test can see the check bring the calibration page back.
        ShowPage("tsReadings");
        messages_.Shown.clear();
        window_->btCalibrateClick();
        EXPECT_EQ(messages_.Shown, QStringList{c.shown}) << c.shown;
        EXPECT_EQ(CurrentPage()->objectName(), "tsCalibration");
        if (c.field != nullptr) {
            EXPECT_EQ(QApplication::focusWidget(), Child(c.field)) << c.field;
        }
        EXPECT_FALSE(window_->OperationRunning());
    }
}

TEST_F(CarbelinWindowTest, ACalibrationResumesTheReadingsWithTheirStatistics) {
    carbelin::TfrmMain& window = ShowConnected();
    StartReadings();
    Tick(3);
    ShowPage("tsCalibration");
    Click("rbComparitiveCO2");
    Type("edComparitiveCO2", "800");
    Type("edCICalibratedBy", "J. Field");
    Child<QDateEdit>("dtpCINextCalibration")->setDate(QDate::currentDate().addDays(90));
    // A calibration started while readings run pauses them and resumes them once it ends.
    ASSERT_TRUE(RunOperation("btCalibrate"));
    ASSERT_TRUE(Shown("Information: Calibration Updated!")) << ShownText();
    ASSERT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, kOperationMs));
    EXPECT_TRUE(window.ReadingsRunning());
    EXPECT_EQ(window.Readings().Count(), 3);  // kept
    // The resumed readings' timer is stopped again so that Tick drives them.
    window.ReadingsTimer().stop();
    Tick(1);
    // The three readings from before the calibration are kept and the new one is added.
    EXPECT_EQ(window.Readings().Count(), 4);
    // The element stepped to the value it was calibrated to, and drifts on from there.
    EXPECT_NEAR(window.Readings().Current(), 800, 20);
}

}  // namespace
