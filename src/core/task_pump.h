#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// The single-threaded task pump. One idle slot holds a step function; the step is called
// again at once while it reports work (done == false), and a 100 ms timer (ProcTimer)
// calls the same slot, so a step keeps advancing inside modal loops too.
class TTaskPump : public QObject {
    Q_OBJECT
  public:
    using StepFunction = std::function<void(bool& done)>;

    explicit TTaskPump(QObject* parent = nullptr);

    // Replaces the idle handler (nothing is chained); an empty function clears it.
    void SetIdleHandler(StepFunction step);
    bool HasIdleHandler() const { return static_cast<bool>(step_); }
    // Enables ProcTimer and installs the step as the idle handler.
    void Start(StepFunction step);
    // Disables ProcTimer and clears the idle handler.
    void StopTaskPump();
    bool ProcTimerEnabled() const { return procTimer_.isActive(); }

    static constexpr int kProcTimerIntervalMs = 100;

  private:
    void OnIdle();
    void OnProcTimer();
    // Calls the step once; an exception is logged to the error file and the pump goes on.
    bool CallStep();

    StepFunction step_;
    QTimer idleTimer_;
    QTimer procTimer_;
    bool inStep_ = false;
    // The idle slot came round while a step ran.
    bool idleMissed_ = false;
};
