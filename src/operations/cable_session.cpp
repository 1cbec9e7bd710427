/*
 * Runs sensor operations over one cable. The constructor builds a USB medium, three command tasks
 * that share it and a radio task for the setup's radio type, then the operation objects that drive
 * those tasks. Open must find the cable first; after that, Identify, Retrieve, Update and the
 * queries each start a task, run it to its end and turn its outcome into a TSessionResult. When a
 * failure looks like the radio staying silent on its radio type, other radio types are tried and,
 * where a retry is given, the operation runs once more. Update reads the sensor first, checks the
 * request, can back up the setup, writes it, and can read it back to verify.
 */
#include "operations/cable_session.h"

#include "core/clock.h"
#include "core/debug_log.h"
#include "device/media_usb.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "model/radio_type.h"
#include "operations/history_warning.h"
#include "operations/task_error.h"
#include "operations/task_runner.h"
#include "operations/update_progress.h"
#include "operations/update_verification.h"
#include "storage/setup_backups.h"

namespace {

// Said beside the operation's own result, which stands.
void AddHistoryWarning(TSessionResult& result, const std::string& operation, bool done,
                       const std::string& historyError) {
    // HistoryWarning is told "done" only for a successful Update. The warning goes on its own line
    // after any text already there, so an empty text becomes "W" and "R" becomes "R\nW".
    const std::string warning =
        HistoryWarning(operation, done && operation == "Update", historyError);
    if (!warning.empty()) {
        result.Text = result.Text.empty() ? warning : result.Text + "\n" + warning;
    }
}

}  // namespace

// The three command tasks must exist before SelectRadioTask, which is handed all three; each of
// them is then pointed at the same radio task. operations_ and queries_ keep references to tasks
// that must already exist.
TCableSession::TCableSession(IFtdiDriver& driver, const TSessionSetup& setup)
    : setup_(setup), media_(std::make_unique<TMediaUSB>(driver)), radioType_(setup.RadioType) {
    retrieveTask_ = std::make_unique<TCmdRespTask>(*media_);
    updateTask_ = std::make_unique<TCmdRespTask>(*media_);
    toolTask_ = std::make_unique<TCmdRespTask>(*media_);
    SelectRadioTask(radio_, setup_.RadioType, *media_,
                    {retrieveTask_.get(), updateTask_.get(), toolTask_.get()});
    retrieveTask_->SetRadioTask(radio_.get());
    updateTask_->SetRadioTask(radio_.get());
    toolTask_->SetRadioTask(radio_.get());
    operations_ = std::make_unique<TSensorOperations>(*retrieveTask_, *updateTask_);
    queries_ = std::make_unique<TQueryOperations>(*toolTask_);
}

TCableSession::~TCableSession() {
    // The port is released on the thread that opened it.
    media_->Close();
}

void TCableSession::SetObserver(TOperationObserver observer) {
    // The observer is copied into operations_ before it is moved into queries_. In the opposite
    // order, operations_ would get a moved-from observer.
    operations_->SetObserver(observer);
    queries_->SetObserver(std::move(observer));
}

TSessionResult TCableSession::Open() {
    const TCableSearch search = FindCable(*media_, setup_.BaudRate);
    // The device kind found here goes into every request built later.
    deviceType_ = search.DeviceType;
    if (!search.Found) {
        // The driver's reason for a failed open is shown when there is one; otherwise the generic
        // no-device text is.
        return {TSessionEnd::NoDevice, search.OpenFailure.empty() ? kNoDevice : search.OpenFailure};
    }
    // A default result is the success that callers test with Ok().
    return {};
}

TRetrieveRequest TCableSession::RetrieveRequest() const {
    TRetrieveRequest request;
    request.DeviceType = deviceType_;
    request.RadioType = radioType_;
    request.Settings = setup_.Settings;
    // The tool's operations leave their records in the report as the window's do.
    request.DataFolder = setup_.DataFolder;
    return request;
}

TQueryRequest TCableSession::QueryRequest() const {
    TQueryRequest request;
    request.DeviceType = deviceType_;
    request.RadioType = radioType_;
    request.Settings = setup_.Settings;
    request.DataFolder = setup_.DataFolder;
    return request;
}

std::string TCableSession::Shown(const std::string& error, const TError& taskError) const {
    // A task error is explained in terms of the device kind; without one, the operation's own
    // error text is shown as it is.
    return taskError.Failed() ? ExplainTaskError(deviceType_, taskError, error) : error;
}

TSessionResult TCableSession::Failed(const std::string& error, const TError& taskError,
                                     const std::string& writtenSoFar) {
    // The task error is kept so that the radio type search can judge it later.
    lastTaskError_ = taskError;
    if (taskError.Is(TErrorKind::Interrupted)) {
        // A stop drops the error text and reports only what was written, or kNothingWritten. Any
        // other failure puts what was written on a line after the explanation.
        return {TSessionEnd::Interrupted,
                "Stopped: " + (writtenSoFar.empty() ? kNothingWritten : writtenSoFar)};
    }
    const std::string shown = Shown(error, taskError);
    return {TSessionEnd::Failed, writtenSoFar.empty() ? shown : shown + "\n" + writtenSoFar};
}

const TSensorFacts& TCableSession::Facts() const {
    // An Update that failed before it identified the sensor knows less than the Retrieve
    // that preceded it on the same sensor.
    const TSensorFacts& updated = operations_->LastUpdate().Facts;
    return lastWasUpdate_ && !updated.SerialNumber.empty() ? updated
                                                           : operations_->LastRetrieve().Facts;
}

void TCableSession::UseRadioType(int radioType) {
    // radioType_ is set first so that later requests name the new type, and radio_ is selected
    // anew for it.
    radioType_ = radioType;
    SelectRadioTask(radio_, radioType, *media_,
                    {retrieveTask_.get(), updateTask_.get(), toolTask_.get()});
}

bool TCableSession::AnswersOn(int radioType) {
    // The radio may still be answering what the last try sent it as another kind of radio
    // (a Wi-Fi radio's command line answers each board frame): the line goes quiet first.
    Clock().SleepMs(kRadioTypeSettleMs);
    UseRadioType(radioType);
    LogMessage("Trying radio type " + RadioTypeLongName(radioType));
    TRetrieveRequest request = RetrieveRequest();
    request.ConfirmRadio = true;
    operations_->StartIdentify(request);
    RunTaskToEnd(*retrieveTask_);
    // The task error of this try is kept, so the search can stop on a pulled cable or a stop.
    lastTaskError_ = operations_->LastRetrieve().TaskError;
    return operations_->LastRetrieve().Succeeded;
}

bool TCableSession::SearchRadioType() {
    // Example: the chosen type is 1 and RadioTypesToTry gives {2, 3}. Type 2 fails for a plain
    // reason, then 3 answers: Tried becomes {2, 3}, Answered becomes 3, and the radio stays on 3.
    radioSearch_ = {};
    radioSearch_.Chosen = radioType_;
    for (int radioType : RadioTypesToTry(radioType_, lastTaskError_)) {
        radioSearch_.Tried.push_back(radioType);
        if (AnswersOn(radioType)) {
            radioSearch_.Answered = radioType;
            return true;
        }
        // A pulled cable or a stop ends the search; the chosen radio type's failure stands.
        if (lastTaskError_.Is(TErrorKind::UsbProgrammer) ||
            lastTaskError_.Is(TErrorKind::Interrupted)) {
            break;
        }
    }
    // When no type answers, the chosen type is restored, so later requests and the note match the
    // setup's setting.
    UseRadioType(radioSearch_.Chosen);
    return false;
}

void TCableSession::AddRadioTypeNote(TSessionResult& result) const {
    // No note is added when no radio type was tried.
    if (radioSearch_.Tried.empty()) {
        return;
    }
    const std::string note = RadioTypeNote(radioSearch_, radioChoiceWords_);
    result.Text = result.Text.empty() ? note : result.Text + "\n" + note;
}

TSessionResult TCableSession::OnAnsweringRadioType(TSessionResult failed,
                                                   const std::function<TSessionResult()>& again) {
    radioSearch_ = {};
    // Only a plain failure whose task error SilentOnRadioType accepts starts a search; NoDevice,
    // Refused and Interrupted results come back unchanged.
    if (failed.End != TSessionEnd::Failed || !SilentOnRadioType(lastTaskError_)) {
        return failed;
    }
    // With no retry function (PrepareUpdate and the one-argument RunQuery), a search that finds a
    // type does not run the operation again; only the note reports it.
    if (SearchRadioType() && again) {
        TSessionResult result = again();
        AddRadioTypeNote(result);
        return result;
    }
    if (radioSearch_.Found()) {
        // The setup file was checked for the chosen radio type: nothing goes to another.
        failed.Text = kNothingWritten;
    }
    AddRadioTypeNote(failed);
    return failed;
}

TSessionResult TCableSession::Identify(TSensorFacts& facts) {
    const TSessionResult result = IdentifyOnce(facts);
    // The retry lambda takes facts by reference, so a successful retry fills in the caller's
    // facts.
    return result.Ok() ? result : OnAnsweringRadioType(result, [&] { return IdentifyOnce(facts); });
}

TSessionResult TCableSession::IdentifyOnce(TSensorFacts& facts) {
    // Cleared so that Facts reads the Retrieve's outcome.
    lastWasUpdate_ = false;
    operations_->StartIdentify(RetrieveRequest());
    RunTaskToEnd(*retrieveTask_);
    const TRetrieveOutcome& outcome = operations_->LastRetrieve();
    if (!outcome.Succeeded) {
        return Failed(outcome.Error, outcome.TaskError);
    }
    facts = outcome.Facts;
    return {};
}

TSessionResult TCableSession::Retrieve(TSensorSetup& setup) {
    const TSessionResult result = RetrieveOnce(setup);
    return result.Ok() ? result : OnAnsweringRadioType(result, [&] { return RetrieveOnce(setup); });
}

TSessionResult TCableSession::RetrieveOnce(TSensorSetup& setup) {
    lastWasUpdate_ = false;
    operations_->StartRetrieve(RetrieveRequest());
    RunTaskToEnd(*retrieveTask_);
    const TRetrieveOutcome& outcome = operations_->LastRetrieve();
    // A successful Retrieve carries its CCX warning as the result text; a failure with no text
    // becomes "Retrieve failed".
    TSessionResult result{TSessionEnd::Done, outcome.CcxWarning};
    if (!outcome.Succeeded) {
        result =
            Failed(outcome.Error.empty() ? "Retrieve failed" : outcome.Error, outcome.TaskError);
    } else {
        // setup is written only on success; on failure the caller's value is left as it was.
        setup = outcome.Setup;
    }
    AddHistoryWarning(result, "Retrieve", outcome.Succeeded, outcome.HistoryError);
    return result;
}

// Reads the target sensor first: fields the file leaves out keep what it holds, and values
// equal to what it holds pass although no list offers them.
TSessionResult TCableSession::PrepareUpdate(const TSetupFile& file, TSensorSetup& asRead,
                                            TUpdateRequest& request) {
    // On failure the radio search runs with no retry, so the Update ends with that failure plus a
    // note about the radio type.
    const TSessionResult retrieved = RetrieveOnce(asRead);
    if (!retrieved.Ok()) {
        return OnAnsweringRadioType(retrieved, {});
    }
    request.DeviceType = deviceType_;
    request.RadioType = radioType_;
    request.Settings = setup_.Settings;
    request.DataFolder = setup_.DataFolder;
    request.LoginPassword = setup_.Password;
    ApplySetupFile(file, asRead, request);
    const TSetupRuleFailure refusal = ValidateUpdateRequest(request);
    if (refusal.Failed()) {
        // The request is refused here, before anything is written to the sensor.
        return {TSessionEnd::Refused, FailureText(refusal)};
    }
    return {};
}

TSessionResult TCableSession::Update(const TSetupFile& file, std::string& message) {
    TUpdateReport report;
    // This form runs with default checks and passes back only the report's message.
    const TSessionResult result = Update(file, report, {});
    message = report.Message;
    return result;
}

TSessionResult TCableSession::Update(const TSetupFile& file, TUpdateReport& report,
                                     const TUpdateChecks& checks) {
    TSensorSetup asRead;
    TUpdateRequest request;
    const TSessionResult prepared = PrepareUpdate(file, asRead, request);
    if (!prepared.Ok()) {
        return prepared;
    }
    // The backup is taken before StartUpdate, so a backup that cannot be written stops the Update
    // with nothing written.
    if (setup_.Backup.Enabled) {
        const TSessionResult backedUp = Backup(asRead, report);
        if (!backedUp.Ok()) {
            return backedUp;
        }
    }
    // StartUpdate returns a non-empty text when it refuses; the result shows the text of
    // LastRefusal instead.
    if (!operations_->StartUpdate(request).empty()) {
        return {TSessionEnd::Refused, FailureText(operations_->LastRefusal())};
    }
    // From here on, Facts prefers the Update's facts.
    lastWasUpdate_ = true;
    RunTaskToEnd(*updateTask_);
    const TUpdateOutcome& outcome = operations_->LastUpdate();
    // A success keeps the text of the first read, such as its warnings.
    TSessionResult result{TSessionEnd::Done, prepared.Text};
    if (!outcome.Succeeded) {
        result = Failed(outcome.Error.empty() ? "Update failed" : outcome.Error, outcome.TaskError,
                        outcome.WrittenSoFar);
    } else {
        report.Message = outcome.Message;
    }
    AddHistoryWarning(result, "Update", outcome.Succeeded, outcome.HistoryError);
    if (!outcome.Succeeded) {
        // Only a write that ran part-way left something to undo.
        return outcome.WrittenSoFar.empty() ? result : WithBackupNamed(result, report);
    }
    if (checks.Verify) {
        // A failed verification always names the backup, since the Update ran to its end.
        const TSessionResult verified = Verify(request, report);
        if (!verified.Ok()) {
            return WithBackupNamed(verified, report);
        }
        // A warning of the read-back (a record the history misses) that the first read
        // did not give.
        if (!verified.Text.empty() && result.Text.find(verified.Text) == std::string::npos) {
            result.Text = result.Text.empty() ? verified.Text : result.Text + "\n" + verified.Text;
        }
    }
    return result;
}

// A write that failed part-way may be undone from the backup: the text says where it is.
TSessionResult TCableSession::WithBackupNamed(TSessionResult result, const TUpdateReport& report) {
    // Nothing is added when no backup was written, because BackupFile is then empty.
    if (!report.BackupFile.empty()) {
        result.Text += "\nThe sensor's setup before this Update is kept in " + report.BackupFile;
    }
    return result;
}

TSessionResult TCableSession::Backup(const TSensorSetup& asRead, TUpdateReport& report) {
    // Facts still gives the Retrieve's serial number here, because PrepareUpdate cleared
    // lastWasUpdate_. Secrets go into the JSON only when the setup asks for them.
    const std::string error =
        WriteSetupBackup(setup_.DataFolder, Facts().SerialNumber, BackupStamp(),
                         SensorSetupToJson(asRead, {.ShowSecrets = setup_.Backup.IncludeSecrets}),
                         report.BackupFile);
    if (!error.empty()) {
        // The failure text states that nothing was written.
        return {TSessionEnd::Failed,
                "No backup of the sensor's setup: " + error + "\n" + kNothingWritten};
    }
    return {};
}

TSessionResult TCableSession::Verify(const TUpdateRequest& request, TUpdateReport& report) {
    // The Update's outcome is replaced by the Retrieve's: keep what it wrote.
    const TSensorSetup written = operations_->LastUpdate().Written;
    const TVerificationInput input{.DeviceType = deviceType_,
                                   .RadioType = setup_.RadioType,
                                   .Written = &written,
                                   .Supplied = &request.Supplied};
    // The fields to verify come from what was written and what was supplied, before anything is
    // read back.
    report.VerifiedFields = VerifiedFields(input);
    TSensorSetup readBack;
    // Retrieve, including its radio search, clears lastWasUpdate_; setting it again afterwards
    // keeps Facts on the Update's facts.
    const TSessionResult read = Retrieve(readBack);
    lastWasUpdate_ = true;
    if (!read.Ok()) {
        TSessionResult failed = read;
        failed.Text = "Verification failed: the sensor could not be read back: " + read.Text +
                      "\nThe Update ran to its end; what the sensor holds is not known.";
        return failed;
    }
    report.DifferingFields = UnverifiedFields(input, readBack);
    if (!report.DifferingFields.empty()) {
        return {TSessionEnd::Failed, VerificationFailureText(report.DifferingFields)};
    }
    // The note of the "Configured!" text stays after the verified one.
    const std::string configured = "Configured!";
    // Example: "Configured! X" keeps " X" and becomes kConfiguredAndVerified + " X". A message
    // that does not start with "Configured!" loses its whole text.
    const std::string note = report.Message.rfind(configured, 0) == 0
                                 ? report.Message.substr(configured.size())
                                 : std::string();
    report.Message = kConfiguredAndVerified + note;
    // The read-back's own text, such as its warnings, goes back for Update to merge.
    return {TSessionEnd::Done, read.Text};
}

TSessionResult TCableSession::RunQuery(const TQueryOutcome& outcome, const std::string& name) {
    const TSessionResult result = RunQueryOnce(outcome, name);
    // With no start function, a radio type that is found is only reported in the note.
    return result.Ok() ? result : OnAnsweringRadioType(result, {});
}

TSessionResult TCableSession::RunQuery(const std::function<void(const TQueryRequest&)>& start,
                                       const TQueryOutcome& outcome, const std::string& name) {
    const TSessionResult result = RunQueryOnce(outcome, name);
    // The retry starts the query again with a fresh QueryRequest, which carries the radio type the
    // search found.
    return result.Ok() ? result : OnAnsweringRadioType(result, [&] {
        start(QueryRequest());
        return RunQueryOnce(outcome, name);
    });
}

TSessionResult TCableSession::RunQueryOnce(const TQueryOutcome& outcome, const std::string& name) {
    // The query must already have been started on toolTask_; this call only runs the task and
    // reads the outcome.
    RunTaskToEnd(*toolTask_);
    TSessionResult result;
    if (!outcome.Succeeded) {
        result = Failed(outcome.Error, outcome.TaskError);
    }
    AddHistoryWarning(result, name, outcome.Succeeded, outcome.HistoryError);
    return result;
}
