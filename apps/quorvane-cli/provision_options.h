#pragma once

#include <string>

// The choices of the commands and options of the provisioning station: verification and
// backups around every write, the history of a sensor, and the provision command.

// What the commands that write a setup (update, batch update, provision) do around the
// writing.
struct TWriteOptions {
    bool Verify = false;    // "--verify": read the sensor back and compare
    bool NoBackup = false;  // "--no-backup": keep no copy of the setup read before writing
};

// "history SERIAL".
struct THistoryOptions {
    std::string Serial;
};
