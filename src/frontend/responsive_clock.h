#pragma once

#include <cstdint>

#include "core/clock.h"

// Stands in for the process clock while the window talks to the sensor. A step of a command
// task may wait for seconds (attempts times time-outs); during every wait the event loop runs
// at least every kEventIntervalMs of clock time, so the window repaints and its timers fire,
// while user input and socket traffic wait until the step has returned. Time itself is the
// clock it replaced, so tests stay in virtual time.
class TResponsiveClock final : public IClock {
  public:
    TResponsiveClock() = default;
    ~TResponsiveClock() override;
    TResponsiveClock(const TResponsiveClock&) = delete;
    TResponsiveClock& operator=(const TResponsiveClock&) = delete;

    // Installs this clock over the current one.
    void Engage();
    // Puts the replaced clock back. Code that still holds this clock keeps working: its waits
    // then only wait.
    void Release();
    bool Engaged() const { return engaged_; }

    int64_t NowMs() override;
    void SleepMs(int64_t ms) override;

    static constexpr int64_t kEventIntervalMs = 15;

  private:
    void DeliverEvents();

    IClock* inner_ = nullptr;
    bool engaged_ = false;
    // Events are delivered from one wait at a time, never from a wait inside them.
    bool delivering_ = false;
    int64_t lastDeliveryMs_ = 0;
};
