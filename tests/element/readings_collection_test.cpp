/*
 * Checks the collection that turns raw serial text, received once per tick, into readings, running
 * statistics, chart points and list lines. A fixture resets it at a start time and starts it with
 * a serial-number string, then feeds text one second apart through Tick. Each tick reports
 * Reading, NoReading or Failed; the collection keeps a count of readless ticks and the last error
 * text, so tests check both the tick result and the state it leaves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "element/readings_collection.h"

namespace {

// Times are fractions of a day, so one second is 1/86400.
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kStart = 45356.5;  // 2024-03-05 12:00

// One complete sensor line with the filtered value and an unfiltered value two higher, so a test
// can tell which one a reading reports.
std::string Line(int filtered) {
    char text[32];
    std::snprintf(text, sizeof text, " Z %05d z %05d\r\n", filtered, filtered + 2);
    return text;
}

// A collection started at kStart, ticked once a second.
class ReadingsCollectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        readings_.Reset(kStart);
        // Start comes after Reset; a later Start keeps the statistics, as the silence test shows.
        readings_.Start("B0E1A2B410FC");
    }
    // Each call moves the clock one second, so the first reading lands at elapsed 00:01.
    TReadingTick Tick(const std::string& received) {
        ++seconds_;
        return readings_.Tick(received, kStart + seconds_ * kSecond);
    }

    TReadingsCollection readings_;
    int seconds_ = 0;
};

TEST_F(ReadingsCollectionTest, ThreeTicksThreeReadings) {
    for (int ppm : {600, 612, 606}) {
        EXPECT_EQ(Tick(Line(ppm)), TReadingTick::Reading);
    }
    EXPECT_EQ(readings_.Count(), 3);
    // The unfiltered value is the last line's 606 + 2; the average is (600 + 612 + 606) / 3 = 606.
    EXPECT_EQ(readings_.Current(), 606);
    EXPECT_EQ(readings_.CurrentUnfiltered(), 608);
    EXPECT_EQ(readings_.Maximum(), 612);
    EXPECT_EQ(readings_.Minimum(), 600);
    EXPECT_DOUBLE_EQ(readings_.Average(), 606.0);
    ASSERT_EQ(readings_.Points().size(), 3u);
    EXPECT_NEAR(readings_.Points()[2].ElapsedDays, 3 * kSecond, 1e-9);
    EXPECT_EQ(readings_.Points()[2].Value, 606.0);
    EXPECT_EQ(readings_.ListLines(),
              (std::vector<std::string>{"00:01   600", "00:02   612", "00:03   606"}));
    EXPECT_EQ(readings_.SerialNumber(), "10B4A2E1");
}

TEST_F(ReadingsCollectionTest, EveryCompleteLineOfATickCounts) {
    // Two complete lines give two readings in one tick; the trailing " Z 005" waits in a buffer.
    EXPECT_EQ(Tick(Line(500) + Line(520) + " Z 005"), TReadingTick::Reading);
    EXPECT_EQ(readings_.NewReadings(), 2);
    EXPECT_EQ(readings_.Count(), 2);
    EXPECT_EQ(readings_.Current(), 520);
    EXPECT_TRUE(readings_.LastChange().MaximumChanged);  // by the first of the two
    EXPECT_TRUE(readings_.LastChange().MinimumChanged);
    EXPECT_EQ(readings_.ListLines(), (std::vector<std::string>{"00:01   500", "00:01   520"}));
    // The cut line is completed by the next tick.
    EXPECT_EQ(Tick("30 z 00532\r\n"), TReadingTick::Reading);
    // " Z 005" joined with "30 z 00532" forms a complete line whose filtered value is 530.
    EXPECT_EQ(readings_.NewReadings(), 1);
    EXPECT_EQ(readings_.Current(), 530);
    // Text without a complete reading is no reading.
    EXPECT_EQ(Tick(" Z 0054"), TReadingTick::NoReading);
    EXPECT_EQ(readings_.NewReadings(), 0);
    EXPECT_EQ(readings_.NoReadingTicks(), 1);
}

// Only consecutive readless ticks count: a reading in each round of empty, junk and good text
// resets the count, so five in a row are needed to fail.
TEST_F(ReadingsCollectionTest, OnlyFiveReadlessTicksInARowEndIt) {
    // Misses scattered over a long collection are no silence.
    for (int round = 0; round < 20; ++round) {
        for (const std::string& received : {std::string(), std::string("x\r\n"), Line(450)}) {
            ASSERT_NE(Tick(received), TReadingTick::Failed) << round;
        }
    }
    EXPECT_EQ(readings_.NoReadingTicks(), 0);
    for (const char* received : {"", "", "x\r\n", ""}) {
        EXPECT_NE(Tick(received), TReadingTick::Failed);
    }
    EXPECT_EQ(readings_.NoReadingTicks(), 4);
    // The fifth readless tick in a row ends the collection with this error.
    EXPECT_EQ(Tick(""), TReadingTick::Failed);
    EXPECT_EQ(readings_.Error(), "Sensor Not Responding");

    // A new start counts afresh and keeps the statistics (a resumed collection).
    readings_.Start("B0E1A2B410FC");
    // A new Start zeroes the readless count but keeps the 20 readings and their statistics.
    EXPECT_EQ(readings_.NoReadingTicks(), 0);
    EXPECT_EQ(readings_.Count(), 20);
    EXPECT_EQ(Tick(Line(453)), TReadingTick::Reading);
    EXPECT_EQ(readings_.Count(), 21);
}

TEST_F(ReadingsCollectionTest, ALineThatDoesNotParseEndsItAndCounts) {
    EXPECT_EQ(Tick(" Z 0a612 z 00615\r\n"), TReadingTick::Failed);
    EXPECT_EQ(readings_.Error(), "Bad Response");
    // A complete line that fails to parse still raises the count to 1 but adds no chart point.
    EXPECT_EQ(readings_.Count(), 1);
    EXPECT_TRUE(readings_.Points().empty());
}

TEST_F(ReadingsCollectionTest, StatisticsAndTheirChanges) {
    ASSERT_EQ(Tick(Line(412)), TReadingTick::Reading);
    EXPECT_EQ(readings_.Current(), 412);
    EXPECT_EQ(readings_.Maximum(), 412);
    EXPECT_EQ(readings_.Minimum(), 412);
    EXPECT_EQ(readings_.RoundedAverage(), 412);
    // After one reading of 412 the chart top is 500, and it stays there at 420.
    EXPECT_EQ(readings_.ChartMaximum(), 500.0);
    EXPECT_TRUE(readings_.LastChange().MaximumChanged);
    EXPECT_TRUE(readings_.LastChange().MinimumChanged);

    ASSERT_EQ(Tick(Line(420)), TReadingTick::Reading);
    EXPECT_DOUBLE_EQ(readings_.Average(), 416.0);
    EXPECT_EQ(readings_.ChartMaximum(), 500.0);
    EXPECT_TRUE(readings_.LastChange().MaximumChanged);
    EXPECT_FALSE(readings_.LastChange().MinimumChanged);
    EXPECT_EQ(readings_.LastChange().ListLine, "00:02   420");

    ASSERT_EQ(Tick(Line(415)), TReadingTick::Reading);
    EXPECT_FALSE(readings_.LastChange().MaximumChanged);
    EXPECT_FALSE(readings_.LastChange().MinimumChanged);
}

TEST_F(ReadingsCollectionTest, ChartMaximumRoundsHalvesToEven) {
    struct Case {
        int ppm;
        double chartMaximum;
    } cases[] = {{412, 500}, {449, 500}, {450, 600}, {350, 400}, {1, 100}, {1950, 2000}};
    // From the cases, 450 lifts the top to 600 while 350 gives only 400.
    for (const Case& c : cases) {
        readings_.Reset(kStart);
        ASSERT_EQ(Tick(Line(c.ppm)), TReadingTick::Reading);
        EXPECT_EQ(readings_.ChartMaximum(), c.chartMaximum) << c.ppm;
    }
    readings_.Reset(kStart);
    // With no readings the chart top is 1000.
    EXPECT_EQ(readings_.ChartMaximum(), 1000.0);
}

// A zero reading does not move the maximum from its unset value of 0, so MaximumChanged stays
// false.
TEST_F(ReadingsCollectionTest, ZeroReadingsLeaveTheMaximumUnset) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Tick(Line(0)), TReadingTick::Reading);
        EXPECT_FALSE(readings_.LastChange().MaximumChanged);
    }
    EXPECT_EQ(readings_.Maximum(), 0);
    EXPECT_EQ(readings_.Minimum(), 0);
    EXPECT_EQ(readings_.Average(), 0.0);
    // Zeros count in the mean like any reading (an element zeroed in nitrogen).
    ASSERT_EQ(Tick(Line(90)), TReadingTick::Reading);
    // Zeros still count in the mean: (0 + 0 + 0 + 90) / 4 = 22.5.
    EXPECT_DOUBLE_EQ(readings_.Average(), 22.5);
}

TEST_F(ReadingsCollectionTest, ClearWhileCollecting) {
    ASSERT_EQ(Tick(""), TReadingTick::NoReading);
    ASSERT_EQ(Tick(Line(800)), TReadingTick::Reading);
    ASSERT_EQ(Tick(Line(900)), TReadingTick::Reading);
    ASSERT_EQ(Tick(""), TReadingTick::NoReading);
    // Reset at the current tick's time, so elapsed times restart from here.
    readings_.Reset(kStart + seconds_ * kSecond);
    EXPECT_EQ(readings_.Count(), 0);
    EXPECT_EQ(readings_.Maximum(), 0);
    EXPECT_EQ(readings_.Minimum(), TReadingsCollection::kNoMinimum);
    EXPECT_EQ(readings_.Average(), 0.0);
    EXPECT_TRUE(readings_.Points().empty());
    EXPECT_TRUE(readings_.ListLines().empty());
    EXPECT_EQ(readings_.NoReadingTicks(), 1);  // a clear is no reading

    ASSERT_EQ(Tick(Line(400)), TReadingTick::Reading);
    EXPECT_DOUBLE_EQ(readings_.Average(), 400.0);
    EXPECT_EQ(readings_.Minimum(), 400);
    // The tick after the reset is one second later, so the first point shows one second elapsed
    // and 00:01.
    EXPECT_NEAR(readings_.Points()[0].ElapsedDays, kSecond, 1e-9);
    EXPECT_EQ(readings_.NoReadingTicks(), 0);
    EXPECT_EQ(readings_.ListLines()[0], "00:01   400");
}

TEST(ReadingListTime, FormByCount) {
    struct Case {
        int count;
        int seconds;
        const char* text;
    } cases[] = {
        {1, 65, "01:05"},
        {3599, 3661, "01:01"},  // minutes and seconds only while below 3600 readings
        {3600, 3661, "01:01:01"},
        {86399, 86399, "23:59:59"},
        {86400, 90061, "1 01:01:01"},
        {90000, 3 * 86400 + 59, "3 00:00:59"},
    };
    // The form depends on the reading count, not on the elapsed time: below 3600 readings only
    // minutes and seconds appear (3661 s shows 01:01), up to 86399 hours are added, and from 86400
    // a day count leads, as 90061 s shows 1 01:01:01.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadingListTime(c.count, c.seconds * kSecond), c.text) << c.count;
    }
}

}  // namespace
