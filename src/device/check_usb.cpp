/*
 * Tick only polls the medium's receive count; Rearm sets a deadline.
 */
#include "device/check_usb.h"

#include "core/clock.h"

void TCheckUSB::Rearm() {
    rearmTimeMs_ = Clock().NowMs() + kRearmMs;
}

void TCheckUSB::Tick() {
    medium_.RxCount();
}
