#pragma once

#include <functional>
#include <string>
#include <vector>

#include "codecs/info_decoders.h"
#include "codecs/network_scan.h"
#include "codecs/status_decoders.h"
#include "model/device_type.h"
#include "operations/operation_settings.h"
#include "operations/sensor_operations.h"

class TCmdRespTask;

// The read-only queries on the tool task: Status (with or without a restart of the Wi-Fi
// radio), Info and the Wi-Fi network scan. Like TSensorOperations they configure the task,
// build the script, decode the replies, write the banners and report an outcome; the owner
// drives the task (its pump, or RunTaskToEnd) and shows the outcome.

struct TQueryRequest {
    TDeviceType DeviceType = TDeviceType::UsbProgrammer;
    int RadioType = 0;
    TOperationSettings Settings;
    // Where the parameter report goes; none without a folder.
    std::string DataFolder;
};

struct TQueryOutcome {
    bool Succeeded = false;
    // The task's error (shown through ExplainTaskError) or the operation's own text.
    std::string Error;
    // The task's error, whole, when the task failed.
    TError TaskError;
    TSensorFacts Facts;
    // Not empty when the parameter report misses the query's record; the query's result
    // stands all the same.
    std::string HistoryError;
};

struct TStatusOutcome : TQueryOutcome {
    bool Wifi = false;  // WifiStatus holds the result, else DigiStatus
    TWifiStatusInfo WifiStatus;
    TWifiStatusLines WifiLines;
    TDigiStatusInfo DigiStatus;
};

struct TInfoOutcome : TQueryOutcome {
    TSensorInfoView View;
};

struct TScanOutcome : TQueryOutcome {
    int FirmwareVersion = 0;
    std::vector<std::string> Lines;  // as ShowNetworksDialog takes them
    TNetworkList Networks;           // every row parsed, in the radio's order
};

class TQueryOperations {
  public:
    explicit TQueryOperations(TCmdRespTask& toolTask);

    void SetObserver(TOperationObserver observer) { observer_ = std::move(observer); }
    std::function<void(const TStatusOutcome&)> StatusEnded;
    std::function<void(const TInfoOutcome&)> InfoEnded;
    std::function<void(const TScanOutcome&)> ScanEnded;

    // restart: the Wi-Fi radio reboots before it is asked.
    void StartStatus(const TQueryRequest& request, bool restart);
    void StartInfo(const TQueryRequest& request);
    void StartScan(const TQueryRequest& request);

    const TStatusOutcome& LastStatus() const { return lastStatus_; }
    const TInfoOutcome& LastInfo() const { return lastInfo_; }
    const TScanOutcome& LastScan() const { return lastScan_; }

  private:
    void ConfigureTask(const TQueryRequest& request);
    void ReportStatus(const std::string& text) const;
    int FirmwareVersion() const;
    TSensorKindInfo DecodeIdentity() const;
    TSensorFacts Facts(const TSensorKindInfo& identity) const;

    void BuildStatusScriptStep(bool restart);
    void StatusFinished();
    void BuildInfoScriptStep();
    void InfoFinished();
    void BuildScanScriptStep();
    void ScanFinished();
    // Ends a query with its error banner and outcome.
    template <typename Outcome>
    void QueryFailed(const char* operation, Outcome& outcome, const TError& taskError,
                     const std::function<void(const Outcome&)>& ended);

    TCmdRespTask& task_;
    TOperationObserver observer_;
    TQueryRequest request_;
    TStatusOutcome lastStatus_;
    TInfoOutcome lastInfo_;
    TScanOutcome lastScan_;
};
