/*
 * Runs the read-only Status, Info and Scan queries on one shared TCmdRespTask. Each Start method
 * resets the task through ConfigureTask, clears that query's last outcome, sets the task's flags
 * and installs its callbacks. While the owner drives the task, OnBuildScript builds the query's
 * script from what the task has read so far, and then OnTaskFinished decodes the responses into
 * the outcome, or OnTaskError ends it through QueryFailed. Outcomes stay in lastStatus_, lastInfo_
 * and lastScan_ until the same query starts again and reach the owner through StatusEnded,
 * InfoEnded or ScanEnded. The callbacks capture this, so this object must outlive any run it
 * started.
 */
#include "operations/query_operations.h"

#include <QDateTime>

#include "core/debug_log.h"
#include "engine/cmd_resp_task.h"
#include "engine/sensor_identity.h"
#include "engine/wifi_modem_task.h"
#include "codecs/query_scripts.h"
#include "model/identity.h"
#include "model/radio_type.h"
#include "operations/banners.h"

namespace {
// The Status progress bar runs past the script for the radio's own steps.
constexpr int kStatusExtraSteps = 18;
}  // namespace

// Only a reference is held, so the task must outlive this object.
TQueryOperations::TQueryOperations(TCmdRespTask& toolTask) : task_(toolTask) {}

void TQueryOperations::ConfigureTask(const TQueryRequest& request) {
    request_ = request;
    // The task is reset before any flag or callback is set, since each Start method sets its own
    // right after this call.
    task_.Reset(true);
    task_.radioTries = request.Settings.RadioTries;
    task_.SetLogin({.login = false});
    // Each step of the task advances the observer's progress bar by one, when the observer asks
    // for it.
    task_.OnStep = [this](const TCmdRespTask*, const std::string&) {
        if (observer_.StepProgress) {
            observer_.StepProgress();
        }
    };
}

void TQueryOperations::ReportStatus(const std::string& text) const {
    if (observer_.Status) {
        observer_.Status(text);
    }
}

int TQueryOperations::FirmwareVersion() const {
    // A sensor reached with no radio task gives 0, which the script builders receive as the
    // firmware version.
    return task_.RadioTask() != nullptr ? task_.RadioTask()->VersionNumber() : 0;
}

TSensorKindInfo TQueryOperations::DecodeIdentity() const {
    // Only a Wi-Fi radio task can report CCX images; any other radio, or none, counts as no CCX
    // support.
    const auto* wifi = dynamic_cast<const TWifiModemTask*>(task_.RadioTask());
    const bool radioSupportsCcx = wifi != nullptr && wifi->Images().hasCcxImages;
    // Only the first 28 characters of the sensor id take part; a shorter id is passed whole.
    return DecodeSensorIdentity(request_.DeviceType, task_.SensorVersion(),
                                task_.SensorId().substr(0, 28), request_.RadioType,
                                radioSupportsCcx);
}

TSensorFacts TQueryOperations::Facts(const TSensorKindInfo& identity) const {
    TSensorFacts facts;
    facts.Identity = identity;
    facts.SensorVersion = task_.SensorVersion();
    facts.SerialNumber = SensorSerialNumber(task_.SensorId(), false);
    // Without a radio task the MAC address and radio version keep their defaults.
    if (const TModemTask* radio = task_.RadioTask()) {
        facts.MacAddress = radio->MacAddress();
        facts.RadioVersion = radio->VersionText();
    }
    return facts;
}

template <typename Outcome>
void TQueryOperations::QueryFailed(const char* operation, Outcome& outcome, const TError& taskError,
                                   const std::function<void(const Outcome&)>& ended) {
    // Facts already filled in the outcome are kept, so a failed query still reports what was
    // identified.
    outcome.Succeeded = false;
    outcome.TaskError = taskError;
    outcome.Error = taskError.Text();
    LogMessage(ErrorBanner(operation, outcome.Error, false));
    if (ended) {
        ended(outcome);
    }
}

// ---- Status ----

void TQueryOperations::StartStatus(const TQueryRequest& request, bool restart) {
    ConfigureTask(request);
    lastStatus_ = {};
    // A Beacon is not asked for its sensor version first and no radio is searched for; other
    // devices search only for a Wi-Fi radio.
    if (request.DeviceType == TDeviceType::Beacon) {
        task_.readSensorVersionFirst = false;
        task_.skipRadioSearch = true;
    } else {
        task_.readSensorVersionFirst = true;
        task_.skipRadioSearch = request.RadioType != rtWifi;
    }
    if (TModemTask* radio = task_.RadioTask()) {
        // The radio reads its version when found, so FirmwareVersion has a number by the time the
        // script is built.
        radio->readVersionOnFind = true;
    }
    task_.OnTaskStart = [this](TCmdRespTask&) { ReportStatus("Retrieving Status..."); };
    // OnReboot is installed only for a restart, so a plain Status reports no reboot.
    if (restart) {
        task_.OnReboot = [this](TCmdRespTask&) { ReportStatus("Rebooting..."); };
    }
    task_.OnBuildScript = [this, restart](TCmdRespTask&) { BuildStatusScriptStep(restart); };
    task_.OnTaskError = [this](TCmdRespTask& task, const std::string&) {
        QueryFailed("Status", lastStatus_, task.Error(), StatusEnded);
    };
    task_.OnTaskFinished = [this](TCmdRespTask&) { StatusFinished(); };
    LogMessage(StartBanner("Status"));
}

void TQueryOperations::BuildStatusScriptStep(bool restart) {
    // Facts are taken when the script is built, since the identity is known by then;
    // StatusFinished uses them for the decoded status and the report record.
    lastStatus_.Facts = Facts(DecodeIdentity());
    TStatusScriptOptions options;
    options.RadioType = request_.RadioType;
    options.FirmwareVersion = FirmwareVersion();
    options.Restart = restart;
    options.ForceSensorCfg = request_.Settings.Codec.ForceSensorCfg;
    TCmdScript script = BuildStatusScript(options);
    // Example: a 12-command script shows 30 steps.
    const int steps = static_cast<int>(script.size()) + kStatusExtraSteps;
    task_.SetScript(std::move(script));
    if (observer_.ShowProgress) {
        observer_.ShowProgress(steps);
    }
}

void TQueryOperations::StatusFinished() {
    TStatusOutcome& outcome = lastStatus_;
    const QDateTime now = QDateTime::currentDateTime();
    // The radio type alone chooses the Wi-Fi or the Digi decoder and the matching report record.
    outcome.Wifi = request_.RadioType == rtWifi;
    if (outcome.Wifi) {
        outcome.WifiLines =
            DecodeWifiStatus(task_.Responses(), FirmwareVersion(),
                             request_.Settings.Codec.ForceSensorCfg, now, outcome.WifiStatus);
        outcome.WifiStatus.DeviceType = request_.DeviceType;
        outcome.WifiStatus.SensorKind = outcome.Facts.Identity;
    } else {
        DecodeDigiStatus(task_.Responses(), now, outcome.DigiStatus);
        outcome.DigiStatus.DeviceType = request_.DeviceType;
        outcome.DigiStatus.SensorKind = outcome.Facts.Identity;
    }
    outcome.Succeeded = true;
    const TReportFacts facts = ReportFactsOf(outcome.Facts);
    // The query counts as succeeded even when the record cannot be written; HistoryError then
    // holds the reason.
    outcome.HistoryError = AppendReportRecord(
        request_.DataFolder, outcome.Wifi
                                 ? WifiStatusRecord(outcome.WifiStatus, facts, ReportTimestamp())
                                 : DigiStatusRecord(outcome.DigiStatus, facts, ReportTimestamp()));
    LogMessage(FinishBanner("Status"));
    if (StatusEnded) {
        StatusEnded(outcome);
    }
}

// ---- Info ----

void TQueryOperations::StartInfo(const TQueryRequest& request) {
    ConfigureTask(request);
    lastInfo_ = {};
    // Unlike Status, Info reads the sensor version first for every device type, Beacon included.
    task_.readSensorVersionFirst = true;
    task_.skipRadioSearch = request.RadioType != rtWifi;
    if (TModemTask* radio = task_.RadioTask()) {
        radio->readVersionOnFind = true;
        // The MAC address is read as well, so Facts and the Info view can show it.
        radio->readMacOnFind = true;
    }
    task_.OnTaskStart = [this](TCmdRespTask&) { ReportStatus("Retrieving Info"); };
    task_.OnBuildScript = [this](TCmdRespTask&) { BuildInfoScriptStep(); };
    task_.OnTaskError = [this](TCmdRespTask& task, const std::string&) {
        QueryFailed("Info", lastInfo_, task.Error(), InfoEnded);
    };
    task_.OnTaskFinished = [this](TCmdRespTask&) { InfoFinished(); };
    LogMessage(StartBanner("Info"));
}

void TQueryOperations::BuildInfoScriptStep() {
    const TSensorKindInfo identity = DecodeIdentity();
    lastInfo_.Facts = Facts(identity);
    if (observer_.IdentityFound) {
        observer_.IdentityFound(identity);
    }
    // Unlike Status, the bar's total is the script's length alone.
    TCmdScript script = BuildInfoScript(identity, request_.RadioType, task_.readSensorVersionFirst);
    const int steps = static_cast<int>(script.size());
    task_.SetScript(std::move(script));
    if (observer_.ShowProgress) {
        observer_.ShowProgress(steps);
    }
}

void TQueryOperations::InfoFinished() {
    TInfoOutcome& outcome = lastInfo_;
    TInfoSources sources;
    sources.DeviceType = request_.DeviceType;
    sources.RadioType = request_.RadioType;
    sources.Identity = outcome.Facts.Identity;
    sources.IdentityPayload = task_.SensorVersion();
    sources.SensorId = task_.SensorId();
    sources.ExtSetupReply = task_.ExtSetupReply();
    sources.MacAddress = outcome.Facts.MacAddress;
    sources.UseDisplayCCX = request_.Settings.Codec.UseDisplayCCX;
    if (const auto* wifi = dynamic_cast<const TWifiModemTask*>(task_.RadioTask())) {
        const TWifiImages& images = wifi->Images();
        // The image list counts as read when the directory has entries or a boot image number of 0
        // or more was found.
        sources.ImageListRead = !images.directory.empty() || images.bootImageNumber >= 0;
        sources.CcxImageVersion = images.ccxImageVersion;
    }
    outcome.View = DecodeSensorInfo(sources, task_.Responses());
    outcome.Succeeded = true;
    const TSensorInfoView& shown = outcome.View;
    outcome.HistoryError = AppendReportRecord(
        request_.DataFolder,
        InfoRecord(shown.Info,
                   {shown.SensorVersion, shown.RadioVersion, shown.MAC, shown.SerialNumber},
                   ReportTimestamp()));
    LogMessage(FinishBanner("Info"));
    if (InfoEnded) {
        InfoEnded(outcome);
    }
}

// ---- Scan ----

void TQueryOperations::StartScan(const TQueryRequest& request) {
    ConfigureTask(request);
    lastScan_ = {};
    // Scan clears OnStep and never calls ShowProgress, so it drives no progress bar.
    task_.OnStep = nullptr;
    task_.readSensorVersionFirst = false;
    // The radio is searched for whatever the radio type, and the sensor version is not read first.
    task_.skipRadioSearch = false;
    task_.OnTaskStart = [this](TCmdRespTask&) { ReportStatus("Retrieving Networks..."); };
    task_.OnReboot = [this](TCmdRespTask&) { ReportStatus("Rebooting..."); };
    task_.OnRebootDone = [this](TCmdRespTask&) { ReportStatus("Retrieving Networks..."); };
    task_.OnBuildScript = [this](TCmdRespTask&) { BuildScanScriptStep(); };
    task_.OnTaskError = [this](TCmdRespTask& task, const std::string&) {
        QueryFailed("Scan", lastScan_, task.Error(), ScanEnded);
    };
    task_.OnTaskFinished = [this](TCmdRespTask&) { ScanFinished(); };
    LogMessage(StartBanner("Scan"));
}

void TQueryOperations::BuildScanScriptStep() {
    const int v = FirmwareVersion();
    // Stored so ScanFinished parses the replies by the same version the script was built for.
    lastScan_.FirmwareVersion = v;
    TCmdScript script = BuildFindNetworksScript(v, request_.Settings.Codec.ForceSensorCfg);
    task_.SetScript(std::move(script));
}

void TQueryOperations::ScanFinished() {
    TScanOutcome& outcome = lastScan_;
    // Unlike Status and Info, Scan takes its Facts only at the end, when the run finishes.
    outcome.Facts = Facts(DecodeIdentity());
    const auto lines = PrepareScanLines(task_.Responses(), outcome.FirmwareVersion);
    // Replies that cannot be prepared end the scan as a failure with kScanParseError; ScanEnded
    // then receives Succeeded false.
    if (!lines) {
        // Failed like a task: the owner shows it as it shows the task's errors.
        QueryFailed("Scan", outcome, OtherError(kScanParseError), ScanEnded);
        return;
    }
    outcome.Lines = *lines;
    ParseScanLines(outcome.FirmwareVersion, outcome.Lines, outcome.Networks);
    outcome.Succeeded = true;
    LogMessage(FinishBanner("Scan"));
    if (ScanEnded) {
        ScanEnded(outcome);
    }
}
