/*
 * Builds the main window: four tabbed pages (readings, adjustments, calibration and a read-only
 * info page), the File and Help menus and a status bar, and ties the pages' signals to its
 * handlers. After default dialog services are filled in, FormCreate prepares the data folder, the
 * log, the settings and the USB device link with its find, check, radio and element tasks. A
 * failure there shows an error and sets terminationRequested_, which stops the first show from
 * going further. On the first show every page is reset and pump_ steps the find task until a
 * programmer is found. From then on idleTimer_ ticks checkUSB_, and losing the device stops
 * readings and any running operation and returns to detection.
 */
#include "element/window/carbelin_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/folders.h"
#include "device/check_usb.h"
#include "device/device_link.h"
#include "device/find_usb_task.h"
#include "device/media_usb.h"
#include "element/element_cmd_resp_task.h"
#include "element/element_time.h"
#include "element/ex_wifi_modem_task.h"
#include "element/readings_collection.h"
#include "element/window/about_window.h"
#include "element/window/adjustments_page.h"
#include "element/window/calib_record_view.h"
#include "element/window/calibration_page.h"
#include "element/window/readings_page.h"
#include "frontend/about_text.h"
#include "frontend/status_bar.h"
#include "storage/carbelin_settings.h"

namespace carbelin {

namespace {
constexpr int kWindowHeight = 740;
constexpr const char* kProductFolder = "Carbelin";
constexpr int kQuickHelpTopic = 9;
// The splash greets and goes: long enough to be read, short enough not to stand over the
// window the user came for (on the first start the quick help opens beside it).
constexpr int kSplashMs = 1500;
constexpr int kReadingsTimerMs = 1000;

// The values are tab indexes: they follow the addTab order in BuildControls and also index
// kPageHelpTopics.
enum TPage { pgReadings = 0, pgAdjustments = 1, pgCalibration = 2, pgInfo = 3 };
// The help topic of each page, in page order.
constexpr int kPageHelpTopics[4] = {27, 31, 39, 56};

// For the prefix "Explore Data - " and the folder D, the caption reads Explore Data - "D" ...
QString FolderCaption(const char* prefix, const std::string& folder) {
    return QString(prefix) + "\"" + QString::fromStdString(folder) + "\" ...";
}
}  // namespace

// services_ is the window's own copy, so the defaults filled in below change only that copy.
TfrmMain::TfrmMain(const TfrmMainServices& services, QWidget* parent)
    : QMainWindow(parent),
      messages_(*services.Messages),
      services_(services),
      help_(THelpPages::DefaultFolder("carbelin"), services.OpenUrl) {
    if (!services_.OpenUrl) {
        services_.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
    // The default save dialog asks for a CSV file and returns the first chosen path, or an empty
    // string when it is cancelled.
    if (!services_.ChooseSaveFile) {
        services_.ChooseSaveFile = [](QWidget* owner, const QString& proposed) {
            QFileDialog dialog(owner, "Save Readings", proposed, "CSV files (*.csv)");
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix("csv");
            dialog.selectFile(proposed);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        };
    }
    if (!services_.AskSetName) {
        // The default name prompt returns the trimmed text; an empty result comes from a cancel or
        // a blank entry.
        services_.AskSetName = [](QWidget* owner) {
            return QInputDialog::getText(owner, "Save Adjustment Parameters",
                                         "Enter the name to associate the Adjustment "
                                         "Parameters")
                .trimmed();
        };
    }
    // The wall time and the clock reading are taken together, before any control or task exists.
    startWallTime_ = ElementNow();
    startClockMs_ = Clock().NowMs();
    BuildControls();
    FormCreate();
}

// The pump and both timers stop first, so no step or tick reaches a task while members are
// destroyed. The find task's callbacks and the medium's error handler capture this window, so they
// are cleared before it goes. Both objects are checked for null because a failed start leaves them
// unset.
TfrmMain::~TfrmMain() {
    pump_.StopTaskPump();
    idleTimer_.stop();
    readingsTimer_.stop();
    responsiveClock_.Release();
    if (findTask_) {
        findTask_->OnSearching = nullptr;
        findTask_->OnFound = nullptr;
    }
    if (medium_) {
        medium_->SetOnError(nullptr);
        medium_->Close();
    }
}

void TfrmMain::BuildControls() {
    setObjectName("frmMain");
    setWindowTitle("Carbelin");
    resize(652, kWindowHeight);
    BuildMenus();

    pcMain_ = new QTabWidget(this);
    pcMain_->setObjectName("pcMain");
    pcMain_->setAccessibleName("Pages");
    readingsPage_ = new TReadingsPage(pcMain_);
    pcMain_->addTab(readingsPage_, "&Readings");
    adjustmentsPage_ = new TAdjustmentsPage(pcMain_);
    pcMain_->addTab(adjustmentsPage_, "&Adjustments");
    calibrationPage_ = new TCalibrationPage(pcMain_);
    pcMain_->addTab(calibrationPage_, "&Calibration");

    tsInfo_ = new QWidget(pcMain_);
    tsInfo_->setObjectName("tsInfo");
    auto* form = new QFormLayout;
    auto field = [&](const char* name, const char* caption) {
        auto* edit = new QLineEdit(tsInfo_);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        auto* label = new QLabel(caption, tsInfo_);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    edSensorSerialNumber_ = field("edSensorSerialNumber", "Sensor Serial Number: ");
    edSensorFWVer_ = field("edSensorFWVer", "Sensor Firmware Version:");
    edRadioFWVer_ = field("edRadioFWVer", "Radio Firmware Version:");
    edElementFWVer_ = field("edElementFWVer", "Sensor Element Firmware Version:");
    btInfoGet_ = new QPushButton("&Get", tsInfo_);
    btInfoGet_->setObjectName("btInfoGet");
    auto* infoLayout = new QVBoxLayout(tsInfo_);
    infoLayout->addLayout(form);
    infoLayout->addWidget(btInfoGet_, 0, Qt::AlignLeft);
    infoLayout->addStretch();
    pcMain_->addTab(tsInfo_, "&Info");
    setCentralWidget(pcMain_);

    connect(btInfoGet_, &QPushButton::clicked, this, &TfrmMain::btInfoGetClick);
    connect(readingsPage_, &TReadingsPage::StartClicked, this, [this] { StartReadings(false); });
    // repaint draws the stopping text at once, so it shows while StopReadings runs and is cleared
    // when it returns.
    connect(readingsPage_, &TReadingsPage::StopClicked, this, [this] {
        status_->SetPanelText(1, "...Stopping...");
        statusBar()->repaint();
        StopReadings(true);
        status_->SetPanelText(1, {});
    });
    connect(readingsPage_, &TReadingsPage::ClearClicked, this, [this] {
        // Readings are cleared only once the user agrees to discard them.
        if (ConfirmDiscardReadings()) {
            ResetReadings();
        }
    });
    connect(readingsPage_, &TReadingsPage::SaveClicked, this, &TfrmMain::SaveReadings);
    connect(adjustmentsPage_, &TAdjustmentsPage::RetrieveClicked, this,
            &TfrmMain::btAdjustRetrieveClick);
    connect(adjustmentsPage_, &TAdjustmentsPage::UpdateClicked, this,
            &TfrmMain::btAdjustUpdateClick);
    // Any edit on the adjustments page marks the adjustment parameters modified.
    connect(adjustmentsPage_, &TAdjustmentsPage::Modified, this,
            [this] { SetAdjustModified(true); });
    connect(calibrationPage_, &TCalibrationPage::CalibrateClicked, this,
            &TfrmMain::btCalibrateClick);
    connect(calibrationPage_, &TCalibrationPage::RetrieveClicked, this,
            &TfrmMain::btCalibRetrieveClick);
    connect(pcMain_, &QTabWidget::currentChanged, this, &TfrmMain::PageChanged);

    // Panel 0 carries the device state, panel 1 the stopping text and panel 2 the Modified flag.
    status_ = new TMainStatusBar(statusBar());
    status_->SetPanelText(0, "Attach USB Programmer");
    about_ = new TAboutWindow(kProductVersion, this);
}

void TfrmMain::BuildMenus() {
    mnFile_ = menuBar()->addMenu("&File");
    mnFile_->setObjectName("mnFile");
    mnNew_ = mnFile_->addAction("&New");
    mnNew_->setObjectName("mnNew");
    // File > New resets the adjustments page and clears the modified flag.
    connect(mnNew_, &QAction::triggered, this, [this] {
        ResetAdjustmentsPage();
        SetAdjustModified(false);
    });
    // Open, Save, Delete and Rename are submenus. Rename's stays hidden, and
    // EnableAdjustmentSetMenus enables them only on the adjustments page.
    mnOpen_ = mnFile_->addMenu("&Open");
    mnOpen_->setObjectName("mnOpen");
    mnSave_ = mnFile_->addMenu("&Save");
    mnSave_->setObjectName("mnSave");
    mnDelete_ = mnFile_->addMenu("&Delete");
    mnDelete_->setObjectName("mnDelete");
    mnRename_ = mnFile_->addMenu("&Rename");
    mnRename_->setObjectName("mnRename");
    mnRename_->menuAction()->setVisible(false);
    mnFile_->addSeparator();
    QAction* exit = mnFile_->addAction("E&xit");
    exit->setObjectName("mnExit");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* mnHelp = menuBar()->addMenu("&Help");
    mnHelp->setObjectName("mnHelp");
    QAction* pageHelp = mnHelp->addAction("Help on This &Page");
    pageHelp->setObjectName("mnPageHelp");
    // F1 opens the topic of the page on display.
    pageHelp->setShortcut(QKeySequence::HelpContents);
    connect(pageHelp, &QAction::triggered, this, &TfrmMain::ShowHelpContext);
    QAction* contents = mnHelp->addAction("Content");
    connect(contents, &QAction::triggered, this, [this] {
        if (!help_.ShowContents()) {
            messages_.Warning(this, THelpPages::kNotOpened);
        }
    });
    QMenu* folders = mnHelp->addMenu("Utility Folder Paths");
    mnExploreData_ = folders->addAction("Data - ");
    mnExploreData_->setObjectName("mnExploreData");
    connect(mnExploreData_, &QAction::triggered, this, [this] { ExploreFolder(dataFolder_); });
    mnExploreSetup_ = folders->addAction("Setup -");
    mnExploreSetup_->setObjectName("mnExploreSetup");
    connect(mnExploreSetup_, &QAction::triggered, this, [this] { ExploreFolder(setupFolder_); });
    QAction* acknowledgements = mnHelp->addAction("Acknowledgements...");
    connect(acknowledgements, &QAction::triggered, this,
            [this] { TAcknowledgementsDialog(this).exec(); });
    QAction* about = mnHelp->addAction("&About");
    connect(about, &QAction::triggered, this, [this] { about_->show(); });
}

QString TfrmMain::PanelText(int panel) const {
    return status_->PanelText(panel);
}

int TfrmMain::SplashTimeMs() const {
    return about_->SplashTimeMs();
}

void TfrmMain::FormCreate() {
    // The application title; a display name would be appended to every window caption.
    QApplication::setApplicationName("Carbelin");
    adjustModified_ = false;
    dataFolder_ = ProductDataFolder(kProductFolder);
    // The data folder must exist before the log file is placed inside it; a failure here ends
    // startup before the settings or the device link exist.
    if (!QDir().mkpath(QString::fromStdString(dataFolder_))) {
        FailStartup(QString::fromStdString("Cannot create folder: " + dataFolder_));
        return;
    }
    SetLogPath(dataFolder_ + "/OutputLog.txt");
    setupFolder_ = ProductSetupFolder(kProductFolder);
    mnExploreData_->setText(FolderCaption("Explore Data - ", dataFolder_));
    mnExploreSetup_->setText(FolderCaption("Explore Setup - ", setupFolder_));
    about_->SetDetails(AboutDetails({.DataFolder = dataFolder_,
                                     .SetupFolder = setupFolder_,
                                     .LogFile = dataFolder_ + "/OutputLog.txt"}));

    UpdateModifiedPanel(false);
    readingsPage_->SetRunning(false);
    calibCommand_ = TCalibCommand{};
    readings_ = std::make_unique<TReadingsCollection>();
    ResetReadings();
    readingsTimer_.setInterval(kReadingsTimerMs);
    connect(&readingsTimer_, &QTimer::timeout, this, &TfrmMain::ReadingsTimerTick);

    // The settings file sits in the setup folder and is named after the executable's base name,
    // with .INI added.
    settings_ = std::make_unique<TCarbelinSettings>(
        setupFolder_, setupFolder_ + "/" + ExeBaseName(kProductFolder) + ".INI");
    const std::string settingsError = settings_->OpenSettings();
    if (!settingsError.empty()) {
        FailStartup(QString::fromStdString(settingsError));
        return;
    }
    // A damage note is only a warning; startup goes on.
    if (!settings_->DamageNote().empty()) {
        messages_.Warning(this, QString::fromStdString(settings_->DamageNote()));
    }
    SetLoggingOn(settings_->ReadDebugLog());
    LogMessage(std::string("Starting Carbelin    Version ") + kProductVersion);
    pcMain_->setCurrentIndex(pgReadings);

    // Without a device link none of the tasks below can be made, so startup ends here.
    if (!CreateDeviceLink(services_.CreateDriver)) {
        FailStartup(
            "USB Drivers not properly installed.  Please exit and then connect USB Wifi "
            "Programming cable!  Restart this program!");
        return;
    }
    // The find task looks only for the programmer, at the stored baud rate. Its searching and
    // found callbacks drive the status bar and the switch to idle polling.
    findTask_ = std::make_unique<TFindUSBTask>(*medium_, TFindUSBTask::ProgrammerOnly());
    findTask_->OnSearching = [this](TFindUSBTask&) { OnSearchStarted(); };
    findTask_->OnFound = [this](TFindUSBTask& task) { OnDeviceFound(task.DeviceKind()); };
    findTask_->SetBaudRate(settings_->ReadBaud());
    findTask_->Restart();
    checkUSB_ = std::make_unique<TCheckUSB>(*medium_);
    checkUSB_->Rearm();
    // checkUSB_ is ticked only while idleTimer_ runs, and ResumeDevicePolling starts that timer
    // once a device is found.
    connect(&idleTimer_, &QTimer::timeout, this, [this] { checkUSB_->Tick(); });
    radioTask_ = std::make_unique<TExWifiModemTask>(*medium_);
    radioTask_->Reset();
    elementTask_ = std::make_unique<TElementCmdRespTask>(*medium_);
    // The element command task is handed a pointer to the radio task, which this window owns as a
    // member.
    elementTask_->SetRadioTask(radioTask_.get());
}

bool TfrmMain::CreateDeviceLink(const TfrmMainServices::DriverFactory& createDriver) {
    TDeviceLink link;
    // A lost device reported by the link goes to OnDeviceLost; driver_ and medium_ are taken only
    // when Create succeeds.
    if (!link.Create(createDriver,
                     [this](const TD2XXUSB*, const std::string&) { OnDeviceLost(); })) {
        return false;
    }
    driver_ = std::move(link.Driver);
    medium_ = std::move(link.Medium);
    return true;
}

void TfrmMain::ExploreFolder(const std::string& folder) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)))) {
        messages_.Warning(this, "Cannot Execute Explorer! ");
    }
}

void TfrmMain::FailStartup(const QString& text) {
    messages_.Error(this, text);
    // terminationRequested_ keeps showEvent from running FormShow, which needs the settings and
    // tasks that a failed startup did not make.
    terminationRequested_ = true;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show of a window that started runs FormShow; later shows, such as after a
    // restore, do nothing more.
    if (!shown_ && !terminationRequested_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmMain::FormShow() {
    ResetAllPages();
    // The quick help opens only once: the setting is switched off right after, whether or not the
    // topic opened.
    if (settings_->ReadQuickHelp()) {
        help_.ShowTopic(kQuickHelpTopic);  // a first start without help pages still starts
        settings_->WriteQuickHelp(false);
    }
    about_->ShowAsSplash(kSplashMs);
    // Idle polling is stopped before the pump starts stepping the find task.
    SuspendDevicePolling();
    StartDetection();
}

void TfrmMain::ResetAllPages() {
    pcMain_->setCurrentIndex(pgReadings);
    // The page may have been the first already, so no page change sets the menu.
    EnableAdjustmentSetMenus(false);
    ResetReadings();
    ResetAdjustmentsPage();
    calibrationPage_->SetValueTexts("450", "925");
    calibrationPage_->SelectCalibMethod(cmNone, TCalibrationPage::kNoValue);
    calibrationPage_->Record().Clear();
    for (QLineEdit* edit :
         {edSensorSerialNumber_, edSensorFWVer_, edRadioFWVer_, edElementFWVer_}) {
        edit->clear();
    }
}

void TfrmMain::ResetAdjustmentsPage() {
    adjustmentsPage_->Reset();
}

void TfrmMain::StartDetection() {
    // Each pump step calls the find task's Step with the pump's done flag.
    pump_.Start([this](bool& done) { findTask_->Step(done); });
}

void TfrmMain::BringToFront() {
    showNormal();
    raise();
    activateWindow();
}

void TfrmMain::OnSearchStarted() {
    // A search restores a minimized window, so the user sees that the programmer is being looked
    // for.
    if (isMinimized()) {
        showNormal();
    }
    status_->SetPanelText(0, "Looking for USB Programmer...");
    connected_ = false;
}

// A found device is kept as deviceKind_, marks the window connected and switches to idle polling
// through ResumeDevicePolling.
void TfrmMain::OnDeviceFound(TDeviceType kind) {
    messages_.Beep(TBeep::Default);
    LogMessage("Found USB Programmer");
    status_->SetPanelText(
        0, kind == TDeviceType::UsbProgrammer ? "Found USB Programmer" : "Found Device");
    deviceKind_ = kind;
    connected_ = true;
    ResumeDevicePolling();
}

void TfrmMain::OnDeviceLost() {
    // Everything that stepped or ticked on the old device stops first: the pump, the readings
    // timer and, when readings were running, the readings page's running state.
    pump_.StopTaskPump();
    readingsTimer_.stop();
    if (readingsRunning_) {
        readingsRunning_ = false;
        readingsPage_->SetRunning(false);
    }
    if (OperationRunning()) {
        // The pump no longer steps the task: the operation ends here, its buttons come back.
        FinishOperationUi();
    }
    status_->SetPanelText(0, "USB Programmer Disconnected");
    connected_ = false;
    deviceKind_ = TDeviceType::None;
    // Idle polling stops and the find task restarts from the beginning before detection starts
    // again.
    SuspendDevicePolling();
    findTask_->Restart();
    StartDetection();
}

void TfrmMain::ResumeDevicePolling() {
    // When connected, detection is over, so the pump stops and checkUSB_ is rearmed and ticked at
    // its own interval. When not connected, the search starts over.
    if (connected_) {
        pump_.StopTaskPump();
        checkUSB_->Rearm();
        idleTimer_.setInterval(TCheckUSB::kTickIntervalMs);
        idleTimer_.start();
    } else {
        findTask_->Restart();
        StartDetection();
    }
}

void TfrmMain::SuspendDevicePolling() {
    idleTimer_.stop();
}

void TfrmMain::SetMenusEnabled(bool enabled) {
    menuBar()->setEnabled(enabled);
    pcMain_->setEnabled(enabled);
}

void TfrmMain::PageChanged(int index) {
    // The setCurrentIndex call below emits currentChanged again, and this guard ignores that
    // nested call.
    if (revertingPage_) {
        return;
    }
    UpdateModifiedPanel(index == pgAdjustments);
    const bool onAdjustments = index == pgAdjustments;
    EnableAdjustmentSetMenus(onAdjustments);
    if (onAdjustments) {
        RebuildAdjustmentSetMenus();
    }
    // Example: on Readings (0) with readings running, choosing Info (3) and answering no sets the
    // tab back to 0 and returns before previousPage_ is set, so it stays 0. Answering yes, or
    // switching while no readings are running, retrieves the info.
    if (index == pgInfo) {
        if (readingsRunning_ &&
            !messages_.Question(
                this,
                "Switching to the Info Page will stop the collecting of readings.  Continue?")) {
            revertingPage_ = true;
            pcMain_->setCurrentIndex(previousPage_);
            revertingPage_ = false;
            return;
        }
        InfoRetrieve(false);
    }
    previousPage_ = index;
}

void TfrmMain::EnableAdjustmentSetMenus(bool enabled) {
    // mnNew_ is an action, and the four submenus are enabled through their menu actions.
    for (QAction* item : {mnNew_, mnOpen_->menuAction(), mnSave_->menuAction(),
                          mnDelete_->menuAction(), mnRename_->menuAction()}) {
        item->setEnabled(enabled);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when the user does not agree to discard the
    // readings.
    if (!ConfirmDiscardReadings()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmMain::ShowHelpContext() {
    // F1 opens the topic of the page on display.
    const int index = pcMain_->currentIndex();
    // currentIndex is -1 when no tab is shown; the bounds check keeps that value, and any index
    // past the four topics, out of kPageHelpTopics.
    if (index >= 0 && index < 4 && !help_.ShowTopic(kPageHelpTopics[index])) {
        messages_.Warning(this, THelpPages::kNotOpened);
    }
}

void TfrmMain::UpdateModifiedPanel(bool show) {
    // Modified shows only when the caller allows it, the parameters are modified and the
    // adjustments page is on display; in every other case the panel is emptied.
    status_->SetPanelText(2, show && adjustModified_ && pcMain_->currentIndex() == pgAdjustments
                                 ? "Modified"
                                 : QString());
}

void TfrmMain::SetAdjustModified(bool modified) {
    adjustModified_ = modified;
    // Passing true lets the panel follow the current page, so a change made while another page is
    // shown still leaves the panel empty.
    UpdateModifiedPanel(true);
}

}  // namespace carbelin
