/*
 * Prepares what the CLI commands share before a cable is opened. OpenCliSettings reads Quorvane's
 * settings into a TSessionSetup and also sets the log path, the logging switch, the unit table and
 * the temperature unit through free functions rather than through the setup it fills.
 * ReadCliSetupFile loads a setup file from a path or from standard input and checks it against the
 * radio type. CliExitOf turns how a session ended into the tool's exit status.
 */
#include "cli_setup.h"

#include <cstdio>

#include "core/debug_log.h"
#include "core/folders.h"
#include "core/safe_file.h"
#include "core/stop_signals.h"
#include "model/engr_units.h"
#include "storage/enum_engr.h"
#include "storage/quorvane_settings.h"

namespace {
// Quorvane's own settings files (its executable name has no "."), whatever the tool is called.
constexpr const char* kSettingsFile = "QuorvaneCfg.INI";
constexpr const char* kOlderSettingsFile = "Quorvane.INI";

// A setup file holds a few kilobytes; a larger one is no setup file.
constexpr size_t kMaxSetupFileBytes = 1024 * 1024;
}  // namespace

std::string SetupFileName(const std::string& path) {
    // Only "-" is renamed, so a piped file's errors read "standard input: ..."; every other path
    // comes back unchanged.
    return path == "-" ? kStandardInputName : path;
}

int CliExitOf(TSessionEnd end) {
    switch (end) {
        case TSessionEnd::Done:
            return kExitOk;
        case TSessionEnd::Refused:
            return kExitUsage;
        case TSessionEnd::NoDevice:
            return kExitNoDevice;
        case TSessionEnd::Interrupted:
            // An interrupted session exits with the status that StopExitStatus gives for the stop
            // signal received, not with a fixed code.
            return StopExitStatus(StopSignal());
        case TSessionEnd::Failed:
            // Failed, and any value the switch does not list, ends as kExitFailed.
            break;
    }
    return kExitFailed;
}

int OpenCliSettings(const TCliOptions& options, TSessionSetup& setup, std::string& err) {
    const std::string setupFolder = ProductSetupFolder(kProductFolder);
    setup.DataFolder = ProductDataFolder(kProductFolder);
    // The log path is set before the settings are read; whether the log is written is decided
    // later by SetLoggingOn.
    SetLogPath(setup.DataFolder + "/OutputLog.txt");
    TQuorvaneSettings settings(setupFolder, setupFolder + "/" + kSettingsFile,
                               setupFolder + "/" + kOlderSettingsFile);
    const std::string error = settings.OpenSettings();
    // An opening error returns here with only DataFolder filled in; the logging switch, unit table
    // and remaining setup fields are left untouched.
    if (!error.empty()) {
        err = error;
        return kExitFailed;
    }
    // A damage note is only a warning on standard error, and the command goes on.
    if (!settings.DamageNote().empty()) {
        std::fprintf(stderr, "quorvane-cli: %s\n", settings.DamageNote().c_str());
    }
    SetLoggingOn(settings.ReadDebugLog());
    // Each refusal from building the unit table is printed as a warning, and the command still
    // continues.
    for (const std::string& refusal : BuildWorkingEngrTable(setupFolder)) {
        std::fprintf(stderr, "quorvane-cli: %s\n", refusal.c_str());
    }
    SetTempDisplayUnit(settings.ReadTempUnits());
    // A --radio option takes precedence over the radio type stored in the settings.
    setup.RadioType = options.RadioType.value_or(settings.ReadRadioType());
    setup.BaudRate = settings.ReadBaud();
    setup.Settings = ReadOperationSettings(settings);
    ReadAsTheSensorHolds(setup.Settings);
    setup.Password = options.Password;
    setup.Backup = {.Enabled = !options.Write.NoBackup,
                    .IncludeSecrets = settings.ReadBackupSecrets()};
    return kExitOk;
}

// The setup from standard input, within the same bound as a file.
std::string ReadStandardInput(size_t maxBytes, std::string& content) {
    // The buffer is cleared first, so an error never leaves text from an earlier read behind.
    content.clear();
    char buffer[65536];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        content.append(buffer, got);
        // The size is checked after each chunk. An input of exactly 1 MiB, sixteen full 64 KiB
        // chunks, passes, and one more byte fails.
        if (content.size() > maxBytes) {
            return "Cannot read " + std::string(kStandardInputName) + ": it is larger than " +
                   std::to_string(maxBytes) + " bytes";
        }
        // A short read means end of input or a read error; ferror below tells the two apart.
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(stdin)) {
        return "Cannot read " + std::string(kStandardInputName);
    }
    return "";
}

int ReadCliSetupFile(const std::string& path, int radioType, TSetupFile& file, std::string& err) {
    std::string text;
    const bool standardInput = path == "-";
    err = standardInput ? ReadStandardInput(kMaxSetupFileBytes, text)
                        : ReadRegularFile(path, kMaxSetupFileBytes, text);
    if (!err.empty()) {
        return kExitUsage;
    }
    // The file is checked against its own rules and the radio type here, and both a read failure
    // and a rule failure give kExitUsage.
    const TSetupRuleFailure failure = ReadSetupFile(text, radioType, file);
    if (failure.Failed()) {
        err = SetupFileName(path) + ": " + FailureText(failure);
        return kExitUsage;
    }
    return kExitOk;
}
