/*
 * Simulates the CO2 element. Command answers one line at a time through the shared port, and
 * Advance, given the current time, emits streamed readings on their schedule. Readings are a
 * seeded drift plus noise, shifted by the calibration offset and clamped to the clip held in
 * registers 23 and 24. Replies and HostActivity both hold readings back until the line is quiet.
 */
#include "sim/co2_element.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "sim/sim_text.h"

namespace {

constexpr int kReplyLatencyMs = 20;
constexpr int kQuietMs = 150;  // line quiet time before a reading goes out
// The gas drifts this far either side of the scenario's level over this many readings.
constexpr double kDriftPpm = 25.0;
// Counted in readings, not milliseconds: RawReading divides the reading index by it.
constexpr double kDriftPeriod = 4.0 * 3600.0;
// Measuring noise of the filtered and the unfiltered value, ppm either side.
constexpr int kFilteredNoise = 3;
constexpr int kUnfilteredNoise = 8;

// A repeatable pseudo-random number for (seed, k, stream), uniform in [-spread, spread].
int Noise(uint32_t seed, int64_t k, int stream, int spread) {
    // Seed, reading index and stream are packed into one 64-bit word and then mixed by fixed
    // constants. Stream 0 feeds filtered noise, 1 unfiltered noise, and 3 the drift phase.
    uint64_t z = (static_cast<uint64_t>(seed) << 32) ^ static_cast<uint64_t>(k) ^
                 (static_cast<uint64_t>(stream) << 60);
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The remainder lies in 0..2*spread and the subtraction centres it, so spread 3 gives -3..3.
    return static_cast<int>(z % static_cast<uint64_t>(2 * spread + 1)) - spread;
}

bool ToInt(const std::string& text, int& value) {
    try {
        size_t used = 0;
        value = std::stoi(text, &used);
        // Trailing text rejects the word, so "12x" fails. stoi's exceptions for no digits or
        // overflow are caught as a failure.
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool IsDecimal(const std::string& text) {
    try {
        size_t used = 0;
        (void)std::stod(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

TCo2Element::TCo2Element(const TScenario& scenario, ISimPort& port)
    : port_(port),
      ppm_(scenario.co2Ppm),
      seed_(scenario.seed),
      driftPhase_((Noise(scenario.seed, -1, 3, 1000) + 1000) / 2000.0 * 2.0 * std::numbers::pi),
      readingPeriodMs_(scenario.co2ReadingPeriodMs) {
    // Range and clip as the scenario says, assumed background and outside level 450 ppm.
    registers_[21] = registers_[23] = (scenario.co2RangePpm >> 8) & 0xFF;
    // The range is split into a high and a low byte: a range of 2000 puts 7 in registers 21 and 23
    // and 208 in 22 and 24.
    registers_[22] = registers_[24] = scenario.co2RangePpm & 0xFF;
    // 450 ppm is stored as 1 and 194 in parameters 8/9 and 10/11; the G command reads 10 and 11
    // back as its target.
    parameters_[8] = parameters_[10] = 450 / 256;
    parameters_[9] = parameters_[11] = 450 % 256;
}

std::string TCo2Element::ValueReply(char letter, int value) const {
    char text[32];
    std::snprintf(text, sizeof text, " %c %05d\r\n", letter, value);
    return text;
}

std::string TCo2Element::RegisterReply(char letter, int number, int value) const {
    char text[32];
    std::snprintf(text, sizeof text, " %c %05d %05d\r\n", letter, number, value);
    return text;
}

int TCo2Element::RawReading(int64_t k) const {
    const double phase =
        2.0 * std::numbers::pi * static_cast<double>(k) / kDriftPeriod + driftPhase_;
    // Subtracting the sine at the start phase makes the drift zero at reading 0, so the first
    // reading is the scenario level plus noise.
    const double drift = kDriftPpm * (std::sin(phase) - std::sin(driftPhase_));
    return static_cast<int>(std::lround(ppm_ + drift)) + Noise(seed_, k, 0, kFilteredNoise);
}

int TCo2Element::ClipValue() const {
    const int clip = registers_[23] * 256 + registers_[24];
    // A clip of 0 is treated as 99999, the most a five-digit reply can hold.
    return clip > 0 ? clip : 99999;
}

int TCo2Element::Reading(int64_t k) const {
    return std::clamp(RawReading(k) + offset_, 0, ClipValue());
}

void TCo2Element::Calibrate(const std::string& command, int target) {
    const int before = Reading(readingCount_);
    // Set against the raw reading at the current index, so Reading(readingCount_) now equals
    // target unless the clamp cuts it.
    offset_ = target - RawReading(readingCount_);
    lastCalibration_ = command;
    calibration_ = QJsonObject{{"command", QString::fromStdString(command)},
                               {"atReading", static_cast<qint64>(readingCount_)},
                               {"readingBefore", before},
                               {"target", target},
                               {"offset", offset_}};
}

void TCo2Element::Reply(const std::string& text, int64_t atMs) {
    lastReplyMs_ = atMs + kReplyLatencyMs;
    port_.Emit(TSimSource::Element, TSimOutputKind::Reply, text, lastReplyMs_);
}

void TCo2Element::Command(const std::string& line, int64_t atMs) {
    const std::vector<std::string> w = SplitWords(line);
    if (w.empty()) {
        return;
    }
    const std::string& cmd = w[0];
    int a = 0;
    int b = 0;
    const bool hasA = w.size() > 1 && ToInt(w[1], a);
    const bool hasB = w.size() > 2 && ToInt(w[2], b);
    auto validIndex = [](int n) { return n >= 0 && n < 32; };

    if (cmd == "K" && hasA && (a == 0 || a == 1)) {
        streaming_ = a == 1;
        nextReadingMs_ = atMs + readingPeriodMs_;
        Reply(ValueReply('K', a), atMs);
    } else if (cmd == "R" && hasA && validIndex(a)) {
        Reply(RegisterReply('R', a, registers_[a]), atMs);
    } else if (cmd == "W" && hasB && w.size() > 3 && ToInt(w[3], a) && validIndex(a)) {
        // Kept as one byte, so writing 300 stores 44.
        registers_[a] = b & 0xFF;
        Reply(ValueReply('W', registers_[a]), atMs);
    } else if (cmd == "p" && hasA && validIndex(a)) {
        Reply(RegisterReply('p', a, parameters_[a]), atMs);
    } else if (cmd == "P" && hasA && hasB && validIndex(a)) {
        parameters_[a] = b & 0xFF;
        Reply(RegisterReply('P', a, parameters_[a]), atMs);
    } else if (cmd == "@" && w.size() == 1) {
        Reply(autoCal_ ? " @ " + autoCalStartup_ + " " + autoCalFrequency_ + "\r\n"
                       : std::string(" @ 0\r\n"),
              atMs);
    } else if (cmd == "@" && w.size() == 2 && w[1] == "0") {
        autoCal_ = false;
        Reply(" @ 0\r\n", atMs);
    } else if (cmd == "@" && w.size() == 3 && IsDecimal(w[1]) && IsDecimal(w[2])) {
        autoCal_ = true;
        autoCalStartup_ = w[1];
        autoCalFrequency_ = w[2];
        Reply(" @ " + w[1] + " " + w[2] + "\r\n", atMs);
    } else if (cmd == "a" && w.size() == 1) {
        Reply(ValueReply('a', filter_), atMs);
    } else if (cmd == "A" && hasA && a >= 1 && a <= 64) {
        filter_ = a;
        Reply(ValueReply('A', filter_), atMs);
    } else if (cmd == "s" && w.size() == 1) {
        Reply(ValueReply('s', altitude_), atMs);
    } else if (cmd == "S" && hasA) {
        altitude_ = a;
        Reply(ValueReply('S', altitude_), atMs);
    } else if (cmd == "G" && w.size() == 1) {
        // G calibrates to the outside level in parameters 10 and 11, which is 450 ppm unless P
        // changed them.
        const int level = parameters_[10] * 256 + parameters_[11];
        Calibrate("G " + std::to_string(level), level);
        Reply(ValueReply('G', level), atMs);
    } else if (cmd == "U" && w.size() == 1) {
        Calibrate("U", 0);
        Reply(ValueReply('U', 0), atMs);
    } else if (cmd == "X" && hasA && a >= 0) {
        Calibrate("X " + std::to_string(a), a);
        Reply(ValueReply('X', a), atMs);
    } else if (cmd == "Y" && w.size() == 1) {
        Reply(" Y,1.05.16\r\n", atMs);
    } else {
        Reply(" ?\r\n", atMs);
    }
}

void TCo2Element::Advance(int64_t nowMs) {
    if (!streaming_) {
        return;
    }
    // After a long pause only the last few readings are still worth sending.
    if (nowMs - nextReadingMs_ > 20 * readingPeriodMs_) {
        // With a 1000 ms period, a gap over 20 s moves the schedule to nowMs minus 5000, so at
        // most six readings go out, at nowMs-5000 through nowMs.
        nextReadingMs_ = nowMs - 5 * readingPeriodMs_;
    }
    while (nextReadingMs_ <= nowMs) {
        // A reading never interleaves with an exchange in progress.
        const int64_t quiet = std::max(lastReplyMs_ + 50, quietFromMs_);
        // A reading waits until 50 ms after the last reply and until the host's quiet time has
        // passed. A due time earlier than that is moved to the quiet point and tried again, which
        // ends the loop when that point lies beyond nowMs.
        if (nextReadingMs_ < quiet) {
            nextReadingMs_ = quiet;
            continue;
        }
        const int filtered = Reading(readingCount_);
        const int unfiltered =
            std::clamp(filtered + Noise(seed_, readingCount_, 1, kUnfilteredNoise), 0, ClipValue());
        char text[32];
        std::snprintf(text, sizeof text, " Z %05d z %05d\r\n", filtered, unfiltered);
        port_.Emit(TSimSource::Element, TSimOutputKind::Unsolicited, text, nextReadingMs_);
        // The index grows only per emitted reading, so the drift and noise follow readings sent,
        // not elapsed time.
        ++readingCount_;
        nextReadingMs_ += readingPeriodMs_;
    }
}

void TCo2Element::HostActivity(int64_t atMs) {
    quietFromMs_ = std::max(quietFromMs_, atMs + kQuietMs);
}

QJsonObject TCo2Element::State() const {
    QJsonArray registers;
    for (int n = 21; n <= 24; ++n) {
        registers.append(registers_[n]);
    }
    QJsonArray parameters;
    for (int n = 8; n <= 11; ++n) {
        parameters.append(parameters_[n]);
    }
    return QJsonObject{
        {"registers21to24", registers},
        {"parameters8to11", parameters},
        {"autoCalibration", autoCal_},
        {"autoCalStartup", QString::fromStdString(autoCalStartup_)},
        {"autoCalFrequency", QString::fromStdString(autoCalFrequency_)},
        {"signalFilter", filter_},
        {"altitude", altitude_},
        {"streaming", streaming_},
        {"ppm", Reading(readingCount_)},
        {"readingCount", static_cast<qint64>(readingCount_)},
        {"lastCalibration", QString::fromStdString(lastCalibration_)},
        {"calibration", calibration_},
    };
}
