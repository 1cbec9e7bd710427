#pragma once

#include <QJsonObject>
#include <cstdint>
#include <map>
#include <string>

#include "sim/sim_port.h"

// A Digi modem (900 MHz XSC or ZigBee) in AT command mode: "+++" framed by the guard time
// enters it ("OK"), "AT" + register reads or writes a register, "ATWR" saves, "ATCN" (or the
// command-mode time-out) leaves it. It does not share the line with the board.
class TDigiModem {
  public:
    TDigiModem(const TScenario& scenario, ISimPort& port);

    void Receive(const std::string& bytes, int64_t atMs);
    void Advance(int64_t nowMs);
    QJsonObject State() const;

  private:
    void Command(const std::string& line, int64_t atMs);

    ISimPort& port_;
    bool zigbee_;
    std::map<std::string, std::string> working_;
    std::map<std::string, std::string> saved_;
    bool commandMode_ = false;
    int64_t lastRxMs_ = -100000;
    int64_t lastCommandMs_ = 0;
    int64_t plusAtMs_ = -1;  // when "+++" ended, while its trailing guard time runs
    int plusCount_ = 0;
    std::string line_;
};
