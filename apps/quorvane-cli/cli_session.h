#pragma once

#include <string>

#include "cli_options.h"
#include "cli_setup.h"

// Runs one command of the tool: finds the cable (or the simulated or named one), runs the
// operation on the command tasks and prints its result. Output and errors go to the given
// texts, except a batch's progress, which goes to standard output as it comes; the output
// log and the update log are those of Quorvane.
int RunCliCommand(const TCliOptions& options, std::string& out, std::string& err);
