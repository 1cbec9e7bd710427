#include "operations/cable_search.h"

#include "core/clock.h"
#include "device/find_usb_task.h"
#include "device/media_usb.h"

namespace {
// Each detection step tries one device kind; two rounds over the kinds find any cable.
constexpr int kDetectionSteps = 8;
// A cable whose open failed may be free in a moment (two programs started together): the
// search waits for its retries this long before it gives up.
constexpr int64_t kRetryWaitMs = 3 * TFindUSBTask::kOpenRetryMs;
}  // namespace

TCableSearch FindCable(TMediaUSB& media, int baud) {
    TFindUSBTask find(media);
    find.SetBaudRate(baud);
    const int64_t giveUpAtMs = Clock().NowMs() + kRetryWaitMs;
    for (int step = 1; !find.Found(); ++step) {
        bool done = false;
        find.Step(done);
        // A search that rests has seen nothing it could try.
        const bool retrying = find.RetryPending() && Clock().NowMs() < giveUpAtMs;
        if (done || (step >= kDetectionSteps && !retrying)) {
            break;
        }
    }
    return {find.Found(), find.DeviceKind(), find.OpenFailure()};
}
