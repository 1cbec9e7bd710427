#pragma once

#include <cstdio>
#include <string>

#include "cli_options.h"
#include "operations/batch_runner.h"
#include "sim/backend.h"

// "quorvane-cli batch update FILE | batch retrieve": the operation on every cable at once.
// Progress and outcomes go to out as they come (a table on a terminal, JSON lines
// otherwise); err gets a usage or start-up error. Returns the exit status: 0 when every
// sensor succeeded, 1 when one failed, 2 for a usage error or a refused setup file, 3 when
// --all-cables found no cable.
int RunBatchCommand(const TCliOptions& options, std::FILE* out, std::string& err);

// The cables of a batch, each with the driver that reaches it.
struct TBatchBackends {
    std::vector<std::string> names;
    std::vector<TBackend> backends;

    std::vector<TBatchCable> Cables() const;
};

// The batch's cables: its ports, every cable of ours on the machine, or its virtual sensors.
// Returns an error text for a scenario that cannot be loaded.
std::string MakeBackends(const TBatchOptions& batch, TBatchBackends& made);
