#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "operations/cable_session.h"

class IFtdiDriver;

// One cable of a batch: its name (shown, and put before each of its output-log lines) and
// the driver that reaches it. The caller keeps the driver; only the cable's worker uses it
// while the batch runs.
struct TBatchCable {
    std::string Name;
    IFtdiDriver* Driver = nullptr;
};

// What the caller hears of one cable: each change of step while it runs, and its end.
struct TBatchReport {
    size_t Cable = 0;          // index into the cables
    std::string SerialNumber;  // once the sensor was read
    // "Searching", "Retrieving", "Updating", "Rebooting...": the step reached last;
    // "Checking" once a setup was refused for the sensor; "Done" once the job succeeded.
    std::string Step;
    int StepsDone = 0;
    int StepsTotal = 0;
    bool Ended = false;
    // Once ended: the job's result (its text is the outcome shown) and what it produced.
    TSessionResult Result;
    std::string Output;
};

// The work done on each cable once its sensor was found, on the cable's worker thread:
// returns the result; output is handed back to the caller with the end report.
using TBatchJob = std::function<TSessionResult(TCableSession& session, std::string& output)>;
using TBatchListener = std::function<void(const TBatchReport& report)>;

// Runs the job on every cable at once: one worker thread per cable, each with its own
// session (medium, detection, radio and command tasks) and its own clock from Clock(), so
// that nothing is shared but the read-only setup. One cable's failure ends only its worker.
// The listener is called on the calling thread, in the order the reports came; the call
// returns when every worker has ended, with each cable's end report in cable order.
std::vector<TBatchReport> RunBatch(const std::vector<TBatchCable>& cables,
                                   const TSessionSetup& setup, const TBatchJob& job,
                                   const TBatchListener& listener = {});
