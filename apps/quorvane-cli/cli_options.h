#pragma once

#include <optional>
#include <string>

#include "sim/backend.h"

// The command line of quorvane-cli:
//   quorvane-cli [--port PATH | --simulate SCENARIO] [--radio none|wifi|digi|other|zigbee]
//                [--password TEXT] COMMAND
struct TCliOptions {
    TBackendOptions Backend;
    std::optional<int> RadioType;  // the settings key "RadioType" when not given
    std::string Password;
    std::string Command;    // "identify", "retrieve" or "update"
    std::string SetupFile;  // update: the setup to write
};

inline constexpr const char* kCliUsage =
    "usage: quorvane-cli [--port PATH | --simulate SCENARIO] "
    "[--radio none|wifi|digi|other|zigbee] [--password TEXT] COMMAND\n"
    "  identify           print the sensor's identity as JSON\n"
    "  retrieve           print the whole setup as JSON\n"
    "  update FILE        write the setup in FILE (same JSON form as retrieve prints; fields\n"
    "                     left out keep the values a Retrieve reads first)\n";

// Returns an error text for a usage error, empty on success.
std::string ParseCliOptions(int argc, const char* const* argv, TCliOptions& options);
