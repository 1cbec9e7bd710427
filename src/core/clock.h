#pragma once

#include <cstdint>
#include <memory>

// Every tick, deadline and wait of the programs goes through one clock, so that the
// engine and the virtual sensor can run in virtual time under test.
class IClock {
  public:
    virtual ~IClock() = default;
    // Milliseconds of a monotonic tick (its origin is arbitrary).
    virtual int64_t NowMs() = 0;
    // Blocks the calling thread for the given time (virtual clocks advance instead).
    virtual void SleepMs(int64_t ms) = 0;
    // The clock for a worker thread that runs beside this one. Null: this clock serves every
    // thread as it is (the real clock).
    virtual std::unique_ptr<IClock> ForWorkerThread() { return nullptr; }
    // A worker's clock from ForWorkerThread after its thread ended.
    virtual void WorkerEnded(IClock& /*worker*/) {}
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
    // A worker's own virtual time, starting now: its waits advance it alone, so that each
    // worker's run stays as repeatable as a single-threaded one.
    std::unique_ptr<IClock> ForWorkerThread() override {
        return std::make_unique<VirtualClock>(now_);
    }
    // Time never runs back: what comes after the workers starts where the latest ended.
    void WorkerEnded(IClock& worker) override {
        if (worker.NowMs() > now_) {
            now_ = worker.NowMs();
        }
    }

  private:
    int64_t now_;
};

// The calling thread's clock: its own when one is installed for it, else the process-wide
// clock (the real clock unless a test installs another).
IClock& Clock();
// Installs a clock (nullptr restores the real clock). The caller keeps ownership.
void SetClock(IClock* clock);
// Installs a clock for the calling thread only (nullptr: the process-wide one again).
void SetThreadClock(IClock* clock);

// Installs a clock for the life of a scope (tests).
class ScopedClock {
  public:
    explicit ScopedClock(IClock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// Installs a clock for the calling thread for the life of a scope (a batch worker).
class ScopedThreadClock {
  public:
    explicit ScopedThreadClock(IClock* clock) { SetThreadClock(clock); }
    ~ScopedThreadClock() { SetThreadClock(nullptr); }
    ScopedThreadClock(const ScopedThreadClock&) = delete;
    ScopedThreadClock& operator=(const ScopedThreadClock&) = delete;
};
