#pragma once

#include <string>

#include "cli_options.h"

// Lists the programmer cables found (and, when asked, the virtual sensors on offer) as a
// table for people or as JSON.
int RunListCommand(const TCliOptions& options, std::string& out, std::string& err);
