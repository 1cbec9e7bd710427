/*
 * Decides which clock every caller gets through Clock(). A clock installed for the calling thread
 * wins over the process-wide one, which falls back to a static RealClock.
 */
#include "core/clock.h"

#include <chrono>
#include <thread>

int64_t RealClock::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::SleepMs(int64_t ms) {
    // Zero or negative waits return at once without sleeping.
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

namespace {
RealClock realClock;
IClock* currentClock = &realClock;
thread_local IClock* threadClock = nullptr;
}  // namespace

IClock& Clock() {
    return threadClock != nullptr ? *threadClock : *currentClock;
}

void SetThreadClock(IClock* clock) {
    threadClock = clock;
}

void SetClock(IClock* clock) {
    currentClock = clock != nullptr ? clock : &realClock;
}
