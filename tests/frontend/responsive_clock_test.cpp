// The clock that keeps the window painting during a step's waits.
#include <gtest/gtest.h>

#include <QTimer>

#include "core/clock.h"
#include "frontend/responsive_clock.h"

namespace {

// A zero-interval timer counts how often the event loop ran.
struct LoopCounter {
    LoopCounter() {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start();
    }
    QTimer timer;
    int ticks = 0;
};

TEST(ResponsiveClock, WaitsRunTheEventLoopOnlyWhileEngaged) {
    VirtualClock time(5000);
    ScopedClock scoped(time);
    TResponsiveClock clock;
    LoopCounter loop;

    Clock().SleepMs(1000);
    EXPECT_EQ(loop.ticks, 0);
    EXPECT_EQ(time.NowMs(), 6000);

    clock.Engage();
    EXPECT_EQ(&Clock(), &clock);
    EXPECT_EQ(Clock().NowMs(), 6000);
    // One-millisecond polls, as a line exchange makes them: the loop runs every 15 ms.
    for (int i = 0; i < 150; ++i) {
        Clock().SleepMs(1);
    }
    EXPECT_EQ(time.NowMs(), 6150);
    EXPECT_GE(loop.ticks, 5);
    EXPECT_LE(loop.ticks, 10);
    // One long wait is cut into slices with the loop in between.
    loop.ticks = 0;
    Clock().SleepMs(1500);
    EXPECT_EQ(time.NowMs(), 7650);
    EXPECT_GE(loop.ticks, 50);

    clock.Release();
    EXPECT_EQ(&Clock(), &time);
    loop.ticks = 0;
    clock.SleepMs(1000);
    EXPECT_EQ(loop.ticks, 0);
    EXPECT_EQ(time.NowMs(), 8650);
}

TEST(ResponsiveClock, AWaitInsideTheDeliveredEventsDeliversNothingMore) {
    VirtualClock time;
    ScopedClock scoped(time);
    TResponsiveClock clock;
    clock.Engage();
    LoopCounter loop;
    int waits = 0;
    int ticksDuringInnerWaits = 0;
    QTimer waiter;
    waiter.setInterval(0);
    QObject::connect(&waiter, &QTimer::timeout, [&] {
        ++waits;
        const int before = loop.ticks;
        Clock().SleepMs(100);
        ticksDuringInnerWaits += loop.ticks - before;
    });
    waiter.start();
    Clock().SleepMs(500);
    EXPECT_GT(waits, 0);
    EXPECT_GT(loop.ticks, 0);
    EXPECT_EQ(ticksDuringInnerWaits, 0);
}

}  // namespace
