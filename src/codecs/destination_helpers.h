#pragma once

class TCmdRespTask;

// Helpers of the destination test, used while the task's radio is in command mode.

// Whether the radio has not resolved its destination host: "get ip" reports a HOST of
// 0.0.0.0. Any error answers false.
bool HostUnresolved(TCmdRespTask& task);
// Leaves the network and puts the radio to sleep; errors are ignored.
void LeaveAndSleep(TCmdRespTask& task);
