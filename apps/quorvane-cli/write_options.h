#pragma once

// What the commands that write a setup (update, batch update, provision) do around the
// writing.
struct TWriteOptions {
    bool Verify = false;    // "--verify": read the sensor back and compare
    bool NoBackup = false;  // "--no-backup": keep no copy of the setup read before writing
};
