#pragma once

#include <string>

#include "cli_options.h"

// "history SERIAL": the sensor's backups and its records in the parameter report, as text on
// a terminal (or with --format text), else as JSON.
int RunHistoryCommand(const TCliOptions& options, std::string& out, std::string& err);
