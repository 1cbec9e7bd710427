// Carbelin and XCTU: the cable is handed to them while they run and searched for again
// afterwards (only one program can hold it open).
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

#include "core/debug_log.h"
#include "device/find_usb_task.h"
#include "device/media_usb.h"
#include "frontend/main_window.h"
#include "frontend/pages/radio_page.h"
#include "frontend/pages/sensor_page.h"
#include "frontend/status_bar.h"
#include "model/sensor_kind.h"
#include "ui_main_window.h"

namespace {

// The caption each button gets back once its program has returned. RefreshRadioUtilityCaption also
// sets kStartXctu when XCTU is found.
constexpr const char* kStartCarbelin = "Start Carbelin";
constexpr const char* kStartXctu = "Radio Configuration Utility (XCTU)";
// The radio utility button shows this when no XCTU executable is found. A click then opens the
// download page instead of starting a program.
constexpr const char* kDownloadXctu = "Download Digi XCTU Software";
// The engineering-unit code of a CO2 element.
constexpr int kCO2Units = 59;

// An empty path counts as absent without asking the file system. Otherwise the file must exist and
// be executable.
bool ProgramExists(const std::string& path) {
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isExecutable();
}

}  // namespace

void TfrmMain::ConnectCompanionPrograms() {
    connect(pages_.Sensor->CarbelinButton(), &QPushButton::clicked, this,
            &TfrmMain::btCarbelinClick);
    connect(pages_.Radio->RadioUtilityButton(), &QPushButton::clicked, this,
            &TfrmMain::btRadioCfgUtilityClick);
    // The caption is checked again each time the Radio tab comes to the front. An XCTU installed
    // while the window is open therefore turns the button back into a start button.
    connect(ui_->pcSetup, &QTabWidget::currentChanged, this, [this] {
        if (ui_->pcSetup->currentWidget() == ui_->tsRadio) {
            RefreshRadioUtilityCaption();
        }
    });
}

// Offered only for a dual-analog sensor with a CO2 element on either channel, and only when
// Carbelin is found as an executable.
bool TfrmMain::CarbelinOffered(const TSensorKindInfo& kind) const {
    return kind.Kind == skDualAnalog &&
           (kind.EngEnum1 == kCO2Units || kind.EngEnum2 == kCO2Units) &&
           ProgramExists(desktop_.FindCarbelin());
}

void TfrmMain::RefreshRadioUtilityCaption() {
    pages_.Radio->RadioUtilityButton()->setText(ProgramExists(desktop_.FindXctu()) ? kStartXctu
                                                                                   : kDownloadXctu);
}

bool TfrmMain::OpenDesktopUrl(const QUrl& url) {
    // A handler set on desktop_ replaces the system's URL opener.
    return desktop_.OpenUrl ? desktop_.OpenUrl(url) : QDesktopServices::openUrl(url);
}

void TfrmMain::btCarbelinClick() {
    if (OperationRunning()) {
        return;
    }
    StopTaskPump();
    const std::string path = desktop_.FindCarbelin();
    if (!ProgramExists(path)) {
        return;
    }
    RunCompanionProgram(path, *pages_.Sensor->CarbelinButton(), kStartCarbelin);
}

void TfrmMain::btRadioCfgUtilityClick() {
    if (OperationRunning()) {
        return;
    }
    StopTaskPump();
    QPushButton& button = *pages_.Radio->RadioUtilityButton();
    const std::string path = desktop_.FindXctu();
    if (ProgramExists(path)) {
        RunCompanionProgram(path, button, kStartXctu);
        return;
    }
    button.setText(kDownloadXctu);
    // The wait cursor covers only the browser launch and is restored before any box is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = OpenDesktopUrl(QUrl(kXctuDownloadPage));
    QApplication::restoreOverrideCursor();
    if (opened) {
        // The browser opened, so the Setup tab that was shown before comes back to the front.
        ShowSetupTab(shownSetupTab_);
    } else {
        messages_.Warning(this, "Cannot Execute Browser! ");
    }
    // The cable was not handed over on this path, so polling simply resumes if a device was
    // connected.
    if (connected_) {
        ResumeDevicePolling();
    }
}

void TfrmMain::RunCompanionProgram(const std::string& path, QPushButton& button,
                                   const QString& caption) {
    // Polling is suspended before the medium closes, so no poll uses the closed cable. connected_
    // is cleared so the rest of the window treats the device as gone.
    SuspendDevicePolling();
    LogMessage("Close USB Programmer");
    medium_->Close();
    connected_ = false;
    status_->SetPanelText(0, "Freed USB Port");
    button.setText("Executing...");
    button.setEnabled(false);
    // RunProgram returns the program's exit code, so the window stays disabled until it ends.
    // repaint draws "Executing..." before the wait begins.
    setEnabled(false);
    repaint();
    const int exitCode = desktop_.RunProgram(path);
    setEnabled(true);
    // An exit code of -1 is reported as a failure to start the program.
    if (exitCode == -1) {
        messages_.Error(this, QString::fromStdString("Failed to execute " + path + "!"));
    }
    button.setText(caption);
    button.setEnabled(true);
    // The program may have left the cable in any state: the search starts from scratch.
    SetEditingEnabled({.edit = false, .operate = false, .templates = false});
    // The find task restarts before detection starts, so the cable is searched for anew rather
    // than resumed.
    findTask_->Restart();
    StartDetection();
}
