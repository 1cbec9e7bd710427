#include "core/task_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

#include "core/unhandled_exception.h"

namespace {
// Runs the event loop for the given real time.
void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds or a generous limit passes.
bool RunUntil(const std::function<bool()>& condition, int limitMs = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}
}  // namespace

TEST(TTaskPumpTest, RepeatsAtOnceWhileBusyThenOnlyOnTicks) {
    TTaskPump pump;
    int calls = 0;
    // Busy for 50 calls: far more than 100 ms ticks could give in the time allowed.
    pump.Start([&](bool& done) { done = ++calls >= 50; });
    ASSERT_TRUE(RunUntil([&] { return calls >= 50; }, 1000));
    const int afterBusy = calls;
    RunEventLoopFor(350);
    // Idle now: only ProcTimer calls the step, about every 100 ms.
    EXPECT_GE(calls - afterBusy, 2);
    EXPECT_LE(calls - afterBusy, 5);
}

TEST(TTaskPumpTest, StopClearsHandlerAndTimer) {
    TTaskPump pump;
    int calls = 0;
    pump.Start([&](bool& done) {
        ++calls;
        done = true;
    });
    EXPECT_TRUE(pump.ProcTimerEnabled());
    pump.StopTaskPump();
    EXPECT_FALSE(pump.ProcTimerEnabled());
    EXPECT_FALSE(pump.HasIdleHandler());
    RunEventLoopFor(250);
    EXPECT_EQ(calls, 0);
}

TEST(TTaskPumpTest, InstallingReplacesPreviousHandler) {
    TTaskPump pump;
    int first = 0;
    int second = 0;
    pump.Start([&](bool& done) {
        ++first;
        done = true;
    });
    pump.SetIdleHandler([&](bool& done) {
        ++second;
        done = second >= 3;
    });
    ASSERT_TRUE(RunUntil([&] { return second >= 3; }));
    EXPECT_EQ(first, 0);
}

TEST(TTaskPumpTest, ExceptionInStepIsLoggedAndPumpContinues) {
    std::vector<std::string> logged;
    SetUnhandledExceptionSink([&](const std::string& className, const std::string& message) {
        logged.push_back(className + ": " + message);
    });
    TTaskPump pump;
    int calls = 0;
    pump.Start([&](bool& done) {
        done = false;
        if (++calls == 2) {
            throw std::runtime_error("step failed");
        }
        done = calls >= 5;
    });
    ASSERT_TRUE(RunUntil([&] { return calls >= 5; }));
    SetUnhandledExceptionSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "std::runtime_error: step failed");
}

TEST(TTaskPumpTest, TickKeepsSteppingInsideModalLoop) {
    TTaskPump pump;
    int calls = 0;
    pump.Start([&](bool& done) {
        ++calls;
        done = true;
    });
    // A modal box shown while the pump runs: its own loop, the pump not stopped.
    RunEventLoopFor(350);
    EXPECT_GE(calls, 3);
}

TEST(TTaskPumpTest, StepIsNeverReentered) {
    TTaskPump pump;
    int depth = 0;
    int maxDepth = 0;
    int calls = 0;
    pump.Start([&](bool& done) {
        ++calls;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (calls == 1) {
            RunEventLoopFor(250);  // a step that opens a modal loop without stopping the pump
        }
        --depth;
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return calls >= 2; }));
    EXPECT_EQ(maxDepth, 1);
}
