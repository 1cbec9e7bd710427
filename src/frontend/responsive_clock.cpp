/*
 * Engage records the current global clock and installs this one, and Release puts the old one
 * back. SleepMs sleeps in slices of at most 15 ms and runs queued events between slices.
 */
#include "frontend/responsive_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

TResponsiveClock::~TResponsiveClock() {
    Release();
}

void TResponsiveClock::Engage() {
    if (engaged_) {
        return;
    }
    inner_ = &Clock();
    engaged_ = true;
    lastDeliveryMs_ = inner_->NowMs();
    SetClock(this);
}

void TResponsiveClock::Release() {
    if (!engaged_) {
        return;
    }
    engaged_ = false;
    // If another clock has been installed over this one since, it is left in place.
    if (&Clock() == this) {
        SetClock(inner_);
    }
}

int64_t TResponsiveClock::NowMs() {
    return inner_ != nullptr ? inner_->NowMs() : Clock().NowMs();
}

void TResponsiveClock::SleepMs(int64_t ms) {
    IClock& inner = inner_ != nullptr ? *inner_ : Clock();
    int64_t left = ms;
    // Being a do-while, a wait of 0 or less still sleeps once for that slice and may deliver
    // events.
    do {
        if (engaged_ && !delivering_ && inner.NowMs() - lastDeliveryMs_ >= kEventIntervalMs) {
            DeliverEvents();
        }
        const int64_t slice = std::min(left, kEventIntervalMs);
        inner.SleepMs(slice);
        left -= slice;
    } while (left > 0);
}

void TResponsiveClock::DeliverEvents() {
    delivering_ = true;
    // The serial line is read by the step alone; a click or a request from another process is
    // taken once the step has returned.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    delivering_ = false;
    // Measured after delivery, so the time spent in events counts towards the next interval.
    lastDeliveryMs_ = NowMs();
}
