/*
 * Converts between Qt date-times and fractional local days counted from 1899-12-30, and splits a
 * span of days into days, hours, minutes and seconds. Noon on 1899-12-31 becomes 1.5.
 */
#include "element/element_time.h"

#include <algorithm>
#include <cmath>

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

TElementDateTime ToElementDateTime(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    const double day = static_cast<double>(kDayZero.daysTo(local.date()));
    // Converts to local time first, so the whole part is the local date and the fraction is the
    // local time of day.
    return day + local.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime FromElementDateTime(TElementDateTime when) {
    const double day = std::floor(when);
    // floor keeps the fraction non-negative: -0.25 gives day -1 and 18:00. The fraction is rounded
    // to the nearest millisecond.
    const auto ms = static_cast<int>(std::llround((when - day) * kMsPerDay));
    return QDateTime(kDayZero.addDays(static_cast<qint64>(day)), QTime(0, 0)).addMSecs(ms);
}

TElementDateTime ElementNow() {
    return ToElementDateTime(QDateTime::currentDateTime());
}

TElapsedTime SplitElapsed(double days) {
    // Negative spans count as zero. 1.5 days gives 1 day, 12 hours, 0 minutes and 0 seconds.
    const int64_t ms = std::llround(std::max(0.0, days) * kMsPerDay);
    const int64_t seconds = ms / 1000;
    TElapsedTime elapsed;
    elapsed.Days = seconds / 86400;
    elapsed.Hours = static_cast<int>(seconds / 3600 % 24);
    elapsed.Minutes = static_cast<int>(seconds / 60 % 60);
    elapsed.Seconds = static_cast<int>(seconds % 60);
    return elapsed;
}
