#pragma once

class TCmdRespTask;

// Runs a started command task step by step until it ends, without a window's task pump
// (the command-line tool, tests, benchmarks). Waiting states pause on the clock instead of
// spinning. A stop requested by a signal (StopSignal) ends the task between two steps, with
// the line given back to the radio.
void RunTaskToEnd(TCmdRespTask& task);
// After a step: a task that waits (after a reboot, in a delay) is given time on the clock
// rather than being called again at once.
void PauseWhileTaskWaits(const TCmdRespTask& task);
