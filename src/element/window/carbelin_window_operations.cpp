// The operation frame of Carbelin's window and the Adjustments, Calibration and Info
// operations.
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

#include "core/debug_log.h"
#include "element/calib_record.h"
#include "element/element_cmd_resp_task.h"
#include "element/element_messages.h"
#include "element/element_replies.h"
#include "element/element_script.h"
#include "element/element_time.h"
#include "element/page_validation.h"
#include "element/window/adjustments_page.h"
#include "element/window/calib_record_view.h"
#include "element/window/calibration_page.h"
#include "element/window/carbelin_window.h"
#include "element/window/readings_page.h"
#include "frontend/status_bar.h"
#include "operations/banners.h"
#include "operations/task_runner.h"
#include "storage/carbelin_settings.h"

namespace carbelin {

namespace {
// The object name of the control a failed check puts the focus on.
QString ControlName(TPageControl control) {
    // The returned strings must equal the object names the pages give their controls, because
    // ShowCheck looks the control up by this name. TPageControl::None falls out of the switch and
    // gets an empty name.
    switch (control) {
        case TPageControl::rbSR2000:
            return "rbSR2000";
        case TPageControl::rbBckgndAutoCalOn:
            return "rbBckgndAutoCalOn";
        case TPageControl::rbAutoCalSettingsDefault:
            return "rbAutoCalSettingsDefault";
        case TPageControl::edAssumedBckgnd:
            return "edAssumedBckgnd";
        case TPageControl::edAutoCalFreq:
            return "edAutoCalFreq";
        case TPageControl::edStartupAutoCalIntv:
            return "edStartupAutoCalIntv";
        case TPageControl::edOutsideAirLevel:
            return "edOutsideAirLevel";
        case TPageControl::cbAltitude:
            return "cbAltitude";
        case TPageControl::edAdjustCalibratedBy:
            return "edAdjustCalibratedBy";
        case TPageControl::dtpAdjustNextCalibration:
            return "dtpAdjustNextCalibration";
        case TPageControl::rbAmbientAirCalib:
            return "rbAmbientAirCalib";
        case TPageControl::edAmbientAirCalib:
            return "edAmbientAirCalib";
        case TPageControl::edComparitiveCO2:
            return "edComparitiveCO2";
        case TPageControl::edCICalibratedBy:
            return "edCICalibratedBy";
        case TPageControl::dtpCINextCalibration:
            return "dtpCINextCalibration";
        case TPageControl::None:
            break;
    }
    return {};
}

// A script builder for an operation whose script needs nothing from the page.
TElementScriptBuilder Fixed(TCmdScript (*make)()) {
    // The function pointer is captured by value. This builder never reports an error, since its
    // script takes nothing from the page.
    return [make](TCmdScript& script) {
        script = make();
        return std::string();
    };
}
}  // namespace

// ---- The operation frame ----

void TfrmMain::RunOperation(TOperation operation) {
    // The operation is stored before anything else: the script builder, the task callbacks and
    // both end paths read operation_ rather than the argument. A non-empty operationName_ is what
    // OperationRunning reports, so from here on the buttons' handlers return early until
    // FinishOperationUi clears it. EnableButtons is called without a check, so every caller must
    // set it.
    operation_ = std::move(operation);
    operationName_ = operation_.Name;
    operation_.EnableButtons(false);
    StartElementOperation(
        *elementTask_,
        [this](TCmdScript& script) {
            const std::string error = operation_.Build(script);
            if (error.empty()) {
                // The progress bar is sized only when the script was built. It counts the commands
                // minus the uncounted ones; for example, a 5-command readings script with
                // UncountedSteps 2 shows 3 steps.
                status_->ShowProgress(static_cast<int>(script.size()) - operation_.UncountedSteps);
            }
            return error;
        },
        operation_.QueryRadio, operation_.ResultCheck);
    // The shared element task's callbacks are reassigned on every run, so they always report to
    // the current operation_. A task error takes the failure path with stopTask true.
    elementTask_->OnStep = [this](const TCmdRespTask*, const std::string&) {
        status_->StepProgress();
    };
    elementTask_->OnTaskError = [this](TCmdRespTask& task, const std::string&) {
        OperationFailed(task.Error(), true);
    };
    elementTask_->OnTaskFinished = [this](TCmdRespTask&) { OperationSucceeded(); };
    LogMessage(StartBanner(operation_.Name));
    // Device polling is suspended before the pump starts, so cable polling does not run while the
    // task uses the cable. Menus are disabled last and re-enabled by FinishOperationUi.
    SuspendDevicePolling();
    StartPump();
    status_->SetPanelText(1, operation_.Status);
    SetMenusEnabled(false);
}

void TfrmMain::StartPump() {
    // Engaged here and released in FinishOperationUi. The pump keeps calling Step until the task
    // sets done.
    responsiveClock_.Engage();
    pump_.Start([this](bool& done) {
        elementTask_->Step(done);
        PauseWhileTaskWaits(*elementTask_);
    });
}

void TfrmMain::StopElementTask() {
    // Stopping the task closes a pass-through still open before the radio has the line.
    if (elementTask_->PassThroughOpen()) {
        elementTask_->SetRadioMode(false);
    }
    elementTask_->ClearRunning();
}

void TfrmMain::OperationFailed(const TError& error, bool stopTask) {
    if (!OperationRunning()) {
        return;  // ended already, when the cable went
    }
    // The task is stopped only on a connected cable. Decode failures pass stopTask false because
    // their task has already finished.
    if (stopTask && connected_) {
        StopElementTask();
    }
    pump_.StopTaskPump();
    // The timer is stopped too, so a failed readings start, or readings an operation suspended,
    // cannot tick on the cable.
    readingsTimer_.stop();
    status_->HideProgress();
    ShowFailure(operation_.Name, error);
    // Both the readings start itself and an operation that suspended readings leave the Readings
    // page showing stopped.
    if (operation_.ResumeReadings || operation_.Name == kReadingsOperation) {
        // Readings an operation suspended are not resumed after its failure.
        readingsRunning_ = false;
        readingsPage_->SetRunning(false);
    }
    // After FinishOperationUi, OperationRunning is false; device polling resumes last.
    FinishOperationUi();
    ResumeDevicePolling();
}

void TfrmMain::ShowFailure(const std::string& name, const TError& error) {
    LogMessage(ErrorBanner(name, error.Text(), false));
    // The Error status stays up only while the modal error message is shown, and panel 1 is
    // cleared once it returns.
    status_->SetPanelText(1, "Error");
    messages_.Beep(TBeep::Warning);
    messages_.Error(this, QString::fromStdString(ExplainTaskError(error)));
    status_->SetPanelText(1, {});
}

void TfrmMain::OperationSucceeded() {
    if (!OperationRunning()) {
        return;
    }
    pump_.StopTaskPump();
    status_->HideProgress();
    // Finished replaces the whole success path: no banner, no message, and device polling stays
    // suspended while the pass-through stays open. FinishOperationUi runs first so that
    // OperationRunning is already false inside the callback. The callback is called from a copy
    // rather than from operation_ itself.
    if (operation_.Finished) {
        const auto finished = operation_.Finished;
        FinishOperationUi();
        finished();
        return;
    }
    // A Decode text turns success into failure without stopping the task, since the task has
    // already finished. An operation without Decode always succeeds here.
    const std::string error = operation_.Decode ? operation_.Decode() : std::string();
    if (!error.empty()) {
        OperationFailed(OtherError(error), false);
        return;
    }
    LogMessage(FinishBanner(operation_.Name));
    status_->SetPanelText(1, operation_.DoneStatus);
    messages_.Beep(TBeep::Default);
    messages_.Information(this, operation_.DoneMessage);
    status_->SetPanelText(1, {});
    // StartReadings returns early while an operation runs, so FinishOperationUi must come before
    // it. StartReadings(true) keeps the collected readings and runs a new operation, which leaves
    // device polling suspended; otherwise polling resumes.
    const bool resumeReadings = operation_.ResumeReadings;
    FinishOperationUi();
    if (resumeReadings) {
        StartReadings(true);
    } else {
        ResumeDevicePolling();
    }
}

void TfrmMain::FinishOperationUi() {
    responsiveClock_.Release();
    // A default TOperation has no EnableButtons, so it is checked before the call.
    if (operation_.EnableButtons) {
        operation_.EnableButtons(true);
    }
    SetMenusEnabled(true);
    operationName_.clear();
}

void TfrmMain::SuspendReadings() {
    // The pass-through is closed by the next task's start, which finds it open.
    readingsTimer_.stop();
    // readingsRunning_ stays true. OperationFailed clears it if the operation fails, and
    // OperationSucceeded restarts the readings when ResumeReadings is set.
    pump_.StopTaskPump();
}

bool TfrmMain::ShowCheck(const TPageCheck& check, QWidget* page) {
    if (check.Passed()) {
        return true;
    }
    // On a failed check this switches to the page, focuses the named control if one is found, and
    // warns. The false return makes the caller abort.
    pcMain_->setCurrentWidget(page);
    if (QWidget* control = page->findChild<QWidget*>(ControlName(check.Control))) {
        control->setFocus();
    }
    messages_.Warning(this, QString::fromStdString(check.Text));
    return false;
}

bool TfrmMain::ValidateAdjustments(bool update) {
    return ShowCheck(
        ::ValidateAdjustments(adjustmentsPage_->Values(), update, QLocale(), ElementNow()),
        adjustmentsPage_);
}

bool TfrmMain::ValidateCalibration() {
    return ShowCheck(::ValidateCalibration(calibrationPage_->Values(), ElementNow()),
                     calibrationPage_);
}

TAdjustParms TfrmMain::ReadAdjustParms() const {
    // The page values, the clip setting and the locale are applied on top of adjustParms_, the
    // parameters last retrieved or updated.
    return ::ReadAdjustParms(adjustmentsPage_->Values(), settings_->ReadClipMaxSensorValue(),
                             QLocale(), adjustParms_);
}

// ---- Info ----

void TfrmMain::btInfoGetClick() {
    InfoRetrieve(true);
}

void TfrmMain::InfoRetrieve(bool askFirst) {
    // Unlike the Adjustments and Calibration handlers, Info also needs a connected cable. askFirst
    // false skips the question but still stops the readings.
    if (OperationRunning() || !connected_) {
        return;
    }
    if (readingsRunning_) {
        if (askFirst &&
            !messages_.Question(
                this, "Retrieving Info will stop the collecting of readings.  Continue?")) {
            return;
        }
        // Info and Adjustments stop readings fully and close the pass-through, so their
        // ResumeReadings stays false and readings are not restarted afterwards.
        StopReadings(true);
    }
    for (QLineEdit* edit :
         {edSensorSerialNumber_, edSensorFWVer_, edRadioFWVer_, edElementFWVer_}) {
        // The fields are cleared before the run, so a failed retrieve leaves them empty.
        edit->clear();
    }
    TOperation operation;
    operation.Name = "InfoRetrieve";
    operation.Status = "Retrieving";
    operation.Build = Fixed(InfoOperationScript);
    // Info is the only operation here that sets QueryRadio.
    operation.QueryRadio = true;
    operation.EnableButtons = [this](bool enabled) { btInfoGet_->setEnabled(enabled); };
    operation.Decode = [this] {
        const std::string error = elementTask_->DecodeInfoParms(info_);
        if (error.empty()) {
            // The four fields are filled only when decoding succeeded.
            edSensorSerialNumber_->setText(QString::fromStdString(info_.SensorSerialNumber));
            edSensorFWVer_->setText(QString::fromStdString(info_.SensorFWVer));
            edRadioFWVer_->setText(QString::fromStdString(info_.RadioFWVer));
            edElementFWVer_->setText(QString::fromStdString(info_.ElementFWVer));
        }
        return error;
    };
    operation.DoneStatus = "Parameters Read";
    operation.DoneMessage = "Parameters Retrieved!";
    RunOperation(std::move(operation));
}

// ---- Adjustments ----

void TfrmMain::btAdjustRetrieveClick() {
    AdjustRetrieve(true);
}

void TfrmMain::AdjustRetrieve(bool askFirst) {
    if (OperationRunning()) {
        return;
    }
    if (readingsRunning_) {
        if (askFirst && !messages_.Question(this,
                                            "Retrieving Adjustment parameters will stop the "
                                            "collecting of readings.  Continue?")) {
            return;
        }
        StopReadings(true);
    }
    TOperation operation;
    operation.Name = "AdjustRetrieve";
    operation.Status = "Retrieving";
    operation.Build = Fixed(AdjustRetrieveOperationScript);
    operation.EnableButtons = [this](bool enabled) {
        adjustmentsPage_->SetButtonsEnabled(enabled);
    };
    operation.Decode = [this] {
        const auto& replies = elementTask_->Responses();
        // The adjustment record is decoded only after the parameters decode; the page shows both
        // or neither.
        std::string error = DecodeAdjustParms(replies, adjustParms_);
        if (error.empty()) {
            error = DecodeCalibRecord(kAdjustmentRecord, replies, adjustRecord_);
        }
        if (error.empty()) {
            adjustmentsPage_->ShowParms(adjustParms_);
            adjustmentsPage_->Record().ShowRecord(adjustRecord_);
        }
        // The modified flag is cleared even when decoding failed.
        SetAdjustModified(false);
        return error;
    };
    operation.DoneStatus = "Parameters Read";
    operation.DoneMessage = "Parameters Retrieved!";
    RunOperation(std::move(operation));
}

void TfrmMain::btAdjustUpdateClick() {
    // Validation, with update true, comes before the readings question, so invalid input never
    // stops the readings.
    if (OperationRunning() || !ValidateAdjustments(true)) {
        return;
    }
    if (readingsRunning_) {
        if (!messages_.Question(this,
                                "Updating Adjustment parameters will stop the collecting of "
                                "readings.  Continue?")) {
            return;
        }
        StopReadings(true);
    }
    // The parameters and record are taken from the page once and captured by value. The script,
    // the result check and Decode therefore all see the values that were sent, whatever the page
    // holds later.
    const TAdjustParms parms = ReadAdjustParms();
    const TSensCalibInfo record =
        BuildAdjustRecordFromPage(adjustmentsPage_->Values(), ElementNow());
    TOperation operation;
    operation.Name = "AdjustUpdate";
    operation.Status = "Updating";
    operation.Build = [parms, record](TCmdScript& script) {
        return AdjustUpdateOperationScript(parms, record, script);
    };
    operation.ResultCheck = [parms](const std::vector<std::string>& replies) {
        return CheckAdjustUpdate(parms, replies);
    };
    operation.EnableButtons = [this](bool enabled) {
        adjustmentsPage_->SetButtonsEnabled(enabled);
    };
    operation.Decode = [this, parms, record] {
        // The window's copies change only on success; ResultCheck has already checked the replies
        // before the record was written.
        adjustParms_ = parms;
        adjustRecord_ = record;
        adjustmentsPage_->Record().SetCalibratedAt(record.CalibratedAt);
        return std::string();
    };
    operation.DoneStatus = "Parameters Updated";
    operation.DoneMessage = "Parameters Updated!";
    RunOperation(std::move(operation));
}

// ---- Calibration ----

void TfrmMain::btCalibrateClick() {
    if (OperationRunning() || !ValidateCalibration()) {
        return;
    }
    // The page is read once; the question, the command and the record all use this copy.
    const TCalibPageValues page = calibrationPage_->Values();
    if (page.Method == cmAmbientAir &&
        !messages_.Question(this,
                            "Ambient Air Calibration will change the \"Outside Air "
                            "Calibration by Magnet\" value.  Continue?")) {
        return;
    }
    // Calibration only suspends readings, leaving the pass-through open, and restores them after a
    // success through ResumeReadings.
    const bool readingsWereRunning = readingsRunning_;
    if (readingsRunning_) {
        SuspendReadings();
    }
    // calibCommand_ is replaced before the run, so it holds this command even if the calibration
    // fails.
    calibCommand_ = CalibCommandFromPage(page);
    const TCalibCommand command = calibCommand_;
    const TSensCalibInfo record =
        BuildCalibRecordFromPage(kCalibrationRecord, false, page, ElementNow());
    TOperation operation;
    operation.Name = "CalibrationUpdate";
    operation.Status = "Calibrating";
    operation.Build = [command, record](TCmdScript& script) {
        return CalibrateOperationScript(command, record, script);
    };
    operation.ResultCheck = [command](const std::vector<std::string>& replies) {
        return CheckCalibrationResult(command, replies);
    };
    operation.EnableButtons = [this](bool enabled) {
        calibrationPage_->SetButtonsEnabled(enabled);
    };
    operation.Decode = [this, command, record] {
        // The result is checked again here against the task's final responses.
        const std::string error = CheckCalibrationResult(command, elementTask_->Responses());
        if (error.empty()) {
            calibRecord_ = record;
            calibrationPage_->Record().SetCalibratedAt(record.CalibratedAt);
        }
        return error;
    };
    operation.DoneStatus = "Calibration Updated";
    operation.DoneMessage = "Calibration Updated!";
    operation.ResumeReadings = readingsWereRunning;
    RunOperation(std::move(operation));
}

void TfrmMain::btCalibRetrieveClick() {
    if (OperationRunning()) {
        return;
    }
    const bool readingsWereRunning = readingsRunning_;
    if (readingsRunning_) {
        SuspendReadings();
    }
    // The method selection is cleared first, so a failed retrieve leaves no method selected.
    calibrationPage_->SelectCalibMethod(cmNone, TCalibrationPage::kNoValue);
    TOperation operation;
    operation.Name = "CalibrationRetrieve";
    operation.Status = "Retrieving";
    operation.Build = Fixed(CalibRetrieveOperationScript);
    operation.EnableButtons = [this](bool enabled) {
        calibrationPage_->SetButtonsEnabled(enabled);
    };
    operation.Decode = [this] {
        const auto& replies = elementTask_->Responses();
        std::string error = DecodeCalibRecord(kCalibrationRecord, replies, calibRecord_);
        if (error.empty()) {
            // The outside-air level is decoded into calibCommand_ after the record.
            error = DecodeOutsideLevel(replies, calibCommand_);
        }
        if (error.empty()) {
            // For ambient-air calibration the page shows the decoded outside level; for any other
            // method it shows the record's CalValue.
            calibrationPage_->SelectCalibMethod(calibRecord_.CalMethod,
                                                calibRecord_.CalMethod == cmAmbientAir
                                                    ? calibCommand_.AmbientLevel
                                                    : calibRecord_.CalValue);
            calibrationPage_->Record().ShowRecord(calibRecord_);
        }
        return error;
    };
    operation.DoneStatus = "Parameters Read";
    operation.DoneMessage = "Parameters Retrieved!";
    operation.ResumeReadings = readingsWereRunning;
    RunOperation(std::move(operation));
}

}  // namespace carbelin
