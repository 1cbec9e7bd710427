/*
 * Keeps the points a chart draws as runs of neighbouring points, each run drawn as its lowest and
 * highest point in key order. Add either widens the open last run or starts a new one. To widen a
 * run it takes that run's drawn points off the tail and draws them anew. When the drawn points
 * then exceed the limit, Rebuild doubles the run length, merges runs in pairs and redraws all of
 * them. FirstChanged tells the caller from which drawn point to redraw.
 */
#include "element/chart_envelope.h"

TChartEnvelope::TChartEnvelope(size_t limit) : limit_(limit < 4 ? 4 : limit) {}

void TChartEnvelope::Clear() {
    runLength_ = 1;
    firstChanged_ = 0;
    runs_.clear();
    keys_.clear();
    values_.clear();
}

bool TChartEnvelope::Add(double key, double value) {
    // A run stays open until it holds runLength_ points, so while runLength_ is 1 each point
    // starts its own run.
    if (!runs_.empty() && runs_.back().count < runLength_) {
        Run& run = runs_.back();
        // The open run is drawn as its extremes: take those back and draw them anew.
        keys_.resize(keys_.size() - DrawnPoints(run));
        values_.resize(keys_.size());
        // The open run's drawn points started here, and everything before them is unchanged.
        firstChanged_ = keys_.size();
        if (value < run.minValue) {
            run.minKey = key;
            run.minValue = value;
        }
        // On ties the minimum keeps its earliest key and the maximum moves to the latest, so
        // values 7, 7, 7 at keys 1, 2, 3 draw as (1, 7) and (3, 7).
        if (value >= run.maxValue) {
            run.maxKey = key;
            run.maxValue = value;
        }
        ++run.count;
        Emit(run);
        return false;
    }
    firstChanged_ = keys_.size();
    runs_.push_back({key, value, key, value, 1});
    Emit(runs_.back());
    if (keys_.size() > limit_) {
        Rebuild();
        return true;
    }
    return false;
}

size_t TChartEnvelope::DrawnPoints(const Run& run) {
    return run.minKey == run.maxKey ? 1 : 2;
}

void TChartEnvelope::Emit(const Run& run) {
    if (DrawnPoints(run) == 1) {
        keys_.push_back(run.minKey);
        values_.push_back(run.minValue);
        return;
    }
    // In time order, so the line goes through both extremes.
    if (run.minKey < run.maxKey) {
        keys_.push_back(run.minKey);
        values_.push_back(run.minValue);
        keys_.push_back(run.maxKey);
        values_.push_back(run.maxValue);
    } else {
        keys_.push_back(run.maxKey);
        values_.push_back(run.maxValue);
        keys_.push_back(run.minKey);
        values_.push_back(run.minValue);
    }
}

void TChartEnvelope::Rebuild() {
    // With limit 4, the fifth point gives five one-point runs. They merge into runs of points 1-2,
    // 3-4 and 5, and the sixth point then joins the still open run of point 5.
    runLength_ *= 2;
    firstChanged_ = 0;
    std::vector<Run> merged;
    merged.reserve(runs_.size() / 2 + 1);
    for (size_t i = 0; i < runs_.size(); i += 2) {
        Run run = runs_[i];
        if (i + 1 < runs_.size()) {
            const Run& next = runs_[i + 1];
            // Merging keeps the same tie rule: the earlier run's minimum and the later run's
            // maximum win.
            if (next.minValue < run.minValue) {
                run.minKey = next.minKey;
                run.minValue = next.minValue;
            }
            if (next.maxValue >= run.maxValue) {
                run.maxKey = next.maxKey;
                run.maxValue = next.maxValue;
            }
            run.count += next.count;
        }
        merged.push_back(run);
    }
    runs_ = std::move(merged);
    keys_.clear();
    values_.clear();
    for (const Run& run : runs_) {
        Emit(run);
    }
}
