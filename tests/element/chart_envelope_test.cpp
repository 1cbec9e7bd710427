/*
 * Checks TChartEnvelope, which takes keyed points through Add and holds about its limit of them in
 * Keys() and Values(), regrouping older points while keeping the extremes and the newest one.
 * FirstChanged() tells a drawing chart from which index its copy must be replaced after an Add.
 * RunLength() is read after Add and Clear(). The tests drive the envelope only through Add and
 * Clear(), reading the results after each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "element/chart_envelope.h"

namespace {

// A day-long series with a spike and a dip that the drawn points must keep.
double Series(int second) {
    // One second of the day gets a value far above the 500 to 700 band of the sine and another
    // gets zero, so the max and min checks pass only if these single points survive the thinning.
    if (second == 40000) {
        return 5000.0;
    }
    if (second == 70001) {
        return 0.0;
    }
    return 600.0 + 100.0 * std::sin(second / 900.0);
}

TEST(ChartEnvelopeTest, FewPointsAreDrawnAsTheyAre) {
    // Sixteen points under a limit of 16 are kept one to one, so the last value is 15 * 2 = 30 and
    // RunLength() stays 1.
    TChartEnvelope envelope(16);
    for (int i = 0; i < 16; ++i) {
        envelope.Add(i, i * 2.0);
    }
    ASSERT_EQ(envelope.Keys().size(), 16u);
    EXPECT_EQ(envelope.Values()[15], 30.0);
    EXPECT_EQ(envelope.RunLength(), 1u);
}

TEST(ChartEnvelopeTest, ADayStaysWithinTheLimitAndKeepsItsExtremes) {
    TChartEnvelope envelope(4096);
    for (int second = 1; second <= 86400; ++second) {
        envelope.Add(second, Series(second));
    }
    const auto& keys = envelope.Keys();
    const auto& values = envelope.Values();
    // The upper bound lets the envelope go up to two points over its limit of 4096; the lower
    // bound shows it has not thinned to half the limit or less.
    EXPECT_LE(keys.size(), 4098u);
    EXPECT_GT(keys.size(), 2048u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 5000.0);
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), 0.0);
    EXPECT_EQ(keys.back(), 86400.0);  // the newest point is always drawn
}

// The chart takes back the drawn points from FirstChanged() on after each Add; doing so must
// always give the envelope's points, through every regrouping.
TEST(ChartEnvelopeTest, ReplacingFromTheFirstChangedPointKeepsAChartInStep) {
    TChartEnvelope envelope(64);
    std::vector<double> chartKeys;
    std::vector<double> chartValues;
    for (int second = 1; second <= 5000; ++second) {
        envelope.Add(second, Series(second * 17));
        const size_t first = envelope.FirstChanged();
        // FirstChanged() may never point past the chart's copy, since resize would then pad the
        // copy with zeros instead of truncating it.
        ASSERT_LE(first, chartKeys.size());
        chartKeys.resize(first);
        chartValues.resize(first);
        chartKeys.insert(chartKeys.end(), envelope.Keys().begin() + first, envelope.Keys().end());
        chartValues.insert(chartValues.end(), envelope.Values().begin() + first,
                           envelope.Values().end());
        // The second is streamed into the failure message, so a broken regrouping names the Add
        // that caused it.
        ASSERT_EQ(chartKeys, envelope.Keys()) << second;
        ASSERT_EQ(chartValues, envelope.Values()) << second;
    }
}

TEST(ChartEnvelopeTest, ClearStartsAfresh) {
    TChartEnvelope envelope(8);
    for (int i = 0; i < 100; ++i) {
        envelope.Add(i, i);
    }
    // After 100 points into a limit of 8, Clear() must also reset the grouping and the changed
    // index, which the three checks on a single new point show.
    envelope.Clear();
    envelope.Add(1, 5);
    EXPECT_EQ(envelope.Keys(), std::vector<double>{1});
    EXPECT_EQ(envelope.RunLength(), 1u);
    EXPECT_EQ(envelope.FirstChanged(), 0u);
}

}  // namespace
