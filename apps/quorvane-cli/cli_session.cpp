#include "cli_session.h"

#include "cable_search.h"
#include "discover_command.h"
#include "element_command.h"
#include "query_json.h"

#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/debug_log.h"
#include "core/folders.h"
#include "device/media_usb.h"
#include "device/system_check.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "model/engr_units.h"
#include "model/radio_type.h"
#include "model/setup_diff.h"
#include "model/setup_json.h"
#include "operations/operation_settings.h"
#include "operations/query_operations.h"
#include "operations/sensor_operations.h"
#include "operations/setup_file.h"
#include "operations/task_error.h"
#include "operations/task_runner.h"
#include "storage/enum_engr.h"
#include "storage/quorvane_settings.h"

namespace {

constexpr const char* kProductFolder = "Quorvane";
// Quorvane's own settings files (its executable name has no "."), whatever the tool is called.
constexpr const char* kSettingsFile = "QuorvaneCfg.INI";
constexpr const char* kOlderSettingsFile = "Quorvane.INI";

std::string IdentityJson(const TSensorFacts& facts, TDeviceType deviceType) {
    const TSensorKindInfo& k = facts.Identity;
    QJsonObject kind{{"Kind", k.Kind},
                     {"EngEnum1", k.EngEnum1},
                     {"EngEnum2", k.EngEnum2},
                     {"Logging", k.Logging},
                     {"RadioType", k.RadioType},
                     {"IsCalibration", k.IsCalibration},
                     {"IsAdvancedOptions", k.IsAdvancedOptions},
                     {"IsCCXSupported", k.IsCCXSupported}};
    QJsonObject identity{{"DeviceType", static_cast<int>(deviceType)},
                         {"SensorKind", kind},
                         {"KindName", QString::fromStdString(SensorKindName(k))},
                         {"SensorVersion", QString::fromStdString(facts.SensorVersion)},
                         {"SerialNumber", QString::fromStdString(facts.SerialNumber)},
                         {"MacAddress", QString::fromStdString(facts.MacAddress)},
                         {"RadioVersion", QString::fromStdString(facts.RadioVersion)}};
    return QJsonDocument(identity).toJson(QJsonDocument::Indented).toStdString();
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// The progress line on standard error while an operation runs, when that is a terminal.
class TProgressLine {
  public:
    TProgressLine() : shown_(isatty(STDERR_FILENO) == 1) {}
    ~TProgressLine() { Clear(); }

    TOperationObserver Observer() {
        TOperationObserver observer;
        if (!shown_) {
            return observer;
        }
        observer.Status = [this](const std::string& text) {
            status_ = text;
            Draw();
        };
        observer.ShowProgress = [this](int steps) {
            total_ = steps;
            done_ = 1;
            Draw();
        };
        observer.StepProgress = [this] {
            if (done_ < total_) {
                ++done_;
            }
            Draw();
        };
        return observer;
    }

    void Clear() {
        if (shown_ && drawn_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            drawn_ = false;
        }
    }

  private:
    void Draw() {
        std::fprintf(stderr, "\r\033[K%s", status_.c_str());
        if (total_ > 0) {
            std::fprintf(stderr, " %d/%d", done_, total_);
        }
        std::fflush(stderr);
        drawn_ = true;
    }

    bool shown_;
    bool drawn_ = false;
    std::string status_;
    int total_ = 0;
    int done_ = 0;
};

// Everything one run of the tool holds.
class TCliSession {
  public:
    TCliSession(const TCliOptions& options, std::string& out, std::string& err)
        : options_(options), out_(out), err_(err) {}

    int Run() {
        const int opened = OpenSettings();
        if (opened != kExitOk) {
            return opened;
        }
        backend_ = MakeBackend(options_.Backend);
        if (!backend_.error.empty()) {
            err_ = backend_.error;
            return kExitUsage;
        }
        std::string setupText;
        TSetupFile setupFile;
        if (options_.Command == "update" || options_.Command == "diff") {
            if (!ReadFile(options_.SetupFile, setupText)) {
                err_ = "Cannot read " + options_.SetupFile;
                return kExitUsage;
            }
            // A file that is broken on its own is refused before the cable is opened.
            const TSetupRuleFailure failure = ReadSetupFile(setupText, radioType_, setupFile);
            if (failure.Failed()) {
                err_ = options_.SetupFile + ": " + FailureText(failure);
                return kExitUsage;
            }
        }
        media_ = std::make_unique<TMediaUSB>(*backend_.driver);
        if (!FindDevice()) {
            err_ = openFailure_.empty() ? kNoDevice : openFailure_;
            return kExitNoDevice;
        }
        CreateTasks();
        if (options_.Command == "identify") {
            return Identify();
        }
        if (options_.Command == "retrieve") {
            return RetrieveAndPrint();
        }
        if (options_.Command == "status" || options_.Command == "info" ||
            options_.Command == "scan") {
            return Query();
        }
        if (options_.Command == "diff") {
            return Diff(setupFile);
        }
        return Update(setupFile);
    }

  private:
    int OpenSettings() {
        const std::string setupFolder = ProductSetupFolder(kProductFolder);
        dataFolder_ = ProductDataFolder(kProductFolder);
        SetLogPath(dataFolder_ + "/OutputLog.txt");
        settings_ = std::make_unique<TQuorvaneSettings>(
            setupFolder, setupFolder + "/" + kSettingsFile, setupFolder + "/" + kOlderSettingsFile);
        const std::string error = settings_->OpenSettings();
        if (!error.empty()) {
            err_ = error;
            return kExitFailed;
        }
        SetLoggingOn(settings_->ReadDebugLog());
        BuildWorkingEngrTable(setupFolder);
        SetTempDisplayUnit(settings_->ReadTempUnits());
        radioType_ = options_.RadioType.value_or(settings_->ReadRadioType());
        operationSettings_ = ReadOperationSettings(*settings_);
        ReadAsTheSensorHolds(operationSettings_);
        return kExitOk;
    }

    bool FindDevice() {
        const TCableSearch search = FindCable(*media_, settings_->ReadBaud());
        deviceType_ = search.DeviceType;
        openFailure_ = search.OpenFailure;
        return search.Found;
    }

    void CreateTasks() {
        retrieveTask_ = std::make_unique<TCmdRespTask>(*media_);
        updateTask_ = std::make_unique<TCmdRespTask>(*media_);
        toolTask_ = std::make_unique<TCmdRespTask>(*media_);
        SelectRadioTask(radio_, radioType_, *media_,
                        {retrieveTask_.get(), updateTask_.get(), toolTask_.get()});
        retrieveTask_->SetRadioTask(radio_.get());
        updateTask_->SetRadioTask(radio_.get());
        toolTask_->SetRadioTask(radio_.get());
        operations_ = std::make_unique<TSensorOperations>(*retrieveTask_, *updateTask_);
        operations_->SetObserver(progress_.Observer());
        queries_ = std::make_unique<TQueryOperations>(*toolTask_);
        queries_->SetObserver(progress_.Observer());
    }

    TRetrieveRequest RetrieveRequest() const {
        TRetrieveRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = operationSettings_;
        return request;
    }

    // The text shown for a failed operation, as the window would show it.
    std::string Shown(const std::string& error, bool taskError) const {
        return taskError ? ExplainTaskError(deviceType_, error) : error;
    }

    int Identify() {
        operations_->StartIdentify(RetrieveRequest());
        RunTaskToEnd(*retrieveTask_);
        progress_.Clear();
        const TRetrieveOutcome& outcome = operations_->LastRetrieve();
        if (!outcome.Succeeded) {
            err_ = Shown(outcome.Error, outcome.TaskError);
            return kExitFailed;
        }
        out_ = IdentityJson(outcome.Facts, deviceType_);
        return kExitOk;
    }

    int Retrieve(TSensorSetup& setup) {
        operations_->StartRetrieve(RetrieveRequest());
        RunTaskToEnd(*retrieveTask_);
        progress_.Clear();
        const TRetrieveOutcome& outcome = operations_->LastRetrieve();
        if (!outcome.Succeeded) {
            err_ =
                Shown(outcome.Error.empty() ? "Retrieve failed" : outcome.Error, outcome.TaskError);
            return kExitFailed;
        }
        if (!outcome.CcxWarning.empty()) {
            err_ = outcome.CcxWarning;
        }
        setup = outcome.Setup;
        return kExitOk;
    }

    int RetrieveAndPrint() {
        TSensorSetup setup;
        const int status = Retrieve(setup);
        if (status == kExitOk) {
            out_ = SensorSetupToJson(setup, {.ShowSecrets = options_.ShowSecrets});
        }
        return status;
    }

    // Status, Info or the scan on the tool task, printed as JSON.
    int Query() {
        TQueryRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = operationSettings_;
        const std::string& command = options_.Command;
        if (command == "scan" && radioType_ != rtWifi) {
            err_ = "scan needs a Wi-Fi radio";
            return kExitUsage;
        }
        if (command == "status") {
            queries_->StartStatus(request, false);
        } else if (command == "info") {
            queries_->StartInfo(request);
        } else {
            queries_->StartScan(request);
        }
        RunTaskToEnd(*toolTask_);
        progress_.Clear();
        const TQueryOutcome& outcome =
            command == "status" ? static_cast<const TQueryOutcome&>(queries_->LastStatus())
            : command == "info" ? static_cast<const TQueryOutcome&>(queries_->LastInfo())
                                : static_cast<const TQueryOutcome&>(queries_->LastScan());
        if (!outcome.Succeeded) {
            err_ = Shown(outcome.Error, outcome.TaskError);
            return kExitFailed;
        }
        if (command == "status") {
            out_ = StatusJson(queries_->LastStatus());
        } else if (command == "info") {
            out_ = InfoJson(queries_->LastInfo());
        } else {
            const TNetworkList networks = FilterNetworks(queries_->LastScan().Networks);
            out_ = ScanJson(networks);
            // The radio left its network for the scan, as the dialog tells the user.
            err_ = std::string(networks.empty() ? kNoNetworksFound + std::string("\n") : "") +
                   "Device has been disconnected from the network.\n"
                   "To reconnect either power cycle or restart device.";
        }
        return kExitOk;
    }

    // Reads the target sensor first: fields the file leaves out keep what it holds, and
    // values equal to what it holds pass although no list offers them.
    // The sensor's setup as read now and the Update request the file gives over it.
    int PrepareUpdate(const TSetupFile& setupFile, TSensorSetup& asRead, TUpdateRequest& request) {
        const int retrieved = Retrieve(asRead);
        if (retrieved != kExitOk) {
            return retrieved;
        }
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = operationSettings_;
        request.DataFolder = dataFolder_;
        request.LoginPassword = options_.Password;
        ApplySetupFile(setupFile, asRead, request);
        return kExitOk;
    }

    int Diff(const TSetupFile& setupFile) {
        TSensorSetup asRead;
        TUpdateRequest request;
        const int prepared = PrepareUpdate(setupFile, asRead, request);
        if (prepared == kExitOk) {
            out_ = DifferencesText(DiffSetups(asRead, request.Setup));
        }
        return prepared;
    }

    int Update(const TSetupFile& setupFile) {
        TSensorSetup asRead;
        TUpdateRequest request;
        const int prepared = PrepareUpdate(setupFile, asRead, request);
        if (prepared != kExitOk) {
            return prepared;
        }
        if (!operations_->StartUpdate(request).empty()) {
            err_ = options_.SetupFile + ": " + FailureText(operations_->LastRefusal());
            return kExitUsage;
        }
        RunTaskToEnd(*updateTask_);
        progress_.Clear();
        const TUpdateOutcome& outcome = operations_->LastUpdate();
        if (!outcome.Succeeded) {
            err_ =
                Shown(outcome.Error.empty() ? "Update failed" : outcome.Error, outcome.TaskError);
            return kExitFailed;
        }
        out_ = outcome.Message + "\n";
        return kExitOk;
    }

    const TCliOptions& options_;
    std::string& out_;
    std::string& err_;
    std::unique_ptr<TQuorvaneSettings> settings_;
    TOperationSettings operationSettings_;
    std::string dataFolder_;
    TBackend backend_;
    std::unique_ptr<TMediaUSB> media_;
    std::unique_ptr<TCmdRespTask> retrieveTask_;
    std::unique_ptr<TCmdRespTask> updateTask_;
    std::unique_ptr<TModemTask> radio_;
    std::unique_ptr<TCmdRespTask> toolTask_;
    std::unique_ptr<TSensorOperations> operations_;
    std::unique_ptr<TQueryOperations> queries_;
    TProgressLine progress_;
    TDeviceType deviceType_ = TDeviceType::None;
    std::string openFailure_;  // why a device that is there could not be opened
    int radioType_ = 1;
};

}  // namespace

int RunCliCommand(const TCliOptions& options, std::string& out, std::string& err,
                  const TCliStream& stream) {
    if (options.Command == "discover") {
        return RunDiscoverCommand(options.Discover, out, err);
    }
    if (options.Command == "element") {
        return RunElementCommand(options, out, err, stream);
    }
    if (options.Command == "doctor") {
        const std::vector<TSystemCheck> checks = RunSystemChecks(
            ThisSystem({ProductSetupFolder(kProductFolder), ProductDataFolder(kProductFolder)}));
        out = SystemCheckReport(checks);
        return AllChecksPassed(checks) ? kExitOk : kExitFailed;
    }
    TCliSession session(options, out, err);
    return session.Run();
}
