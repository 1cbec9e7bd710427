#pragma once

#include <functional>
#include <string>

#include "cli_options.h"
#include "cli_setup.h"

// Writes output at once (readings stream while they are collected).
using TCliStream = std::function<void(const std::string&)>;

// Runs one command of the tool: finds the cable (or the simulated or named one), runs the
// operation on the command tasks and prints its result. Output and errors go to the given
// texts, output that streams to `stream`, and a batch's progress to standard output as it
// comes; the output log and the update log are those of Quorvane (of Carbelin for the
// element commands).
int RunCliCommand(const TCliOptions& options, std::string& out, std::string& err,
                  const TCliStream& stream);
