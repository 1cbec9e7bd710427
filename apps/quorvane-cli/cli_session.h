#pragma once

#include <functional>
#include <string>

#include "cli_options.h"

// Exit statuses of quorvane-cli.
enum TCliExit : int {
    kExitOk = 0,
    kExitFailed = 1,    // the operation failed (the error text is on standard error)
    kExitUsage = 2,     // a usage error, or a setup file that is not valid or breaks a rule
    kExitNoDevice = 3,  // no cable or device found
};

// Writes output at once (readings stream while they are collected).
using TCliStream = std::function<void(const std::string&)>;

// Runs one command of the tool: finds the cable (or the simulated or named one), runs the
// operation on the command tasks and prints its result. Output and errors go to the given
// texts, output that streams to `stream`; the output log and the update log are those of
// Quorvane (of Carbelin for the element commands).
int RunCliCommand(const TCliOptions& options, std::string& out, std::string& err,
                  const TCliStream& stream);
