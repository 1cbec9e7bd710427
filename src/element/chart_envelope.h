#pragma once

#include <cstddef>
#include <vector>

// The points a time chart draws for a growing series: every point while they are few, then
// the lowest and highest point of each run of neighbours, with runs that double in length
// whenever the points would exceed the limit. Drawing then costs the same at the end of a
// day of readings as at its start, and the line keeps its shape at any screen width.
class TChartEnvelope {
  public:
    explicit TChartEnvelope(size_t limit = 4096);

    void Clear();
    // Adds a point at the end (keys grow); true when the drawn points were rebuilt.
    bool Add(double key, double value);

    const std::vector<double>& Keys() const { return keys_; }
    const std::vector<double>& Values() const { return values_; }
    size_t RunLength() const { return runLength_; }
    // The first drawn point the last Add changed: the points before it stay as they were.
    size_t FirstChanged() const { return firstChanged_; }

  private:
    struct Run {
        double minKey, minValue, maxKey, maxValue;
        size_t count;
    };
    static size_t DrawnPoints(const Run& run);
    void Emit(const Run& run);
    void Rebuild();

    size_t limit_;
    size_t runLength_ = 1;
    size_t firstChanged_ = 0;
    std::vector<Run> runs_;
    std::vector<double> keys_;
    std::vector<double> values_;
};
