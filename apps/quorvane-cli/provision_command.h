#pragma once

#include <cstdio>
#include <string>

#include "cli_options.h"

// "quorvane-cli provision SETUP.json": configures every sensor whose cable is plugged in
// (identify, back up, write the site's setup with its own fields, verify) and appends one
// audit line per attempt. Returns the exit status: 0 when every sensor handled was configured
// and verified (or skipped), 1 when one failed, 2 for a usage error or a refused setup file
// or table, 130 or 143 when stopped.
int RunProvisionCommand(const TCliOptions& options, std::FILE* out, std::string& err);
