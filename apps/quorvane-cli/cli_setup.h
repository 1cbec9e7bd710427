#pragma once

#include <string>

#include "cli_options.h"
#include "operations/cable_session.h"
#include "operations/setup_file.h"

inline constexpr const char* kProductFolder = "Quorvane";

// Exit statuses of quorvane-cli.
enum TCliExit : int {
    kExitOk = 0,
    kExitFailed = 1,    // the operation failed (the error text is on standard error)
    kExitDiffers = 1,   // diff: the file would change the sensor, as diff(1) says
    kExitUsage = 2,     // a usage error, or a setup file that is not valid or breaks a rule
    kExitNoDevice = 3,  // no cable or device found
};

int CliExitOf(TSessionEnd end);

// Opens Quorvane's settings and sets up what every command shares: the output log, the unit
// table, the temperature unit, and the session setup (radio type from --radio or the
// settings, the operation settings, the data folder, the password). Returns an exit status;
// err has the reason when it is not kExitOk.
int OpenCliSettings(const TCliOptions& options, TSessionSetup& setup, std::string& err);

// How messages name the setup file: "-" is standard input.
inline constexpr const char* kStandardInputName = "standard input";
std::string SetupFileName(const std::string& path);

// Reads the setup file ("-": standard input) and refuses one that is broken on its own, before a
// cable is opened.
int ReadCliSetupFile(const std::string& path, int radioType, TSetupFile& file, std::string& err);
