#pragma once

#include <cstdio>
#include <string>

#include "cli_options.h"

// "quorvane-cli batch update FILE | batch retrieve": the operation on every cable at once.
// Progress and outcomes go to out as they come (a table on a terminal, JSON lines
// otherwise); err gets a usage or start-up error. Returns the exit status: 0 when every
// sensor succeeded, 1 when one failed, 2 for a usage error or a refused setup file, 3 when
// --all-cables found no cable.
int RunBatchCommand(const TCliOptions& options, std::FILE* out, std::string& err);
