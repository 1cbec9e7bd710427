#pragma once

#include <cstdint>

#include "device/media.h"

// Notices an unplugged device while it is open and idle: each tick asks the medium for its
// receive count, and a failure there raises the medium's OnError (the device-lost path).
class TCheckUSB {
  public:
    static constexpr int kTickIntervalMs = 1000;

    // The medium must outlive the checker.
    explicit TCheckUSB(TMedia& medium) : medium_(medium) {}

    void Rearm();
    // The presence poll; the timer's handler.
    void Tick();

    int64_t RearmTimeMs() const { return rearmTimeMs_; }

  private:
    static constexpr int64_t kRearmMs = 5000;

    TMedia& medium_;
    int64_t rearmTimeMs_ = 0;
};
