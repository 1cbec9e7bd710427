#include "core/task_pump.h"

#include "core/unhandled_exception.h"

TTaskPump::TTaskPump(QObject* parent) : QObject(parent) {
    // A zero-interval timer fires once the window system's queue is empty: the idle slot.
    idleTimer_.setInterval(0);
    idleTimer_.setSingleShot(true);
    connect(&idleTimer_, &QTimer::timeout, this, &TTaskPump::OnIdle);
    procTimer_.setInterval(kProcTimerIntervalMs);
    connect(&procTimer_, &QTimer::timeout, this, &TTaskPump::OnProcTimer);
}

void TTaskPump::SetIdleHandler(StepFunction step) {
    step_ = std::move(step);
    if (step_) {
        idleTimer_.start();
    } else {
        idleTimer_.stop();
    }
}

void TTaskPump::Start(StepFunction step) {
    procTimer_.start();
    SetIdleHandler(std::move(step));
}

void TTaskPump::StopTaskPump() {
    procTimer_.stop();
    SetIdleHandler(nullptr);
}

void TTaskPump::OnIdle() {
    if (inStep_) {
        // The running step let events through while it waited: the slot is taken again once
        // that step returns, not left to the 100 ms timer.
        idleMissed_ = true;
        return;
    }
    const bool done = CallStep();
    if (!done && step_) {
        idleTimer_.start();
    }
}

void TTaskPump::OnProcTimer() {
    CallStep();
}

bool TTaskPump::CallStep() {
    bool done = true;
    // A step never runs inside itself, even when it opens a modal loop.
    if (!step_ || inStep_) {
        return done;
    }
    inStep_ = true;
    // Keep the step alive while it runs: it may replace the handler itself.
    const StepFunction step = step_;
    GuardUnhandled([&] { step(done); });
    inStep_ = false;
    if (idleMissed_) {
        idleMissed_ = false;
        if (step_ && !done) {
            idleTimer_.start();
        }
    }
    return done;
}
