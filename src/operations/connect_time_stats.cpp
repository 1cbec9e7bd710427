/*
 * Keeps the connect-time test's figures. Each cycle is appended to cycles_ with its running
 * number, and only successful cycles update the running average, minimum and maximum of connect
 * plus packet seconds.
 */
#include "operations/connect_time_stats.h"

#include <algorithm>
#include <cstdio>

void TConnectTimeStats::Clear() {
    *this = TConnectTimeStats();
}

const TConnectTimeStats::TCycle& TConnectTimeStats::AddSuccess(double connectSeconds,
                                                               double packetSeconds) {
    ++allCycles_;
    ++successes_;
    const double total = connectSeconds + packetSeconds;
    if (successes_ == 1) {
        average_ = minimum_ = maximum_ = total;
    } else {
        const double n = successes_;
        // Running mean without a stored sum: with an average of 2.0 after two successes and a
        // third total of 5.0, (2 × 2.0) / 3 + 5.0 / 3 gives 3.0.
        average_ = (n - 1) * average_ / n + total / n;
        minimum_ = std::min(minimum_, total);
        maximum_ = std::max(maximum_, total);
    }
    cycles_.push_back({allCycles_, true, connectSeconds, packetSeconds});
    return cycles_.back();
}

const TConnectTimeStats::TCycle& TConnectTimeStats::AddFailure() {
    ++allCycles_;
    cycles_.push_back({allCycles_, false, kFailedBarSeconds, 0});
    return cycles_.back();
}

std::string ConnectTimeLabel(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, " %3.2f", seconds);
    return text;
}
