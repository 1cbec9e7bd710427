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

namespace {
// The responsive clock engaged for a scope, and released at its end however it ends, unless
// it was engaged already.
class TEngagedClock {
  public:
    // owned_ is taken before Engage, so a clock an operation already engaged is not released when
    // this scope ends.
    explicit TEngagedClock(TResponsiveClock& clock) : clock_(clock), owned_(!clock.Engaged()) {
        clock_.Engage();
    }
    ~TEngagedClock() {
        if (owned_) {
            clock_.Release();
        }
    }
    TEngagedClock(const TEngagedClock&) = delete;
    TEngagedClock& operator=(const TEngagedClock&) = delete;

  private:
    TResponsiveClock& clock_;
    bool owned_;
};
}  // namespace

TElementDateTime TfrmMain::Now() const {
    // Milliseconds become days by dividing by 86,400,000; for example, 90,000 ms after start-up
    // adds about 0.00104 to the start time.
    return startWallTime_ + static_cast<double>(Clock().NowMs() - startClockMs_) / 86400000.0;
}

void TfrmMain::ResetReadings() {
    readings_->Reset(Now());
    readingsPage_->Clear();
}

bool TfrmMain::ConfirmDiscardReadings() {
    const int unsaved = readings_->Unsaved();
    // With no unsaved readings nothing is asked; otherwise the count is shown, for example
    // "Discard 3 unsaved readings?".
    return unsaved == 0 ||
           messages_.Question(this, QString("Discard %1 unsaved readings?").arg(unsaved));
}

void TfrmMain::StartReadings(bool resume) {
    // A resume skips both the question and the reset, so readings collected before the suspension
    // are kept.
    if (OperationRunning() || (!resume && !ConfirmDiscardReadings())) {
        return;
    }
    if (!resume) {
        ResetReadings();
    }
    // Running is shown before the start operation. If that start fails, OperationFailed clears
    // this flag because of the Readings name.
    readingsRunning_ = true;
    readingsPage_->SetRunning(true);
    TOperation operation;
    operation.Name = kReadingsOperation;
    operation.Status = resume ? QString() : QString("Configuring");
    operation.Build = [](TCmdScript& script) {
        BuildReadingsScript(script);
        return std::string();
    };
    // The pass-through's opening and close are not counted on the progress bar.
    operation.UncountedSteps = 2;
    operation.EnableButtons = [](bool) {};
    operation.Finished = [this] { ReadingsStarted(); };
    RunOperation(std::move(operation));
}

void TfrmMain::ReadingsStarted() {
    // The timer starts only once the start script has finished, and the collection starts with the
    // sensor id the task has read.
    readingsTimer_.start();
    readings_->Start(elementTask_->SensorId());
    status_->SetPanelText(1, "...Acquire Readings...");
    readingsRunning_ = true;
    readingsPage_->SetRunning(true);
}

void TfrmMain::StopReadings(bool closePassThrough) {
    readingsPage_->SetRunning(false);
    // The close below lets timers run: no tick may read the cable meanwhile.
    readingsTimer_.stop();
    // ReadingsFailed passes false because it has already stopped the task. Without a connection
    // there is no line to give back.
    if (closePassThrough && connected_) {
        // Giving the line back waits on it for a second and more: the window keeps painting.
        const TEngagedClock engaged(responsiveClock_);
        StopElementTask();
    }
    readingsRunning_ = false;
    // The pump is stopped and device polling resumes whichever way the readings ended.
    pump_.StopTaskPump();
    ResumeDevicePolling();
}

void TfrmMain::ReadingsTimerTick() {
    std::string received;
    // A read error from the cable ends the readings through ReadingsFailed.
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
    const auto& points = readings_->Points();
    const auto& lines = readings_->ListLines();
    // Only the newest points are added; for example, with 10 points and 2 new ones, i runs over 8
    // and 9. The points and the list lines share indexes.
    for (size_t i = points.size() - static_cast<size_t>(readings_->NewReadings());
         i < points.size(); ++i) {
        readingsPage_->AddReading(points[i].ElapsedDays, points[i].Value,
                                  QString::fromStdString(lines[i]));
    }
    readingsPage_->SetCurrent(readings_->Current());
    // Maximum and minimum are redrawn only when they changed; the average is redrawn on every
    // reading.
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
    // ReadingsFailed stops the task only on a connected cable. StopReadings(false) then resumes
    // polling without giving the line back a second time.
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
    // An empty name from the chooser means the user cancelled, and nothing is written.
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
    // Readings are marked saved only after the file was written, so ConfirmDiscardReadings stops
    // counting them.
    readings_->MarkSaved();
    // The file is opened only when the user agrees; the error is shown only if OpenUrl then
    // returns false.
    if (messages_.Question(this, "File successfully created!  View the file now?") &&
        !services_.OpenUrl(QUrl::fromLocalFile(fileName))) {
        messages_.Error(this, "Cannot open file: " + fileName + "! ");
    }
}

}  // namespace carbelin
