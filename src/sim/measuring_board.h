#pragma once

#include <QJsonObject>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sim/co2_element.h"
#include "sim/sim_port.h"

// The sensor's measuring board: answers "%%" frames whose check digits are right (a frame
// with a wrong check gets no answer), keeps its settings in non-volatile memory (every write
// is saved at once), guards writes with the login password, and opens the pass-through to
// the CO2 element with "%%AE" ("%%D0" closes it again).
class TMeasuringBoard {
  public:
    TMeasuringBoard(const TScenario& scenario, ISimPort& port, TCo2Element* element);

    // Everything the host sends; the board reads the lines that carry a frame.
    void Receive(const std::string& bytes, int64_t atMs);
    // The cable was closed: a login session ends.
    void EndSession();
    bool PassThroughOpen() const { return passThrough_; }
    QJsonObject State() const;

  private:
    struct TAnswer {
        std::string data;
        int latencyMs = 12;
    };
    void Line(const std::string& line, int64_t atMs);
    std::optional<TAnswer> Execute(const std::string& code, const std::string& args);
    std::optional<TAnswer> Write(const std::string& readCode, const std::string& args);
    std::string StatusPayload() const;
    bool Protected() const { return !password_.empty() && !loggedIn_; }

    ISimPort& port_;
    TCo2Element* element_;
    std::string identity_;
    std::string boardId_;
    std::map<std::string, std::string> blocks_;
    std::map<int, std::string> memory_;
    int reportsSent_;
    int batteryCapacity_;
    int transmitPeriod_;
    int connectByte_;
    std::string password_;
    bool loggedIn_ = false;
    bool passThrough_ = false;
    int logEntries_ = 412;
    int proximityCalibrations_ = 0;
    int rtdCalibrations_[2] = {0, 0};
    std::string line_;
};
