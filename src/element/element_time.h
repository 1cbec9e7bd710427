#pragma once

#include <QDateTime>
#include <cstdint>

#include "element/element_records.h"

// Conversions between the element records' date-times (local days since 1899-12-30) and Qt's.

TElementDateTime ToElementDateTime(const QDateTime& when);
QDateTime FromElementDateTime(TElementDateTime when);
// The local date and time now.
TElementDateTime ElementNow();

// A span of days taken apart as a clock shows it: whole days, then the time of day, to the
// millisecond rounded and the second truncated.
struct TElapsedTime {
    int64_t Days = 0;
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
};
TElapsedTime SplitElapsed(double days);
