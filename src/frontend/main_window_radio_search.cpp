// A Retrieve that got no answer on the radio type chosen under Options > RadioType: the
// window identifies the sensor on the other radio types, one task run each through the pump,
// writes nothing, keeps the chosen radio type, and says in the Retrieve's error box which
// type answered and where to choose it.
#include <QTimer>

#include "core/clock.h"
#include "core/debug_log.h"
#include "engine/cmd_resp_task.h"
#include "frontend/main_window.h"
#include "frontend/status_bar.h"
#include "model/radio_type.h"
#include "operations/operation_settings.h"
#include "operations/sensor_operations.h"
#include "operations/task_error.h"
#include "operations/task_runner.h"
#include "storage/quorvane_settings.h"

bool TfrmMain::SearchRadioType(const TRetrieveOutcome& failed) {
    radioTypesLeft_ = RadioTypesToTry(radioType_, failed.TaskError);
    if (radioTypesLeft_.empty()) {
        return false;
    }
    radioSearch_ = {};
    radioSearch_.Chosen = radioType_;
    searchedError_ = failed.TaskError;
    searchedShown_ = failed.Error;
    operations_->IdentifyEnded = [this](const TRetrieveOutcome& outcome) {
        RadioTypeTried(outcome);
    };
    // The next run starts once the failed one's step has returned.
    QTimer::singleShot(0, this, [this] { TryNextRadioType(); });
    return true;
}

void TfrmMain::TryNextRadioType() {
    // The radio may still be answering what the last try sent it as another kind of radio;
    // the window keeps painting meanwhile.
    Clock().SleepMs(kRadioTypeSettleMs);
    const int radioType = radioTypesLeft_.front();
    radioTypesLeft_.erase(radioTypesLeft_.begin());
    radioSearch_.Tried.push_back(radioType);
    SelectRadioTask(radioType);
    LogMessage("Trying radio type " + RadioTypeLongName(radioType));
    TRetrieveRequest request;
    request.DeviceType = deviceKind_;
    request.RadioType = radioType;
    request.Settings = ReadOperationSettings(*settings_);
    request.DataFolder = dataFolder_;
    request.ConfirmRadio = true;
    operations_->StartIdentify(request);
    TCmdRespTask& task = *retrieveTask_;
    pump_.Start([&task](bool& done) {
        task.Step(done);
        PauseWhileTaskWaits(task);
    });
}

void TfrmMain::RadioTypeTried(const TRetrieveOutcome& outcome) {
    if (outcome.Succeeded) {
        radioSearch_.Answered = radioSearch_.Tried.back();
    }
    // A pulled cable ends the search: the Retrieve's own failure stands.
    const bool cableGone = outcome.TaskError.Is(TErrorKind::UsbProgrammer);
    if (outcome.Succeeded || cableGone || radioTypesLeft_.empty()) {
        EndRadioTypeSearch();
        return;
    }
    QTimer::singleShot(0, this, [this] { TryNextRadioType(); });
}

void TfrmMain::EndRadioTypeSearch() {
    operations_->IdentifyEnded = nullptr;
    SelectRadioTask(radioType_);
    const std::string note = RadioTypeNote(radioSearch_, TRadioChoiceWords::Window);
    // Found: the Retrieve read nothing, and the way to read it is the note.
    const std::string text =
        radioSearch_.Found()
            ? note
            : ExplainTaskError(operationDevice_, searchedError_, searchedShown_) + "\r\n" + note;
    EndOperationWith(RestoreOperationControls(/*moreShown=*/false), [this, text] {
        ShowOutcomeBox("Error", TBeep::Warning, &IUserMessages::Error, text);
    });
}
