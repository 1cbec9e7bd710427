#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "element/element_records.h"
#include "element/serial_buffer.h"
#include "engine/error_texts.h"

// One point of the readings chart: the time since the collection's start and the filtered
// reading.
struct TReadingPoint {
    double ElapsedDays = 0.0;
    double Value = 0.0;  // ppm
};

// What one processed reading changed, so that a window knows which labels to set.
struct TReadingChange {
    bool MaximumChanged = false;  // and with it the chart's vertical maximum
    bool MinimumChanged = false;
    std::string ListLine;  // the line for the running list
};

// What one tick of the readings timer brought.
enum class TReadingTick {
    Reading,    // one or more complete reading lines were processed
    NoReading,  // nothing, or nothing complete, arrived
    Failed,     // the collection ends with Error()
};

// The state of the readings the element streams, without a window: the line buffer, the
// statistics, the chart points and the list lines. Every value shown is rounded to the
// nearest integer, halves to even.
class TReadingsCollection {
  public:
    static constexpr int32_t kNoMinimum = std::numeric_limits<int32_t>::max();
    static constexpr double kInitialChartMaximum = 1000.0;
    // Consecutive ticks without a reading; one more ends the collection.
    static constexpr int kMaxReadlessTicks = 4;
    static constexpr const char* kBadResponse = errortext::kBadResponse;
    static constexpr const char* kNotResponding = "Sensor Not Responding";

    // Statistics, points and list emptied; the collection goes on from a new start time.
    // The count of readless ticks is not touched ("Clear" while collecting).
    void Reset(TElementDateTime now);
    // The element streams from now on: the count of readless ticks starts afresh and the
    // identification text of the sensor is kept for the export. The statistics stay, so a
    // collection interrupted by a calibration resumes with them.
    void Start(const std::string& identification);

    // One tick: the text read from the cable since the last one (empty when nothing came).
    // Every complete reading line of the tick is processed, in order.
    TReadingTick Tick(const std::string& received, TElementDateTime now);
    // One reading line; returns "Bad Response" when it is no reading.
    std::string ProcessReading(const std::string& line, TElementDateTime now);

    // The readings so far are in a file; Unsaved counts those collected since.
    void MarkSaved() { savedPoints_ = points_.size(); }
    int Unsaved() const { return static_cast<int>(points_.size() - savedPoints_); }

    const std::string& Error() const { return error_; }
    // What the last processed reading changed; after a Tick, what its readings changed
    // together (the list line of the newest).
    const TReadingChange& LastChange() const { return change_; }
    // The readings the last Tick processed: the newest points and list lines.
    int NewReadings() const { return newReadings_; }

    int32_t Count() const { return count_; }
    double CurrentFiltered() const { return currentFiltered_; }
    double CurrentUnfiltered() const { return currentUnfiltered_; }
    int32_t Current() const;
    int32_t Maximum() const { return maximum_; }
    int32_t Minimum() const { return minimum_; }
    double Average() const { return average_; }
    int32_t RoundedAverage() const;
    double ChartMaximum() const { return chartMaximum_; }
    int NoReadingTicks() const { return noReadingTicks_; }
    TElementDateTime StartTime() const { return startTime_; }
    const std::vector<TReadingPoint>& Points() const { return points_; }
    const std::vector<std::string>& ListLines() const { return listLines_; }
    const std::string& Identification() const { return identification_; }
    // The serial number for the export, in its stored form.
    std::string SerialNumber() const;

  private:
    TSerialBuffer buffer_;
    int32_t count_ = 0;
    int32_t maximum_ = 0;
    int32_t minimum_ = kNoMinimum;
    double average_ = 0.0;
    double currentFiltered_ = 0.0;
    double currentUnfiltered_ = 0.0;
    double chartMaximum_ = kInitialChartMaximum;
    TElementDateTime startTime_ = 0.0;
    int noReadingTicks_ = 0;
    std::string identification_;
    std::vector<TReadingPoint> points_;
    std::vector<std::string> listLines_;
    TReadingChange change_;
    int newReadings_ = 0;
    size_t savedPoints_ = 0;
    std::string error_;
};

// Halves to even, as every figure of the readings.
int32_t RoundReading(double value);
// The list's time of a reading: "nn:ss" below 3600 readings, "hh:nn:ss" below 86400,
// then whole days, a blank and "hh:nn:ss".
std::string ReadingListTime(int32_t count, double elapsedDays);
