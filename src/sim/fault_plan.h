#pragma once

// The faults a scenario can give the virtual sensor (TSimFaultKind, per target board, radio,
// element or any): a wrong check on board replies, a dropped, truncated, late or noise-led
// reply, a stray byte anywhere in an echo or a reply, a garbled radio echo, a radio that ignores
// "$$$", a network that never associates or gives no address, and a cable pulled when a host line
// arrives. Each fires by probability, after a number of eligible events, a limited number of times.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sim/scenario.h"

// The scenario's faults with their counters and the seeded generator: the same scenario and
// the same host traffic give the same faults at the same places.
class TFaultPlan {
  public:
    TFaultPlan(uint32_t seed, std::vector<TSimFault> faults);

    // Counts an eligible event of the target and tells whether a fault of the kind hits it.
    bool Strikes(TSimFaultKind kind, TSimFaultTarget target);
    // The delay of the first slow-reply fault (for the target), 0 without one.
    int SlowDelayMs(TSimFaultTarget target) const;
    // n bytes of line noise.
    std::string Noise(size_t n);
    // The message with one noise byte put in: at its start, at any place in it, or just
    // before one of its carriage returns, a third of the time each.
    std::string WithStrayByte(const std::string& message);
    // What happened so far, one text per fault that struck ("bad-crc board").
    const std::vector<std::string>& History() const { return history_; }

  private:
    struct TActive {
        TSimFault fault;
        int seen = 0;
        int fired = 0;
    };
    double NextUnit();

    std::vector<TActive> faults_;
    std::mt19937 rng_;
    std::vector<std::string> history_;
};
