#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/error_texts.h"
#include "model/device_type.h"
#include "model/sensor_setup.h"
#include "operations/cable_search.h"
#include "operations/operation_settings.h"
#include "operations/query_operations.h"
#include "operations/radio_type_search.h"
#include "operations/sensor_operations.h"
#include "operations/setup_file.h"

class IFtdiDriver;

// What a session's Update does besides writing.
struct TUpdateChecks {
    // Reads the sensor back after the Update and compares it with what was written.
    bool Verify = false;
};

// What a session's Update tells besides its result.
struct TUpdateReport {
    // The "Configured!" text, or "Configured and verified" with the same note after it.
    std::string Message;
    // With Verify: the fields compared, and those the sensor holds otherwise than written.
    std::vector<std::string> VerifiedFields;
    std::vector<std::string> DifferingFields;
    // The backup of the setup read before writing (empty: none was taken).
    std::string BackupFile;
};
class TCmdRespTask;
class TMediaUSB;
class TModemTask;

// Copies of the setup read before each Update (see storage/setup_backups.h).
struct TBackupPolicy {
    bool Enabled = false;
    // The pass phrase and the WEP key go into the copy only when the user asked for them.
    bool IncludeSecrets = false;
};

// What every session of one run shares, read once from the settings before any cable is
// opened and never changed afterwards.
struct TSessionSetup {
    int RadioType = 1;
    int BaudRate = 19200;  // the settings value "Baud"
    TOperationSettings Settings;
    // Where "UpdateLog.txt" and the parameter report go.
    std::string DataFolder;
    // The sensor password an Update logs in with (empty: none).
    std::string Password;
    // Backups go to the data folder.
    TBackupPolicy Backup;
};

// How an operation of a session ended; the tool turns it into its exit status.
enum class TSessionEnd {
    Done,
    Failed,    // the operation failed on the line or in the sensor
    Refused,   // the setup file breaks a rule for this sensor: nothing was written
    NoDevice,  // no cable, or none that could be opened
    // A signal stopped it between two steps; the radio has its line back. The text says
    // what was written.
    Interrupted,
};

struct TSessionResult {
    TSessionEnd End = TSessionEnd::Done;
    // The text shown to the user: the error as the window would show it, a refusal's rule
    // message with its field, or a warning beside a success (the CCX boot image, a record
    // the history misses).
    std::string Text;
    bool Ok() const { return End == TSessionEnd::Done; }
};

// One cable and the sensor behind it, as the command-line tool drives it: the medium,
// detection, the radio task and the three command tasks of Quorvane's window, and the
// operations on them, run to their end one at a time. Each session owns all of these, so
// sessions of several cables may run on threads of their own.
class TCableSession {
  public:
    // The driver and the setup must outlive the session.
    TCableSession(IFtdiDriver& driver, const TSessionSetup& setup);
    ~TCableSession();
    TCableSession(const TCableSession&) = delete;
    TCableSession& operator=(const TCableSession&) = delete;

    // Progress of the operations (optional callbacks).
    void SetObserver(TOperationObserver observer);

    // Finds the cable and what stands behind it and opens it.
    TSessionResult Open();
    TDeviceType DeviceType() const { return deviceType_; }

    // A sensor that does not answer on the chosen radio type is looked for on the others
    // (an identification, nothing written). Identify, Retrieve and the queries then run on
    // the radio type that answered; an Update (and PrepareUpdate) stops there, since its file
    // was checked for the chosen one. The result's text says what was found, in the words of
    // the command line unless the owner chooses the window's.
    void SetRadioChoiceWords(TRadioChoiceWords words) { radioChoiceWords_ = words; }
    // The radio type the session reaches the sensor with.
    int RadioType() const { return radioType_; }
    // The last search for the radio type (Tried empty when none was made).
    const TRadioTypeSearch& RadioTypeSearch() const { return radioSearch_; }

    TSessionResult Identify(TSensorFacts& facts);
    TSessionResult Retrieve(TSensorSetup& setup);
    // The facts of the sensor as the last Retrieve or Update learned them.
    const TSensorFacts& Facts() const;

    // Reads the sensor and lays the file over what it holds (see ApplySetupFile); a setup
    // that breaks a rule of the Update ends it as refused.
    TSessionResult PrepareUpdate(const TSetupFile& file, TSensorSetup& asRead,
                                 TUpdateRequest& request);
    // Retrieve, then Update with the file; message is the "Configured!" text, and a success
    // carries the Retrieve's warning.
    TSessionResult Update(const TSetupFile& file, std::string& message);
    TSessionResult Update(const TSetupFile& file, TUpdateReport& report,
                          const TUpdateChecks& checks);

    TQueryOperations& Queries() { return *queries_; }
    TQueryRequest QueryRequest() const;
    // Runs the query started on Queries() to its end; the outcome's error as shown, and a
    // warning naming the query ("Status", "Info") when the report misses its record.
    TSessionResult RunQuery(const TQueryOutcome& outcome, const std::string& name);
    // The same, with the start of the query: it runs again on the radio type the sensor
    // answered on when the chosen one got no answer.
    TSessionResult RunQuery(const std::function<void(const TQueryRequest&)>& start,
                            const TQueryOutcome& outcome, const std::string& name);

  private:
    TRetrieveRequest RetrieveRequest() const;
    TSessionResult IdentifyOnce(TSensorFacts& facts);
    TSessionResult RetrieveOnce(TSensorSetup& setup);
    TSessionResult RunQueryOnce(const TQueryOutcome& outcome, const std::string& name);
    void UseRadioType(int radioType);
    // Identifies the sensor on the radio type, its radio confirmed; nothing is written.
    bool AnswersOn(int radioType);
    // After a failed operation: when the sensor was silent on the radio type, tries the others
    // in turn and keeps the first that answers. Returns whether one did.
    bool SearchRadioType();
    // A failed result, with the search made after it: run again on the radio type found
    // (when `again` is given), or said to be found or not beside the failure.
    TSessionResult OnAnsweringRadioType(TSessionResult failed,
                                        const std::function<TSessionResult()>& again);
    void AddRadioTypeNote(TSessionResult& result) const;
    // The result of an operation that failed with the task's error.
    TSessionResult Failed(const std::string& error, const TError& taskError,
                          const std::string& writtenSoFar = "");
    // The text shown for a failed operation, as the window would show it.
    std::string Shown(const std::string& error, const TError& taskError) const;
    // Keeps the setup just read before it is written over; a backup that cannot be written
    // stops the Update before it writes.
    TSessionResult Backup(const TSensorSetup& asRead, TUpdateReport& report);
    static TSessionResult WithBackupNamed(TSessionResult result, const TUpdateReport& report);
    // Reads the sensor back after a successful Update and compares.
    TSessionResult Verify(const TUpdateRequest& request, TUpdateReport& report);

    const TSessionSetup& setup_;
    std::unique_ptr<TMediaUSB> media_;
    std::unique_ptr<TCmdRespTask> retrieveTask_;
    std::unique_ptr<TCmdRespTask> updateTask_;
    std::unique_ptr<TCmdRespTask> toolTask_;
    std::unique_ptr<TModemTask> radio_;
    std::unique_ptr<TSensorOperations> operations_;
    std::unique_ptr<TQueryOperations> queries_;
    TDeviceType deviceType_ = TDeviceType::None;
    bool lastWasUpdate_ = false;
    int radioType_;
    TRadioChoiceWords radioChoiceWords_ = TRadioChoiceWords::CommandLine;
    TRadioTypeSearch radioSearch_;
    // The task error of the last failed operation.
    TError lastTaskError_;
};
