#pragma once

#include <QJsonObject>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/sim_port.h"
#include "sim/wifi_firmware.h"
#include "sim/wifi_network.h"
#include "sim/wifi_settings.h"

// The Wi-Fi radio module in text command mode: "$$$" after a quiet line enters it, every
// command is echoed and answered with name=value lines and the prompt "<version> ", "set"
// changes the working configuration, "save" keeps it across "reboot". With its transmitter
// off ("set uart tx 0") it still listens but the host hears the board instead.
class TWifiRadio {
  public:
    TWifiRadio(const TScenario& scenario, ISimPort& port, int64_t nowMs);

    // Bytes from the host that reached the radio at its own line rate.
    void Receive(const std::string& bytes, int64_t atMs);
    void Advance(int64_t nowMs);
    // A break puts the radio to sleep.
    void Break();

    bool TransmitterOn() const { return txOn_; }
    uint32_t Baud() const { return baud_; }
    QJsonObject State(int64_t nowMs) const;

  private:
    enum class TMode { Data, Command, Asleep };
    struct TFile {
        int number;
        std::string name;
        int sectors;
    };
    struct TReply {
        TReply(std::string text = {}, bool withPrompt = true, int latency = 8)
            : body(std::move(text)), prompt(withPrompt), latencyMs(latency) {}
        std::string body;
        bool prompt = true;
        int latencyMs = 8;
        std::string later;  // printed laterMs after the reply (scan results)
        int laterMs = 0;
    };

    void DataBytes(const std::string& bytes, int64_t atMs);
    void CommandLine(const std::string& line, int64_t atMs);
    TReply Execute(const std::string& line, int64_t atMs);
    TReply Set(const std::string& line);
    TReply Ping(const std::vector<std::string>& words, int64_t atMs);
    void Reboot(int64_t atMs);
    void StartJoin(int64_t atMs);
    // The destination host's address or name as configured.
    std::string Destination() const;

    // Reply texts (wifi_reports.cpp).
    std::string Get(const std::string& group, int64_t atMs) const;
    std::string GetIp(int64_t atMs) const;
    std::string GetWlan() const;
    std::string ShowNet(int64_t atMs) const;
    std::string ScanResults() const;
    std::string Directory() const;
    std::string VersionLine() const;

    const TScenario& scenario_;
    ISimPort& port_;
    TWifiFirmware firmware_;
    TWifiValues saved_;
    TWifiValues working_;
    TWifiNetwork network_;
    std::vector<TFile> files_;
    int bootImage_ = -1;
    TMode mode_ = TMode::Data;
    bool txOn_ = true;
    uint32_t baud_;
    int64_t bootUntilMs_ = 0;
    int64_t lastRxMs_ = -100000;
    int64_t lastActivityMs_ = 0;
    int64_t busyUntilMs_ = 0;
    int dollars_ = 0;
    std::string line_;
    std::string data_;
};
