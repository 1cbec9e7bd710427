#include "core/stop_signals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores without a lock");

struct sigaction previousInterrupt;
struct sigaction previousTerminate;

extern "C" void RecordStopSignal(int signalNumber) {
    // The first signal counts; a second one while the work winds down changes nothing.
    int none = 0;
    requested.compare_exchange_strong(none, signalNumber);
}

}  // namespace

TStopSignals::TStopSignals() {
    requested.store(0);
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits start again: the loops look at the request between their steps.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

TStopSignals::~TStopSignals() {
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
    requested.store(0);
}

int StopSignal() {
    return requested.load();
}

void RequestStop(int signalNumber) {
    RecordStopSignal(signalNumber);
}

int StopExitStatus(int signalNumber) {
    return 128 + signalNumber;
}
