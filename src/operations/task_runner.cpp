/*
 * Drives a command task to its end outside a window's pump. It checks for a stop signal before
 * each step and sleeps briefly while the task waits after a reboot or in a delay.
 */
#include "operations/task_runner.h"

#include "core/clock.h"
#include "core/stop_signals.h"
#include "engine/cmd_resp_task.h"

namespace {
// The pump's timer would call a waiting task again after this long.
constexpr int kWaitPollMs = 10;
}  // namespace

void RunTaskToEnd(TCmdRespTask& task) {
    while (task.State() != TCmdRespTask::TState::Ended) {
        if (StopSignal() != 0) {
            task.Interrupt(ErrorOf(TErrorKind::Interrupted));
            return;
        }
        // done is not read here; the loop ends only on the task's state.
        bool done = false;
        task.Step(done);
        PauseWhileTaskWaits(task);
    }
}

void PauseWhileTaskWaits(const TCmdRespTask& task) {
    const TCmdRespTask::TState state = task.State();
    if (state == TCmdRespTask::TState::AfterReboot || state == TCmdRespTask::TState::Delay) {
        Clock().SleepMs(kWaitPollMs);
    }
}
