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

// "provision SETUP.json": the station that configures every sensor plugged in.
struct TProvisionOptions {
    std::string PerSensorFile;     // "--per-sensor FILE": CSV, serial -> the sensor's own fields
    bool ApplyToUnlisted = false;  // "--unlisted apply|skip": a sensor not in the table
    bool Once = false;             // "--once": the cables present, then end
    std::string AuditFile;         // "--audit FILE": JSON lines; the data folder's by default
};
