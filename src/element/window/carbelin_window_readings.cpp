// The Readings page's collection: the element streams through the open pass-through and the
// readings timer reads the cable once a second.
#include <QDesktopServices>
#include <QStatusBar>
#include <QUrl>

#include "core/clock.h"
#include "core/debug_log.h"
#include "element/element_cmd_resp_task.h"
#include "element/element_script.h"
#include "element/element_time.h"
#include "element/ex_wifi_modem_task.h"
#include "element/readings_collection.h"
#include "element/readings_csv.h"
#include "element/window/carbelin_window.h"
#include "element/window/readings_page.h"
#include "frontend/status_bar.h"

namespace carbelin {

TElementDateTime TfrmMain::Now() const {
    return startWallTime_ + static_cast<double>(Clock().NowMs() - startClockMs_) / 86400000.0;
}

void TfrmMain::ResetReadings() {
    readings_->Reset(Now());
    readingsPage_->Clear();
}

void TfrmMain::StartReadings(bool resume) {
    if (OperationRunning()) {
        return;
    }
    if (!resume) {
        ResetReadings();
    }
    readingsRunning_ = true;
    readingsPage_->SetRunning(true);
    TOperation operation;
    operation.Name = kReadingsOperation;
    operation.Status = resume ? QString() : QString("Configuring");
    operation.Build = [](TCmdScript& script) {
        BuildReadingsScript(script);
        return std::string();
    };
    operation.UncountedSteps = 2;
    operation.EnableButtons = [](bool) {};
    operation.Finished = [this] { ReadingsStarted(); };
    RunOperation(std::move(operation));
}

void TfrmMain::ReadingsStarted() {
    readingsTimer_.start();
    readings_->Start(elementTask_->SensorId());
    status_->SetPanelText(1, "...Acquire Readings...");
    readingsRunning_ = true;
    readingsPage_->SetRunning(true);
}

void TfrmMain::StopReadings(bool closePassThrough) {
    readingsPage_->SetRunning(false);
    if (closePassThrough && connected_) {
        StopElementTask();
    }
    readingsTimer_.stop();
    readingsRunning_ = false;
    pump_.StopTaskPump();
    ResumeDevicePolling();
}

void TfrmMain::ReadingsTimerTick() {
    std::string received;
    const std::string error = radioTask_->ReadAvailable(received);
    if (!error.empty()) {
        ReadingsFailed(error);
        return;
    }
    switch (readings_->Tick(received, Now())) {
        case TReadingTick::Reading:
            ShowReading();
            break;
        case TReadingTick::NoReading:
            break;
        case TReadingTick::Failed:
            ReadingsFailed(readings_->Error());
            break;
    }
}

void TfrmMain::ShowReading() {
    const TReadingChange& change = readings_->LastChange();
    const TReadingPoint& point = readings_->Points().back();
    readingsPage_->AddReading(point.ElapsedDays, point.Value,
                              QString::fromStdString(change.ListLine));
    readingsPage_->SetCurrent(readings_->Current());
    if (change.MaximumChanged) {
        readingsPage_->SetMaximum(readings_->Maximum(),
                                  static_cast<int>(readings_->ChartMaximum()));
    }
    if (change.MinimumChanged) {
        readingsPage_->SetMinimum(readings_->Minimum());
    }
    readingsPage_->SetAverage(readings_->RoundedAverage());
    readingsPage_->SetSaveEnabled(true);
}

void TfrmMain::ReadingsFailed(const std::string& error) {
    if (connected_) {
        StopElementTask();
        pump_.StopTaskPump();
    }
    readingsTimer_.stop();
    ShowFailure(kReadingsOperation, OtherError(error));
    status_->HideProgress();
    StopReadings(false);
}

void TfrmMain::SaveReadings() {
    if (readings_->Points().empty()) {
        messages_.Warning(this, "No readings to save!");
        return;
    }
    const QString proposed = QString::fromStdString(
        dataFolder_ + "/" + DefaultReadingsFileName(QDateTime::currentDateTime()));
    const QString fileName = services_.ChooseSaveFile(this, proposed);
    if (fileName.isEmpty()) {
        return;
    }
    const std::string error = WriteReadingsCsv(
        fileName.toStdString(), TReadingsCsvFormat(readings_->SerialNumber()), readings_->Points());
    if (!error.empty()) {
        messages_.Error(this, QString::fromStdString(error));
        return;
    }
    if (messages_.Question(this, "File successfully created!  View the file now?") &&
        !services_.OpenUrl(QUrl::fromLocalFile(fileName))) {
        messages_.Error(this, "Cannot open file: " + fileName + "! ");
    }
}

}  // namespace carbelin
