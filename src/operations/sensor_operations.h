#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/cmd_info.h"
#include "engine/error_texts.h"
#include "codecs/setup_validation.h"
#include "model/device_type.h"
#include "model/sensor_setup.h"
#include "model/setup_json.h"
#include "operations/operation_settings.h"
#include "storage/parameter_report.h"

class TCmdRespTask;
class TWifiModemTask;

// What the owner (the main window, the command-line tool) sees of a running operation.
// Every callback is optional.
struct TOperationObserver {
    // Status texts: "Retrieving", "Updating", "Rebooting...".
    std::function<void(const std::string& text)> Status;
    std::function<void(int steps)> ShowProgress;
    std::function<void()> StepProgress;
    // A Retrieve decoded the identity of the sensor in the cable; the window lays its pages
    // out for it before the script is built.
    std::function<void(const TSensorKindInfo& identity)> IdentityFound;
};

// What the operation learned of the sensor and its radio (for the report and the log).
struct TSensorFacts {
    TSensorKindInfo Identity;
    std::string SensorVersion;  // "%%D0" reply data
    std::string SerialNumber;   // as shown
    std::string MacAddress;
    std::string RadioVersion;  // the radio's version text
};

// The facts as the parameter report names them.
TReportFacts ReportFactsOf(const TSensorFacts& facts);

struct TRetrieveOutcome {
    bool Succeeded = false;
    // The task's error or the decoder's, as shown and logged; the window shows
    // ExplainTaskError of a task error and a decoder's text as it is.
    std::string Error;
    // The task's error, whole, when the task failed.
    TError TaskError;
    TSensorSetup Setup;
    // Not empty when the radio's boot image disagrees with the retrieved CCX setting.
    std::string CcxWarning;
    TSensorFacts Facts;
    // Not empty when the parameter report misses this operation's record (a full disk, a
    // file that may not be written); the operation itself is not affected.
    std::string HistoryError;
};

struct TUpdateOutcome {
    bool Succeeded = false;
    std::string Error;
    // The task's error, whole, when the task failed (Error may add a hint to its text).
    TError TaskError;
    // The radio's firmware cannot take the Network tab's channel or security
    // (kAutoFindNotSupported, kWpaNotSupported).
    bool NetworkChoiceRefused = false;
    // One of the "Configured!" texts.
    std::string Message;
    // After a failure in the middle of the writing: what the sensor now holds and what not
    // ("Sensor settings written; network settings not written. ..."); empty when the Update
    // failed before it wrote anything.
    std::string WrittenSoFar;
    // The transmit period the sensor echoed; -1 when it did not.
    int SensorTransmitPeriod = -1;
    // The setup as it was written (disabled limits at their range ends and so on).
    TSensorSetup Written;
    TSensorFacts Facts;
    // Not empty when the parameter report or "UpdateLog.txt" misses this Update; the sensor
    // holds what Succeeded says all the same.
    std::string HistoryError;
};

struct TRetrieveRequest {
    TDeviceType DeviceType = TDeviceType::UsbProgrammer;
    int RadioType = 0;
    TOperationSettings Settings;
    // Where the parameter report goes; none without a folder.
    std::string DataFolder;
    // Identify only: the radio of the type must answer too, not just the board (the Digi
    // XBee 900 modem its escape), so that an identification tells the radio type.
    bool ConfirmRadio = false;
};

struct TUpdateRequest {
    TDeviceType DeviceType = TDeviceType::UsbProgrammer;
    int RadioType = 0;
    TOperationSettings Settings;
    // The setup to write, as the pages (or a setup file) hold it; its SensorKind is the
    // kind the pages are laid out for.
    TSensorSetup Setup;
    std::string TemplateName;
    // Where "UpdateLog.txt" and the parameter report go.
    std::string DataFolder;
    // When not empty, the task logs in to the sensor with it before writing.
    std::string LoginPassword;
    // After the login the sensor's password becomes NewPassword (empty: none).
    bool ChangePassword = false;
    std::string NewPassword;
    // Fields whose values in Setup are final: the program settings and the sensor's own
    // values that an Update otherwise puts in their place (connect window, radio options,
    // report options, device type, sub-type, channel scaling and so on) leave them alone.
    // The window supplies none; the command-line tool the fields its file gives.
    TSetupFieldSet Supplied;
    // The target sensor's setup as just read, when the caller has it (a setup file, the
    // window after a Retrieve): values
    // equal to it pass the list rules (see TValidationContext), and the setup is held to the
    // limits of the window's controls (ValidateSetupLimits).
    std::optional<TSensorSetup> AsRead;
};

inline constexpr const char* kCcxNotConfigured =
    "CCX Blink mode has not been configured properly!  Please do an Update to fix this.";
// The radio's firmware cannot take the chosen channel or security (the window shows the
// Network tab's channel list).
inline constexpr const char* kAutoFindNotSupported = "Auto-Find not supported by this sensor!";
inline constexpr const char* kWpaNotSupported = "WPA is not supported by this sensor!";
inline constexpr const char* kParametersNotSaved =
    "Parameters were not saved.  Please click the Update button again.";

// The rules an Update checks before it starts: the setup's values, and for a setup laid
// over what the sensor holds (AsRead) the limits the window's controls keep to. The first
// broken rule, or none.
TSetupRuleFailure ValidateUpdateRequest(const TUpdateRequest& request);

// Retrieve and Update on the two command tasks the owner keeps: configures the task,
// plugs in the script building and decoding, writes the banners and the update log, and
// reports the outcome. The owner then drives the task (its pump, or RunTaskToEnd).
class TSensorOperations {
  public:
    TSensorOperations(TCmdRespTask& retrieveTask, TCmdRespTask& updateTask);

    void SetObserver(TOperationObserver observer) { observer_ = std::move(observer); }
    std::function<void(const TRetrieveOutcome&)> RetrieveEnded;
    std::function<void(const TUpdateOutcome&)> UpdateEnded;
    std::function<void(const TRetrieveOutcome&)> IdentifyEnded;

    void StartRetrieve(const TRetrieveRequest& request);
    // Reaches the radio and the board like a Retrieve and ends once the sensor is identified
    // (the outcome carries the facts, not a setup). Runs on the retrieve task.
    void StartIdentify(const TRetrieveRequest& request);
    // Checks the setup's values first: on a broken rule nothing starts and the rule's
    // message is returned (LastRefusal() has the rule and its field).
    std::string StartUpdate(const TUpdateRequest& request);
    const TSetupRuleFailure& LastRefusal() const { return lastRefusal_; }

    const TRetrieveOutcome& LastRetrieve() const { return lastRetrieve_; }
    const TUpdateOutcome& LastUpdate() const { return lastUpdate_; }

  private:
    // The retrieve task set up to read a sensor (Retrieve and Identify share it).
    TCmdRespTask& PrepareReadingTask(const TRetrieveRequest& request);
    void ConfigureTask(TCmdRespTask& task, TDeviceType deviceType, int radioType,
                       const TOperationSettings& settings);
    TSensorKindInfo DecodeIdentity(TCmdRespTask& task, TDeviceType deviceType, int radioType) const;
    TSensorFacts FactsOf(TCmdRespTask& task, const TSensorKindInfo& identity) const;
    TWifiModemTask* WifiRadio(TCmdRespTask& task) const;

    void BuildRetrieveScriptStep(TCmdRespTask& task);
    // Leaves the Digi XSC modem's command mode after a script that ended in it.
    static void ReturnDigiToDataMode(TCmdRespTask& task, int radioType);
    void RetrieveFinished(TCmdRespTask& task);
    void RetrieveFailed(const TError& error);

    void BuildUpdateScriptStep(TCmdRespTask& task);
    std::string BuildUpdateScript(TCmdRespTask& task, const TSensorKindInfo& connected,
                                  TSensorSetup& setup, TCmdScript& script);
    void UpdateFinished(TCmdRespTask& task);
    void UpdateFailed(const TError& error);
    std::string ConfiguredMessage(TCmdRespTask& task) const;
    std::string AppendUpdateLog(const TSensorFacts& facts) const;

    TCmdRespTask& retrieveTask_;
    TCmdRespTask& updateTask_;
    TOperationObserver observer_;
    TRetrieveRequest retrieve_;
    TUpdateRequest update_;
    TRetrieveOutcome lastRetrieve_;
    TUpdateOutcome lastUpdate_;
    // The Update's script was handed to the task: a failure from then on may have written.
    bool updateScriptSet_ = false;
    TSetupRuleFailure lastRefusal_;
};

// The fields of one "UpdateLog.txt" line: date and time ("mm/dd/yyyy,hh:nn:ss"), MAC,
// serial number, kind name, sensor version, radio version and template, joined by ",".
std::string UpdateLogLine(const std::string& dateTime, const TSensorFacts& facts,
                          const std::string& templateName);
