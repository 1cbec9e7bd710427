#include "operations/cable_search.h"

#include "device/find_usb_task.h"
#include "device/media_usb.h"

namespace {
// Each detection step tries one device kind; two rounds over the kinds find any cable.
constexpr int kDetectionSteps = 8;
}  // namespace

TCableSearch FindCable(TMediaUSB& media, int baud) {
    TFindUSBTask find(media);
    find.SetBaudRate(baud);
    for (int step = 0; step < kDetectionSteps && !find.Found(); ++step) {
        bool done = false;
        find.Step(done);
    }
    return {find.Found(), find.DeviceKind(), find.OpenFailure()};
}
