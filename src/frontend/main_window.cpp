/*
 * Builds and runs the main window: the constructor sets up the form, pages and connections, then
 * FormCreate makes the data folder and output log, opens the settings and the USB link, and
 * creates the find, command and presence-check tasks. Detection starts at the first show, when
 * FormShow has the pump step the find task. The find task's callbacks move the window between
 * searching, found and lost, enabling editing and presence polling only while connected.
 * Destruction stops the pump and timer before releasing objects, with the device link and then the
 * settings last.
 */
#include "frontend/main_window.h"
#include "frontend/main_window_tools.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <algorithm>

#include "alarms/alarm_info.h"
#include "core/debug_log.h"
#include "core/folders.h"
#include "core/product.h"
#include "device/check_usb.h"
#include "device/device_ids.h"
#include "device/device_link.h"
#include "device/find_usb_task.h"
#include "device/media_usb.h"
#include "device/system_check.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "engine/radio_select.h"
#include "frontend/about_text.h"
#include "frontend/close_guard.h"
#include "frontend/help_pages.h"
#include "frontend/main_window_names.h"
#include "frontend/pages/id_info_page.h"
#include "frontend/pages/info_page.h"
#include "frontend/pages/network_page.h"
#include "frontend/pages/password_page.h"
#include "frontend/pages/radio_page.h"
#include "frontend/pages/sensor_page.h"
#include "frontend/pages/status_page.h"
#include "frontend/status_bar.h"
#include "frontend/user_messages.h"
#include "model/engr_units.h"
#include "model/radio_type.h"
#include "operations/operation_settings.h"
#include "operations/query_operations.h"
#include "operations/sensor_operations.h"
#include "storage/enum_engr.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

namespace {
// Starting height in pixels; the form's own width is kept, and a saved geometry restored later in
// FormCreate replaces both.
constexpr int kWindowHeight = 687;
// While a device is connected, the idle timer drives checkUSB_->Tick at this interval.
constexpr int kIdleTimerIntervalMs = 1000;
constexpr int kQuickHelpTopic = 86;
constexpr int kTroubleshootingTopic = 68;

const char* const kAttachText = "Attach Sensor or USB Programmer";
const char* const kLookingText = "Looking for Sensor or USB Programmer...";

// A menu caption naming a folder: prefix "Explore Data - " and folder "/d" give Explore Data -
// "/d" ...
QString FolderMenuCaption(const char* prefix, const std::string& folder) {
    return QString("%1\"%2\" ...").arg(prefix, QString::fromStdString(folder));
}

// The line edit that has the focus, also the one inside an editable list.
QLineEdit* FocusedLineEdit() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        return edit;
    }
    // An editable combo box holds the focus itself while its line edit does the editing; a
    // non-editable one has no line edit, so null comes back.
    if (auto* combo = qobject_cast<QComboBox*>(focus)) {
        return combo->lineEdit();
    }
    return nullptr;
}
}  // namespace

TfrmMain::TfrmMain(const TfrmMainServices& services, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::frmMain>()),
      messages_(*services.Messages),
      help_(*services.Help),
      pump_(this),
      createDriver_(services.CreateDriver),
      desktop_(services.Desktop) {
    // Order matters: the scroller wraps the central widget setupUi made, the pages exist before
    // PutSetupButtonsLast reorders the focus after them, and FormCreate runs last, once every menu
    // and page it touches exists.
    ui_->setupUi(this);
    ScrollWhenScreenIsSmall();
    pages_ = InstallSetupPages(*ui_);
    statusPage_ = new TStatusPage(ui_->tbStatus);
    ui_->tbStatusLayout->addWidget(statusPage_);
    infoPage_ = new TInfoPage(ui_->tbInfo);
    ui_->tbInfoLayout->addWidget(infoPage_);
    PutSetupButtonsLast();
    status_ = new TMainStatusBar(ui_->MainStatusBar);
    idleTimer_.setObjectName("IdleTimer");
    // Leaving either save button restores the device text in status panel 0 (see eventFilter).
    ui_->sbSaveSettings->installEventFilter(this);
    pages_.Network->SaveNetworkButton()->installEventFilter(this);
    ConnectMenus();
    ConnectOptionDialogs();
    ConnectRadioTypeMenu();
    ConnectSetupTabGuard();
    ConnectTemplates();
    ConnectCompanionPrograms();
    ConnectStandardKeys();
    CreateCloseGuard();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    FormDestroy();
}

// Each startup failure calls FailStartup and returns, leaving the later objects unmade; showEvent
// then skips FormShow, and FormDestroy checks which objects exist.
void TfrmMain::FormCreate() {
    resize(width(), kWindowHeight);
    // The application title; a display name would be appended to every window caption.
    QApplication::setApplicationName("Quorvane");
    setWindowTitle("Quorvane");

    dataFolder_ = ProductDataFolder(ProductFolderBaseName());
    // The folder is made with any missing parents; failure stops startup before the log path is
    // set, so no exit line is logged.
    if (!QDir(QString::fromStdString(dataFolder_)).exists() &&
        !QDir().mkpath(QString::fromStdString(dataFolder_))) {
        FailStartup(QString::fromStdString("Cannot create folder: " + dataFolder_));
        return;
    }
    SetLogPath(dataFolder_ + "/OutputLog.txt");
    outputLogReady_ = true;

    setupFolder_ = ProductSetupFolder(ProductFolderBaseName());
    ui_->mnExploreData->setText(FolderMenuCaption("Explore Data - ", dataFolder_));
    ui_->mnExploreSetup->setText(FolderMenuCaption("Explore Setup - ", setupFolder_));

    // Panel 0 holds the device state; panel 1 holds notes such as the retrieve hint and is cleared
    // by ShowErrorMessage.
    status_->SetPanelText(0, kAttachText);
    SetEditingEnabled({.edit = false, .operate = false, .templates = false});
    connected_ = false;

    settings_ =
        std::make_unique<TQuorvaneSettings>(setupFolder_, setupFolder_ + "/" + SettingsFileName(),
                                            setupFolder_ + "/" + LegacySettingsFileName());
    // OpenSettings reports failure as a non-empty text, which stops startup; a damage note below
    // is only warned about.
    const std::string settingsError = settings_->OpenSettings();
    if (!settingsError.empty()) {
        FailStartup(QString::fromStdString(settingsError));
        return;
    }
    if (!settings_->DamageNote().empty()) {
        messages_.Warning(this, QString::fromStdString(settings_->DamageNote()));
    }
    SetLoggingOn(settings_->ReadDebugLog());
    LogMessage("Starting Quorvane    Version " + Product().Version);
    // When no saved geometry can be restored, KeepWithinScreen later sizes the window from its
    // pages.
    sizeFromContent_ = !restoreGeometry(
        QByteArray::fromBase64(QByteArray::fromStdString(settings_->ReadWindowGeometry())));
    radioType_ = KnownRadioType(settings_->ReadRadioType());
    ApplyStartupSettings();

    // Without a device link startup stops before any task exists, so the window never searches for
    // a device.
    if (!CreateDeviceLink(createDriver_)) {
        FailStartup(
            "USB Drivers not properly installed.  Please exit and then connect USB Wifi "
            "Programming cable!  Restart this program!");
        return;
    }
    findTask_ = std::make_unique<TFindUSBTask>(*medium_);
    findTask_->OnSearching = [this](TFindUSBTask&) { OnSearchStarted(); };
    findTask_->OnFound = [this](TFindUSBTask& task) { OnDeviceFound(task.DeviceKind()); };
    // Each find-task callback forwards to this window; FormDestroy unsets all three before the
    // task is destroyed.
    findTask_->OnOpenFailure = [this](TFindUSBTask& task) {
        OnDeviceOpenFailed(task.OpenFailure());
    };
    findTask_->SetBaudRate(settings_->ReadBaud());
    findTask_->Restart();
    checkUSB_ = std::make_unique<TCheckUSB>(*medium_);
    // The timer's timeout drives the presence check, but the timer only starts in
    // ResumeDevicePolling, once a device is found.
    checkUSB_->Rearm();
    connect(&idleTimer_, &QTimer::timeout, this, [this] { checkUSB_->Tick(); });
    CreateCommandTasks();
    CreateOperations();
    CreateQueries();
    CreateTools();

    if (!SavedSensorSetupExists()) {
        status_->SetPanelText(1, "Retrieve settings first.");
    }
    ClearSettingsPages();
    ReloadSetupLists(/*byDeviceKind=*/false);
    // Until the window is shown the pump runs without a step.
    pump_.Start({});
}

void TfrmMain::PutSetupButtonsLast() {
    // Pages made after the form (and the alarm page, made again for another sensor kind) join
    // the focus chain at its end, behind the buttons: the buttons move to the end.
    QWidget* previous = previousInFocusChain();
    // Walks back from the window, whose predecessor ends the focus chain, past widgets taking no
    // focus to the last focusable one.
    while (previous != this && previous->focusPolicy() == Qt::NoFocus) {
        previous = previous->previousInFocusChain();
    }
    QWidget* const buttons[] = {ui_->btWizard, ui_->btUpdate, ui_->btRetrieve, ui_->cbTemplate,
                                ui_->sbSaveSettings};
    for (QWidget* button : buttons) {
        // Each call places the button right after the previous one, so the five end the chain in
        // this order.
        setTabOrder(previous, button);
        previous = button;
    }
}

void TfrmMain::ApplyStartupSettings() {
    // Each refusal from building the working units table becomes one warning; startup goes on.
    for (const std::string& refusal : BuildWorkingEngrTable(setupFolder_)) {
        messages_.Warning(this, QString::fromStdString(refusal));
    }
    SetTempDisplayUnit(settings_->ReadTempUnits());
    (TempDisplayUnit() == kCelsius ? ui_->mnCelcius : ui_->mnFarhen)->setChecked(true);
    ui_->mnStartWizMode->setChecked(settings_->ReadStartWizMode());
    pages_.Network->SetEnterpriseOffered(settings_->ReadEnableEnterprise());
    pages_.Network->SetDestPortOverride(settings_->ReadDestPortOverride());
    RadioTypeItem(radioType_)->setChecked(true);
    pages_.Sensor->SetOfferedRanges(radioType_, ReadOperationSettings(*settings_).Codec);
    pages_.Radio->SetRadioType(radioType_);
    SetSetupTabsVisible();
}

bool TfrmMain::SavedSensorSetupExists() const {
    // Every section of the settings file but "Settings" and "Commands" is a saved setup.
    for (const std::string& section : settings_->SettingsFile().ReadSections()) {
        if (section != TQuorvaneSettings::kSettingsSection &&
            section != TQuorvaneSettings::kCommandsSection) {
            return true;
        }
    }
    return false;
}

// Applies the unit to the display and the settings, checks its menu item, refreshes any alarm
// page, then emits TemperatureUnitChanged for other listeners.
void TfrmMain::SetTemperatureUnit(int unit) {
    SetTempDisplayUnit(unit);
    settings_->WriteTempUnits(unit);
    (unit == kCelsius ? ui_->mnCelcius : ui_->mnFarhen)->setChecked(true);
    if (alarmPage_) {
        alarmPage_->RefreshUnits();
    }
    emit TemperatureUnitChanged();
}

int TfrmMain::CommandModeTries() const {
    return ::CommandModeTries(settings_->ReadExtendedCommandMode(),
                              settings_->ReadEnableEnterprise());
}

// On success the driver and medium move from the temporary link into this window; the link's error
// callback sends a lost device to OnDeviceLost.
bool TfrmMain::CreateDeviceLink(const TfrmMainServices::DriverFactory& createDriver) {
    TDeviceLink link;
    if (!link.Create(createDriver,
                     [this](const TD2XXUSB*, const std::string&) { OnDeviceLost(); })) {
        return false;
    }
    driver_ = std::move(link.Driver);
    medium_ = std::move(link.Medium);
    return true;
}

void TfrmMain::CreateCommandTasks() {
    // The three command-response tasks hold a raw pointer to the one radio task, so it is reset
    // after them: FormDestroy resets retrieveTask_ first, and CloseDeviceLink resets the radio
    // task after the other two.
    radioTask_ = NewRadioTask(radioType_, *medium_, QuorvaneVariant());
    radioTask_->Reset();
    for (auto* task : {&retrieveTask_, &updateTask_, &toolTask_}) {
        *task = std::make_unique<TCmdRespTask>(*medium_, QuorvaneVariant());
        (*task)->SetRadioTask(radioTask_.get());
    }
}

void TfrmMain::StartDetection() {
    // From here each pump step advances the find task, where FormCreate started the pump with no
    // step.
    pump_.Start([this](bool& done) { findTask_->Step(done); });
}

// The error is shown and termination flagged; the window is not closed here, and showEvent skips
// FormShow while the flag is set.
void TfrmMain::FailStartup(const QString& text) {
    messages_.Error(this, text);
    terminationRequested_ = true;
}

// The form's central widget moves into a frameless, resizable scroll area, so its pages scroll on
// a small screen instead of being cut off.
void TfrmMain::ScrollWhenScreenIsSmall() {
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("centralScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    // Tab goes from control to control; the area only follows the focus.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(takeCentralWidget());
    setCentralWidget(scroller);
}

void TfrmMain::KeepWithinScreen() {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr) {
        return;
    }
    const QRect available = shownOn->availableGeometry();
    // The decoration size: for example a 1000×700 frame around a 990×670 client area gives 10×30.
    const QSize frame = frameGeometry().size() - geometry().size();
    QSize wanted = size();
    const auto* scroller = qobject_cast<const QScrollArea*>(centralWidget());
    if (sizeFromContent_ && scroller != nullptr && scroller->widget() != nullptr) {
        // As large as the pages ask, so that they only scroll where the screen has no room; a
        // screen too low for them takes a vertical scroll bar's width beside them.
        const QSize chrome(style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                           menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
        wanted = wanted.expandedTo(scroller->widget()->sizeHint() + chrome);
    }
    resize(wanted.boundedTo(available.size() - frame));
    const QRect outer = frameGeometry();
    // Clamps the frame into the available area: with the area from 0 to 1919 and a frame 800 wide
    // at left 1500, min(1500, 1120) moves it to 1120, and max keeps it from passing the left edge.
    const int left =
        std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width()));
    const int top =
        std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height()));
    move(left, top);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show after a successful startup sizes the window and starts detection; later
    // shows, such as after a restore, do nothing here.
    if (!shown_ && !terminationRequested_) {
        shown_ = true;
        KeepWithinScreen();
        FormShow();
    }
}

void TfrmMain::FormShow() {
    // The quick-help setting marks a first run: Update stays disabled while retrieveRequired_ is
    // set, the quick help opens, and the setting is written off so it opens only once.
    retrieveRequired_ = settings_->ReadQuickHelp();
    if (retrieveRequired_) {
        ui_->btUpdate->setEnabled(false);
        // A missing help page is no reason to stop.
        help_.ShowTopic(kQuickHelpTopic);
        settings_->WriteQuickHelp(false);
    }
    // The presence timer stays off while searching; ResumeDevicePolling starts it once a device is
    // found.
    idleTimer_.stop();
    StartDetection();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A close guard that refuses keeps the window open and skips stopping the connect test.
    if (closeGuard_ && !closeGuard_->MayClose()) {
        event->ignore();
        return;
    }
    // A running connect-time test ends as Stop ends it: its report record is written and the
    // output log's own setting is back before the program logs its exit.
    if (tools_) {
        StopConnectTest();
    }
    event->accept();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Leave on either save button restores the device text in panel 0; the event still goes on to
    // the normal filter.
    if (event->type() == QEvent::Leave &&
        (watched == ui_->sbSaveSettings || watched == pages_.Network->SaveNetworkButton())) {
        RefreshDeviceStatusText();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::FormDestroy() {
    // Nothing may step or poll while the objects go.
    pump_.StopTaskPump();
    idleTimer_.stop();
    if (outputLogReady_) {
        LogMessage("Exiting Quorvane    Version " + Product().Version);
    }
    if (settings_) {
        // The template and geometry are saved while the settings still exist; the settings object
        // goes last.
        SaveTemplateAtShutdown();
        settings_->WriteWindowGeometry(saveGeometry().toBase64().toStdString());
    }
    responsiveClock_.Release();
    operations_.reset();
    queries_.reset();
    alarmPage_.reset();
    if (findTask_) {
        // The callbacks are unset first so the find task cannot call into a window being
        // destroyed.
        findTask_->OnSearching = nullptr;
        findTask_->OnFound = nullptr;
        findTask_->OnOpenFailure = nullptr;
    }
    // retrieveTask_ goes here; CloseDeviceLink resets the other tasks and the presence check
    // before the medium they use.
    retrieveTask_.reset();
    findTask_.reset();
    CloseDeviceLink();
    settings_.reset();
}

void TfrmMain::CloseDeviceLink() {
    // No medium exists when startup stopped before the link was made: nothing to close.
    if (!medium_) {
        return;
    }
    medium_->SetOnError(nullptr);
    LogMessage("Close USB Programmer");
    medium_->Close();
    // Everything else that speaks through the medium goes with it.
    updateTask_.reset();
    toolTask_.reset();
    radioTask_.reset();
    checkUSB_.reset();
    medium_.reset();
}

void TfrmMain::ConnectMenus() {
    // The five radio items and the two unit items each form an exclusive action group, so checking
    // one unchecks the rest.
    auto* radioGroup = new QActionGroup(this);
    for (QAction* item : {ui_->mnRadioNone, ui_->mnRadioWifi, ui_->mnRadioDigi900,
                          ui_->mnRadioZigbee, ui_->mnRadioOther}) {
        radioGroup->addAction(item);
    }
    auto* unitGroup = new QActionGroup(this);
    unitGroup->addAction(ui_->mnCelcius);
    unitGroup->addAction(ui_->mnFarhen);
    connect(ui_->mnCelcius, &QAction::triggered, this, [this] { SetTemperatureUnit(kCelsius); });
    connect(ui_->mnFarhen, &QAction::triggered, this, [this] { SetTemperatureUnit(kFahrenheit); });

    connect(ui_->FileExitItem, &QAction::triggered, this, &QWidget::close);
    // Hidden; kept in the settings as the user left it.
    connect(ui_->mnStartWizMode, &QAction::triggered, this,
            [this](bool checked) { settings_->WriteStartWizMode(checked); });
    // Turns a QLineEdit member such as cut into a menu handler that applies it to the focused
    // edit, doing nothing when no line edit has the focus.
    const auto onFocusedEdit = [](auto operation) {
        return [operation] {
            if (QLineEdit* edit = FocusedLineEdit()) {
                (edit->*operation)();
            }
        };
    };
    connect(ui_->EditCutItem, &QAction::triggered, this, onFocusedEdit(&QLineEdit::cut));
    connect(ui_->EditCopyItem, &QAction::triggered, this, onFocusedEdit(&QLineEdit::copy));
    connect(ui_->EditPasteItem, &QAction::triggered, this, onFocusedEdit(&QLineEdit::paste));
    connect(ui_->HelpContentsItem, &QAction::triggered, this,
            [this] { ReportHelpOpened(help_.ShowContents()); });
    connect(ui_->HelpTroubleshootingItem, &QAction::triggered, this,
            [this] { ReportHelpOpened(help_.ShowTopic(kTroubleshootingTopic)); });
    connect(ui_->mnExploreData, &QAction::triggered, this, [this] { ExploreFolder(dataFolder_); });
    connect(ui_->mnExploreSetup, &QAction::triggered, this,
            [this] { ExploreFolder(setupFolder_); });
    connect(ui_->mnSystemCheck, &QAction::triggered, this, [this] {
        const std::vector<TSystemCheck> checks =
            RunSystemChecks(ThisSystem({setupFolder_, dataFolder_}));
        const QString report = QString::fromStdString(SystemCheckReport(checks));
        if (AllChecksPassed(checks)) {
            messages_.Information(this, report);
        } else {
            messages_.Warning(this, report);
        }
    });
    connect(ui_->HelpAboutItem, &QAction::triggered, this, [this] {
        messages_.Information(
            this, QString::fromStdString("Quorvane\nVersion " + Product().Version) + "\n\n" +
                      AboutDetails({.DataFolder = dataFolder_,
                                    .SetupFolder = setupFolder_,
                                    .LogFile = dataFolder_ + "/OutputLog.txt"}));
    });
}

void TfrmMain::ReportHelpOpened(bool opened) {
    if (!opened) {
        messages_.Warning(this, THelpPages::kNotOpened);
    }
}

void TfrmMain::ExploreFolder(const std::string& folder) {
    // The wait cursor covers only the desktop call and is restored before any warning box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = OpenDesktopUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    QApplication::restoreOverrideCursor();
    if (!opened) {
        messages_.Warning(this, "Cannot Execute Explorer! ");
    }
}

void TfrmMain::SetMenusEnabled(bool enabled) {
    for (QMenu* menu : {ui_->mnFile, ui_->mnEdit, ui_->mnOptions, ui_->mnHelp}) {
        menu->menuAction()->setEnabled(enabled);
    }
}

// Three separate switches: templates covers the saved-setup list and File Save, operate covers
// Retrieve and Update, Update also needing no pending retrieve, and edit covers the setup pages.
// The network page gets the whole set, only while its tab is visible.
void TfrmMain::SetEditingEnabled(const TEditingAllowed& allowed) {
    const bool edit = allowed.edit;
    const bool operate = allowed.operate;
    const bool templates = allowed.templates;
    ui_->lbSavedSettings->setEnabled(templates);
    ui_->cbTemplate->setEnabled(templates);
    ui_->mnFileSaveItem->setEnabled(templates);
    ui_->btUpdate->setEnabled(operate && !retrieveRequired_);
    ui_->btRetrieve->setEnabled(operate);
    if (ui_->pcSetup->isTabVisible(ui_->pcSetup->indexOf(ui_->tsNetwork))) {
        pages_.Network->SetEditingEnabled(allowed);
    }
    pages_.Password->SetEditingEnabled(edit);
    pages_.Sensor->SetEditingEnabled(edit);
    if (alarmPage_) {
        alarmPage_->SetEditEnabled(edit);
    }
    pages_.IDInfo->SetEditingEnabled(edit);
}

void TfrmMain::StopTaskPump() {
    pump_.StopTaskPump();
}

void TfrmMain::RestoreMinimized() {
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
}

QString TfrmMain::DeviceFoundText() const {
    // For example "Found " followed by the kind's name; no kind gives "Found Device".
    return deviceKind_ == TDeviceType::None ? QString("Found Device")
                                            : QString("Found ") + DeviceTypeName(deviceKind_);
}

void TfrmMain::OnSearchStarted() {
    // A minimized window comes back so the search is seen, and everything is disabled while
    // searching.
    RestoreMinimized();
    status_->SetPanelText(0, kLookingText);
    SetEditingEnabled({.edit = false, .operate = false, .templates = false});
    connected_ = false;
}

void TfrmMain::OnDeviceFound(TDeviceType kind) {
    QApplication::beep();
    LogMessage("Found USB Programmer");
    // After OnDeviceLost deviceKind_ is None, so a device found next differs from
    // previousDeviceKind_ unless its own kind is None, and the first setup tab is shown.
    previousDeviceKind_ = deviceKind_;
    deviceKind_ = kind;
    connected_ = true;
    status_->SetPanelText(0, DeviceFoundText());
    ApplyDeviceLayout();
    SetEditingEnabled({.edit = true, .operate = true, .templates = true});
    // Compared with the kind the setup lists were loaded for, not with the previous device.
    const bool newKind = deviceKind_ != setupListsKind_;
    if (newKind) {
        ReloadSetupLists(/*byDeviceKind=*/true);
    }
    if (deviceKind_ != previousDeviceKind_) {
        ShowFirstSetupTab();
    }
    // Laid out for a new kind of device, with its last saved setup: nothing on the pages is
    // the user's yet. The same kind plugged in again keeps the user's edits as unsaved.
    if (newKind && !OperationRunning()) {
        KeepPagesAsSaved();
    }
    ResumeDevicePolling();
}

// Shows the first tab not hidden for this device; with every tab hidden nothing changes.
void TfrmMain::ShowFirstSetupTab() {
    for (int i = 0; i < ui_->pcSetup->count(); ++i) {
        if (ui_->pcSetup->isTabVisible(i)) {
            ShowSetupTab(ui_->pcSetup->widget(i));
            return;
        }
    }
}

void TfrmMain::OnDeviceLost() {
    // The pump stops and any operation is abandoned before the state changes; the status text
    // names the lost kind before deviceKind_ is cleared.
    StopTaskPump();
    AbandonOperation();
    status_->SetPanelText(0, QString(DeviceTypeName(deviceKind_)) + " Disconnected");
    connected_ = false;
    SetEditingEnabled({.edit = false, .operate = false, .templates = false});
    deviceKind_ = TDeviceType::None;
    // The abandoned handle keeps failing; searching needs no presence polling.
    SuspendDevicePolling();
    findTask_->Restart();
    StartDetection();
}

void TfrmMain::OnDeviceOpenFailed(const std::string& reason) {
    // An empty reason means no failure to report, so the panel returns to the looking text; a
    // reason is shown and logged.
    if (reason.empty()) {
        status_->SetPanelText(0, kLookingText);
        return;
    }
    status_->SetPanelText(0, QString::fromStdString(reason));
    LogMessage(reason);
}

void TfrmMain::ResumeDevicePolling() {
    // Stopping the pump ends the find task's stepping; the presence check is rearmed before the
    // timer starts.
    StopTaskPump();
    checkUSB_->Rearm();
    idleTimer_.setInterval(kIdleTimerIntervalMs);
    idleTimer_.start();
}

void TfrmMain::SuspendDevicePolling() {
    idleTimer_.stop();
}

void TfrmMain::RefreshDeviceStatusText() {
    // Connected wins; otherwise a recorded open failure, otherwise the looking text, as
    // OnDeviceOpenFailed shows them.
    if (connected_) {
        status_->SetPanelText(0, DeviceFoundText());
    } else if (findTask_ && !findTask_->OpenFailure().empty()) {
        status_->SetPanelText(0, QString::fromStdString(findTask_->OpenFailure()));
    } else {
        status_->SetPanelText(0, kLookingText);
    }
}

void TfrmMain::BringToFront() {
    RestoreMinimized();
    show();
    raise();
    activateWindow();
}

void TfrmMain::OnInstanceMessage(const QByteArray& message) {
    if (message == "Quorvane StartUpdateTaskClearLog") {
        emit UpdateRequested();
    }
}

void TfrmMain::PostErrorMessage(const QString& text) {
    // Queued, so the error box opens later from the event loop rather than inside the caller's own
    // call.
    QMetaObject::invokeMethod(
        this, [this, text] { ShowErrorMessage(text); }, Qt::QueuedConnection);
}

void TfrmMain::ShowErrorMessage(const QString& text) {
    messages_.Error(this, text);
    status_->SetPanelText(1, QString());
}
