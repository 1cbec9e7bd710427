#pragma once

#include <cstdint>

// Every tick, deadline and wait of the programs goes through one clock, so that the
// engine and the virtual sensor can run in virtual time under test.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds of a monotonic tick (its origin is arbitrary).
    virtual int64_t NowMs() = 0;
    // Blocks the calling thread for the given time (virtual clocks advance instead).
    virtual void SleepMs(int64_t ms) = 0;
};

// The machine's monotonic clock.
class RealClock final : public IClock {
public:
    int64_t NowMs() override;
    void SleepMs(int64_t ms) override;
};

// A clock that only moves when asked: a wait advances it at once.
class VirtualClock final : public IClock {
public:
    explicit VirtualClock(int64_t startMs = 0) : now_(startMs) {}
    int64_t NowMs() override { return now_; }
    void SleepMs(int64_t ms) override { Advance(ms); }
    void Advance(int64_t ms) {
        if (ms > 0) {
            now_ += ms;
        }
    }

private:
    int64_t now_;
};

// The process-wide clock: the real clock unless a test installs another.
IClock& Clock();
// Installs a clock (nullptr restores the real clock). The caller keeps ownership.
void SetClock(IClock* clock);

// Installs a clock for the life of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(IClock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};
