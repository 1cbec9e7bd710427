#include "element/window/carbelin_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/debug_log.h"
#include "core/folders.h"
#include "device/check_usb.h"
#include "device/device_ids.h"
#include "device/device_link.h"
#include "device/find_usb_task.h"
#include "device/media_usb.h"
#include "element/element_cmd_resp_task.h"
#include "element/ex_wifi_modem_task.h"
#include "element/serial_buffer.h"
#include "storage/carbelin_settings.h"

namespace carbelin {

namespace {
constexpr int kWindowHeight = 740;
constexpr const char* kProductFolder = "Carbelin";
constexpr int kPanelWidths[3] = {250, 255, 96};

QString FolderCaption(const char* prefix, const std::string& folder) {
    return QString(prefix) + "\"" + QString::fromStdString(folder) + "\" ...";
}
}  // namespace

TfrmMain::TfrmMain(const TfrmMainServices& services, QWidget* parent)
    : QMainWindow(parent), messages_(*services.Messages), createDriver_(services.CreateDriver) {
    BuildControls();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    pump_.StopTaskPump();
    idleTimer_.stop();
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

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnFile");
    QAction* exit = file->addAction("E&xit");
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnHelp");
    QMenu* folders = help->addMenu("Utility Folder Paths");
    mnExploreData_ = folders->addAction("Data - ");
    mnExploreData_->setObjectName("mnExploreData");
    connect(mnExploreData_, &QAction::triggered, this, [this] { ExploreFolder(dataFolder_); });
    mnExploreSetup_ = folders->addAction("Setup -");
    mnExploreSetup_->setObjectName("mnExploreSetup");
    connect(mnExploreSetup_, &QAction::triggered, this, [this] { ExploreFolder(setupFolder_); });
    QAction* about = help->addAction("&About");
    connect(about, &QAction::triggered, this, [this] {
        messages_.Information(this, QString("Carbelin\nVersion ") + kProductVersion);
    });

    pcMain_ = new QTabWidget(this);
    pcMain_->setObjectName("pcMain");
    for (const char* caption : {"&Readings", "&Adjustments", "&Calibration"}) {
        auto* page = new QWidget(pcMain_);
        pcMain_->addTab(page, caption);
    }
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
    btInfoGet_ = new QPushButton("Get", tsInfo_);
    btInfoGet_->setObjectName("btInfoGet");
    auto* infoLayout = new QVBoxLayout(tsInfo_);
    infoLayout->addLayout(form);
    infoLayout->addWidget(btInfoGet_);
    infoLayout->addStretch();
    pcMain_->addTab(tsInfo_, "&Info");
    setCentralWidget(pcMain_);
    connect(btInfoGet_, &QPushButton::clicked, this, &TfrmMain::btInfoGetClick);
    connect(pcMain_, &QTabWidget::currentChanged, this, &TfrmMain::pcMainChange);

    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        panels_[i]->setAlignment(Qt::AlignCenter);
        panels_[i]->setMinimumWidth(kPanelWidths[i]);
        statusBar()->addWidget(panels_[i]);
    }
    panels_[0]->setText("Attach USB Programmer");
}

QString TfrmMain::PanelText(int panel) const {
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void TfrmMain::FormCreate() {
    // The application title; a display name would be appended to every window caption.
    QApplication::setApplicationName("Carbelin");
    dataFolder_ = ProductDataFolder(kProductFolder);
    if (!QDir().mkpath(QString::fromStdString(dataFolder_))) {
        FailStartup(QString::fromStdString("Cannot create folder: " + dataFolder_));
        return;
    }
    SetLogPath(dataFolder_ + "/OutputLog.txt");
    setupFolder_ = ProductSetupFolder(kProductFolder);
    mnExploreData_->setText(FolderCaption("Explore Data - ", dataFolder_));
    mnExploreSetup_->setText(FolderCaption("Explore Setup - ", setupFolder_));

    settings_ = std::make_unique<TCarbelinSettings>(
        setupFolder_, setupFolder_ + "/" + ExeBaseName(kProductFolder) + ".INI");
    const std::string settingsError = settings_->OpenSettings();
    if (!settingsError.empty()) {
        FailStartup(QString::fromStdString(settingsError));
        return;
    }
    SetLoggingOn(settings_->ReadDebugLog());
    LogMessage(std::string("Starting Carbelin    Version ") + kProductVersion);
    pcMain_->setCurrentIndex(0);

    if (!CreateDeviceLink(createDriver_)) {
        FailStartup(
            "USB Drivers not properly installed.  Please exit and then connect USB Wifi "
            "Programming cable!  Restart this program!");
        return;
    }
    findTask_ = std::make_unique<TFindUSBTask>(*medium_, TFindUSBTask::ProgrammerOnly());
    findTask_->OnSearching = [this](TFindUSBTask&) { OnSearchStarted(); };
    findTask_->OnFound = [this](TFindUSBTask& task) { OnDeviceFound(task.DeviceKind()); };
    findTask_->SetBaudRate(settings_->ReadBaud());
    findTask_->Restart();
    checkUSB_ = std::make_unique<TCheckUSB>(*medium_);
    checkUSB_->Rearm();
    connect(&idleTimer_, &QTimer::timeout, this, [this] { checkUSB_->Tick(); });
    radioTask_ = std::make_unique<TExWifiModemTask>(*medium_);
    radioTask_->Reset();
    elementTask_ = std::make_unique<TElementCmdRespTask>(*medium_);
    elementTask_->SetRadioTask(radioTask_.get());
    lineBuffer_ = std::make_unique<TSerialBuffer>();
}

bool TfrmMain::CreateDeviceLink(const TfrmMainServices::DriverFactory& createDriver) {
    TDeviceLink link;
    if (!link.Create(createDriver, [this](const void*, const std::string&) { OnDeviceLost(); })) {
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
    terminationRequested_ = true;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_ && !terminationRequested_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmMain::FormShow() {
    pcMain_->setCurrentIndex(0);
    SuspendDevicePolling();
    StartDetection();
}

void TfrmMain::StartDetection() {
    pump_.Start([this](bool& done) { findTask_->Step(done); });
}

void TfrmMain::BringToFront() {
    showNormal();
    raise();
    activateWindow();
}

void TfrmMain::OnSearchStarted() {
    if (isMinimized()) {
        showNormal();
    }
    panels_[0]->setText("Looking for USB Programmer...");
    connected_ = false;
}

void TfrmMain::OnDeviceFound(TDeviceType kind) {
    messages_.Beep(TBeep::Default);
    LogMessage("Found USB Programmer");
    panels_[0]->setText(kind == TDeviceType::UsbProgrammer ? "Found USB Programmer"
                                                           : "Found Device");
    deviceKind_ = kind;
    connected_ = true;
    ResumeDevicePolling();
}

void TfrmMain::OnDeviceLost() {
    pump_.StopTaskPump();
    if (operationRunning_) {
        // The operation's own error, if it comes, still ends it; the window is usable now.
        operationRunning_ = false;
        btInfoGet_->setEnabled(true);
        SetMenusEnabled(true);
    }
    panels_[0]->setText("USB Programmer Disconnected");
    connected_ = false;
    deviceKind_ = TDeviceType::None;
    SuspendDevicePolling();
    findTask_->Restart();
    StartDetection();
}

void TfrmMain::ResumeDevicePolling() {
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

void TfrmMain::pcMainChange() {
    if (pcMain_->currentWidget() == tsInfo_ && connected_ && !operationRunning_) {
        btInfoGetClick();
    }
}

}  // namespace carbelin
