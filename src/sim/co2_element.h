#pragma once

#include <QJsonObject>
#include <array>
#include <cstdint>
#include <string>

#include "sim/sim_port.h"

// The CO2 measuring element behind the board's pass-through: a short command language of
// single letters and decimal numbers, one line each, answered with fixed-width reply lines;
// in streaming mode ("K 1") a reading line every second. The gas it measures drifts slowly
// around the scenario's level with a little noise, the same series for the same seed; a
// calibration shifts the output so that the next reading is the calibration's target.
class TCo2Element {
  public:
    TCo2Element(const TScenario& scenario, ISimPort& port);

    // One line from the pass-through, without its line end.
    void Command(const std::string& line, int64_t atMs);
    void Advance(int64_t nowMs);
    // Host bytes crossed the line: readings wait until it has been quiet for a moment, so
    // that they never slip between a command and its reply.
    void HostActivity(int64_t atMs);
    QJsonObject State() const;

  private:
    void Reply(const std::string& text, int64_t atMs);
    std::string ValueReply(char letter, int value) const;
    std::string RegisterReply(char letter, int number, int value) const;
    // The k-th reading before calibration, and as the element reports it.
    int RawReading(int64_t k) const;
    int Reading(int64_t k) const;
    int ClipValue() const;
    // The output is shifted so that the next reading becomes target.
    void Calibrate(const std::string& command, int target);

    ISimPort& port_;
    std::array<int, 32> registers_{};
    std::array<int, 32> parameters_{};
    bool autoCal_ = true;
    std::string autoCalStartup_ = "1.0";
    std::string autoCalFrequency_ = "7.0";
    int filter_ = 32;
    int altitude_ = 8192;
    int ppm_;  // the level the gas around the element drifts about
    uint32_t seed_;
    double driftPhase_;
    int offset_ = 0;  // calibration correction
    bool streaming_ = false;
    int readingPeriodMs_;
    int64_t nextReadingMs_ = 0;
    int64_t lastReplyMs_ = -1000;
    int64_t quietFromMs_ = 0;
    int64_t readingCount_ = 0;
    std::string lastCalibration_;
    QJsonObject calibration_;  // the last calibration's step
};
