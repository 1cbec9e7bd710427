/*
 * Turns the element's streamed text into readings and their statistics. Tick adds what arrived to
 * the line buffer, takes each complete reading line and passes it to ProcessReading.
 * ProcessReading updates the current, maximum, minimum and mean values, adds a chart point and a
 * list line, and notes in change_ what moved. Tick then merges those notes for the whole tick.
 * Reset keeps the count of silent ticks; Start keeps the statistics.
 */
#include "element/readings_collection.h"

#include <cmath>
#include <cstdio>

#include "element/element_replies.h"
#include "element/element_time.h"
#include "engine/sensor_identity.h"

namespace {
// The count of readings, not the elapsed time, picks the list's time form: below this count only
// minutes and seconds are shown.
constexpr int32_t kMinuteListReadings = 3600;
constexpr int32_t kHourListReadings = 86400;
// Added to a new maximum before rounding to hundreds, so the chart's top stays above the highest
// reading.
constexpr double kChartHeadroom = 100.0;
}  // namespace

// For example 2.5 gives 2 and 3.5 gives 4.
int32_t RoundReading(double value) {
    // The default rounding mode takes halves to even.
    return static_cast<int32_t>(std::nearbyint(value));
}

std::string ReadingListTime(int32_t count, double elapsedDays) {
    const TElapsedTime t = SplitElapsed(elapsedDays);
    char text[48];
    if (count < kMinuteListReadings) {
        std::snprintf(text, sizeof text, "%02d:%02d", t.Minutes, t.Seconds);
    } else if (count < kHourListReadings) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.Hours, t.Minutes, t.Seconds);
    } else {
        std::snprintf(text, sizeof text, "%lld %02d:%02d:%02d", static_cast<long long>(t.Days),
                      t.Hours, t.Minutes, t.Seconds);
    }
    return text;
}

// The line buffer, the identification and the silent-tick count are left alone, so text already
// received is still read after a clear. minimum_ goes back to the largest int32_t, so the first
// reading always sets it.
void TReadingsCollection::Reset(TElementDateTime now) {
    count_ = 0;
    maximum_ = 0;
    minimum_ = kNoMinimum;
    average_ = 0.0;
    currentFiltered_ = 0.0;
    currentUnfiltered_ = 0.0;
    chartMaximum_ = kInitialChartMaximum;
    startTime_ = now;
    points_.clear();
    savedPoints_ = 0;
    listLines_.clear();
    change_ = {};
    error_.clear();
}

void TReadingsCollection::Start(const std::string& identification) {
    noReadingTicks_ = 0;
    identification_ = identification;
    error_.clear();
}

TReadingTick TReadingsCollection::Tick(const std::string& received, TElementDateTime now) {
    TReadingChange tickChange;
    newReadings_ = 0;
    if (!received.empty()) {
        buffer_.Append(received);
        // Every complete line counts: an element a little faster than the tick brings two
        // now and then, and neither is a reading to lose.
        for (std::string line = buffer_.ExtractReading(); !line.empty();
             line = buffer_.ExtractReading()) {
            // A line that is no reading ends the tick at once. Readings already taken this tick
            // stay in the statistics, later lines stay in the buffer, and count_ has already
            // counted the bad line.
            error_ = ProcessReading(line, now);
            if (!error_.empty()) {
                return TReadingTick::Failed;
            }
            ++newReadings_;
            // A flag set by any reading of the tick stays set; the list line is the newest
            // reading's.
            tickChange.MaximumChanged = tickChange.MaximumChanged || change_.MaximumChanged;
            tickChange.MinimumChanged = tickChange.MinimumChanged || change_.MinimumChanged;
            tickChange.ListLine = change_.ListLine;
        }
    }
    if (newReadings_ > 0) {
        // ProcessReading overwrote change_ for each line, so the merged change replaces it.
        change_ = tickChange;
        noReadingTicks_ = 0;
        return TReadingTick::Reading;
    }
    // Only a silence ends the collection: an element a little slower than the tick misses one
    // now and then over a long collection.
    if (++noReadingTicks_ > kMaxReadlessTicks) {
        error_ = kNotResponding;
        return TReadingTick::Failed;
    }
    return TReadingTick::NoReading;
}

std::string TReadingsCollection::ProcessReading(const std::string& line, TElementDateTime now) {
    change_ = {};
    ++count_;
    int filtered = 0;
    int unfiltered = 0;
    if (!ParseReadingLine(line, filtered, unfiltered).empty()) {
        return kBadResponse;
    }
    const double f = filtered;
    currentFiltered_ = f;
    currentUnfiltered_ = unfiltered;
    if (f > maximum_) {
        maximum_ = RoundReading(f);
        // The chart's top is the new maximum plus 100, rounded to hundreds: 1234 gives 13.34,
        // rounded to 13, so 1300. It changes only when the maximum rises, so it stays at 1000
        // until the first reading above 0.
        chartMaximum_ = RoundReading((f + kChartHeadroom) / 100.0) * 100.0;
        change_.MaximumChanged = true;
    }
    if (f < minimum_) {
        minimum_ = RoundReading(f);
        change_.MinimumChanged = true;
    }
    // The running mean of every reading since the reset; leading zero readings (an element
    // zeroed in nitrogen) count like any other.
    const double n = count_;
    // This is an incremental mean over n readings. A mean of 400 over three readings and a fourth
    // reading of 420 give 400*3/4 + 420/4 = 405.
    average_ = average_ * (n - 1) / n + f / n;
    const double elapsed = now - startTime_;
    points_.push_back({elapsed, f});
    char value[32];
    std::snprintf(value, sizeof value, "   %3.0f", f);
    change_.ListLine = ReadingListTime(count_, elapsed) + value;
    listLines_.push_back(change_.ListLine);
    return {};
}

int32_t TReadingsCollection::Current() const {
    return RoundReading(currentFiltered_);
}

int32_t TReadingsCollection::RoundedAverage() const {
    return RoundReading(average_);
}

std::string TReadingsCollection::SerialNumber() const {
    return SensorSerialNumber(identification_, false);
}
