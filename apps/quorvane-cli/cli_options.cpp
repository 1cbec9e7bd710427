#include "cli_options.h"

#include <map>
#include <vector>

#include "core/safe_file.h"
#include "model/radio_type.h"

namespace {
// A week of readings at most.
constexpr int kMaxReadingSeconds = 7 * 86400;

const std::map<std::string, int> kRadioNames = {
    {"none", rtNone},     {"wifi", rtWifi},         {"digi", rtDigiXSC},
    {"other", rtUnknown}, {"zigbee", rtDigiZigbee},
};

// The value of "--name VALUE" or "--name=VALUE" at index i; advances i past it.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
               std::string& value, std::string& error) {
    const std::string& arg = args[i];
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (arg != name) {
        return false;
    }
    if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return true;
    }
    value = args[++i];
    return true;
}
// The password is the file's first line, without its line end. The file is a regular file
// of at most a few kilobytes: a device or a FIFO would be read without end or never.
std::string ReadPasswordFile(const std::string& path, std::string& password) {
    constexpr size_t kMaxPasswordFileBytes = 4096;
    std::string content;
    const std::string error = ReadRegularFile(path, kMaxPasswordFileBytes, content);
    if (!error.empty()) {
        // The reason after the file's name, as the other texts of the options give it.
        return "cannot read the password file " + error.substr(std::string("Cannot read ").size());
    }
    password = content.substr(0, content.find('\n'));
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    return "";
}
// A decimal number within the bounds, nothing else.
bool ReadNumber(const std::string& text, int lowest, int highest, int& number) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    number = std::stoi(text);
    return number >= lowest && number <= highest;
}

// discover takes "--port" as the UDP port to listen on, not as a cable.
std::string TakeDiscoverOptions(const std::vector<std::string>& positional, TCliOptions& options) {
    if (positional.size() != 1) {
        return "discover takes no argument";
    }
    if (!options.Backend.scenario.empty()) {
        return "discover does not use --simulate";
    }
    if (options.Discover.Multicast && !options.Discover.ScanListFile.empty()) {
        return "--multicast and --scan-list cannot be used together";
    }
    if (!options.Backend.portPath.empty()) {
        int port = 0;
        if (!ReadNumber(options.Backend.portPath, 1, 65534, port)) {
            return "--port must be a UDP port number from 1 to 65534";
        }
        options.Discover.Port = static_cast<uint16_t>(port);
        options.Backend.portPath.clear();
    }
    return "";
}

std::string TakeElementOptions(const std::vector<std::string>& positional, TCliOptions& options) {
    if (positional.size() != 2 || (positional[1] != "info" && positional[1] != "readings")) {
        return "element needs info or readings";
    }
    options.Element.Action = positional[1];
    if (options.Element.Action == "readings" && options.Element.Seconds == 0) {
        return "element readings needs --seconds";
    }
    return "";
}

// batch: the operation, and exactly one source of cables.
std::string TakeBatchOptions(const std::vector<std::string>& positional, TCliOptions& options) {
    TBatchOptions& batch = options.Batch;
    batch.Operation = positional.size() > 1 ? positional[1] : "";
    if (batch.Operation == "update") {
        if (positional.size() != 3) {
            return "batch update needs one setup file";
        }
        options.SetupFile = positional[2];
    } else if (batch.Operation == "retrieve") {
        if (positional.size() != 2) {
            return "batch retrieve takes no argument";
        }
    } else {
        return "batch needs update FILE or retrieve";
    }
    if (!options.Backend.portPath.empty()) {
        return "batch takes its cables from --ports, not --port";
    }
    const int sources = (batch.Ports.empty() ? 0 : 1) + (batch.AllCables ? 1 : 0) +
                        (batch.Scenarios.empty() ? 0 : 1);
    if (sources != 1) {
        return "batch needs one of --ports PATH..., --all-cables or --simulate SCENARIO";
    }
    for (size_t i = 0; i < batch.Ports.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (batch.Ports[i] == batch.Ports[j]) {
                return "--ports names " + batch.Ports[i] + " twice";
            }
        }
    }
    return "";
}

}  // namespace

std::string ParseCliOptions(int argc, const char* const* argv, TCliOptions& options,
                            const std::string& environmentPassword) {
    std::string error = ParseBackendOptions(argc, argv, options.Backend);
    if (!error.empty()) {
        return error;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> positional;
    std::optional<std::string> passwordOption;
    std::string passwordFile;
    std::optional<std::string> secondsText;
    std::string batchOnlyOption;  // given, although only batch retrieve takes it
    std::string provisionOnly;    // given, although only provision takes it
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (TakeValue(args, i, "--port", value, error)) {
            // Read by the backend options above.
        } else if (TakeValue(args, i, "--simulate", value, error)) {
            // The backend options keep the last; a batch takes each.
            options.Batch.Scenarios.push_back(value);
        } else if (args[i] == "--ports") {
            // The paths follow up to the end or the next option.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                options.Batch.Ports.push_back(args[++i]);
            }
            if (options.Batch.Ports.empty()) {
                error = "--ports needs at least one path";
            }
        } else if (args[i] == "--all-cables") {
            options.Batch.AllCables = true;
        } else if (TakeValue(args, i, "--output-dir", value, error)) {
            options.Batch.OutputFolder = value;
            batchOnlyOption = "--output-dir";
        } else if (TakeValue(args, i, "--radio", value, error)) {
            if (error.empty()) {
                const auto found = kRadioNames.find(value);
                if (found == kRadioNames.end()) {
                    error = "unknown radio type \"" + value + "\"";
                } else {
                    options.RadioType = found->second;
                }
            }
        } else if (TakeValue(args, i, "--password-file", value, error)) {
            passwordFile = value;
        } else if (TakeValue(args, i, "--password", value, error)) {
            passwordOption = value;
        } else if (args[i] == "--multicast") {
            options.Discover.Multicast = true;
        } else if (TakeValue(args, i, "--scan-list", value, error)) {
            options.Discover.ScanListFile = value;
        } else if (TakeValue(args, i, "--seconds", value, error)) {
            secondsText = value;
        } else if (TakeValue(args, i, "--csv", value, error)) {
            options.Element.CsvFile = value;
        } else if (args[i] == "--verify") {
            options.Write.Verify = true;
        } else if (args[i] == "--no-backup") {
            options.Write.NoBackup = true;
        } else if (TakeValue(args, i, "--per-sensor", value, error)) {
            options.Provision.PerSensorFile = value;
        } else if (TakeValue(args, i, "--unlisted", value, error)) {
            if (error.empty() && value != "skip" && value != "apply") {
                error = "--unlisted takes skip or apply";
            }
            options.Provision.ApplyToUnlisted = value == "apply";
            provisionOnly = "--unlisted";
        } else if (args[i] == "--once") {
            options.Provision.Once = true;
            provisionOnly = "--once";
        } else if (TakeValue(args, i, "--audit", value, error)) {
            options.Provision.AuditFile = value;
            provisionOnly = "--audit";
        } else if (args[i] == "--show-secrets") {
            options.ShowSecrets = true;
        } else if (args[i] == "--help") {
            options.Help = true;
        } else if (args[i] == "--version") {
            options.Version = true;
        } else if (args[i].rfind("--", 0) == 0) {
            error = "unknown option " + args[i];
        } else {
            positional.push_back(args[i]);
        }
        if (!error.empty()) {
            return error;
        }
    }
    if (options.Help || options.Version) {
        return "";
    }
    if (!passwordFile.empty() && passwordOption) {
        return "--password and --password-file cannot be used together";
    }
    if (!passwordFile.empty()) {
        error = ReadPasswordFile(passwordFile, options.Password);
        if (!error.empty()) {
            return error;
        }
    } else {
        options.Password = passwordOption.value_or(environmentPassword);
    }
    if (positional.empty()) {
        return "no command given";
    }
    options.Command = positional[0];
    const bool readings =
        options.Command == "element" && positional.size() == 2 && positional[1] == "readings";
    if (secondsText) {
        const int highest = readings ? kMaxReadingSeconds : 3600;
        int& seconds = readings ? options.Element.Seconds : options.Discover.Seconds;
        if (!ReadNumber(*secondsText, 1, highest, seconds)) {
            return "--seconds must be a whole number from 1 to " + std::to_string(highest);
        }
    }
    if (!options.Element.CsvFile.empty() && !readings) {
        return "--csv is for element readings only";
    }
    if (!options.Provision.PerSensorFile.empty()) {
        provisionOnly = "--per-sensor";
    }
    if (options.Command == "provision") {
        if (positional.size() != 2) {
            return "provision needs one setup file";
        }
        options.SetupFile = positional[1];
        if (!options.Backend.portPath.empty() || !options.Batch.Ports.empty() ||
            options.Batch.AllCables || !batchOnlyOption.empty()) {
            return "provision watches every cable of ours, or the --simulate sensors";
        }
        if (options.Write.Verify) {
            return "provision always verifies: --verify is not needed";
        }
        // A station runs for hours: a password in its process list is open to every user.
        if (passwordOption) {
            return "provision takes the sensor password from --password-file or "
                   "QUORVANE_PASSWORD, not from the command line";
        }
        return "";
    }
    if (!provisionOnly.empty()) {
        return provisionOnly + " is for provision only";
    }
    const bool writes =
        options.Command == "update" ||
        (options.Command == "batch" && positional.size() > 1 && positional[1] == "update");
    if ((options.Write.Verify || options.Write.NoBackup) && !writes) {
        return std::string(options.Write.Verify ? "--verify" : "--no-backup") +
               " is for update and batch update only";
    }
    if (options.Command == "batch") {
        error = TakeBatchOptions(positional, options);
        if (error.empty() && !batchOnlyOption.empty() && options.Batch.Operation != "retrieve") {
            error = batchOnlyOption + " is for batch retrieve only";
        }
        return error;
    }
    if (!options.Batch.Ports.empty() || options.Batch.AllCables || !batchOnlyOption.empty() ||
        options.Batch.Scenarios.size() > 1) {
        return "--ports, --all-cables, --output-dir and a second --simulate are for batch only";
    }
    if (options.Command == "identify" || options.Command == "retrieve" ||
        options.Command == "status" || options.Command == "info" || options.Command == "scan" ||
        options.Command == "doctor") {
        if (positional.size() != 1) {
            return options.Command + " takes no argument";
        }
    } else if (options.Command == "history") {
        if (positional.size() != 2) {
            return "history needs one serial number";
        }
        options.History.Serial = positional[1];
    } else if (options.Command == "discover") {
        return TakeDiscoverOptions(positional, options);
    } else if (options.Command == "element") {
        return TakeElementOptions(positional, options);
    } else if (options.Command == "update" || options.Command == "diff") {
        if (positional.size() != 2) {
            return options.Command + " needs one setup file";
        }
        options.SetupFile = positional[1];
    } else {
        return "unknown command \"" + options.Command + "\"";
    }
    return "";
}
