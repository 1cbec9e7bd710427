#include "cli_options.h"

#include <algorithm>
#include <map>
#include <vector>

#include "cli_grammar.h"

#include "core/safe_file.h"
#include "model/radio_type.h"

namespace {
// A week of readings at most.
constexpr int kMaxReadingSeconds = 7 * 86400;

const std::map<std::string, int> kRadioTypes = {
    {"none", rtNone},     {"wifi", rtWifi},         {"digi", rtDigiXSC},
    {"other", rtUnknown}, {"zigbee", rtDigiZigbee},
};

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

// A UDP port to listen on, from --listen-port or the deprecated forms of --port.
std::string TakeListenPort(const std::string& option, const std::string& text,
                           TDiscoverOptions& discover) {
    int port = 0;
    if (!ReadNumber(text, 1, 65534, port)) {
        return option + " must be a UDP port number from 1 to 65534";
    }
    discover.Port = static_cast<uint16_t>(port);
    return "";
}

std::string TakeDiscoverOptions(const TCliArguments& a, TCliOptions& options) {
    if (!a.Scenarios.empty()) {
        return "discover does not use --simulate";
    }
    if (options.Discover.Multicast && !options.Discover.ScanListFile.empty()) {
        return "--multicast and --scan-list cannot be used together";
    }
    // Earlier versions took the UDP port from --port, which names a cable everywhere else.
    std::optional<std::string> deprecatedPort = a.DiscoverPort;
    if (!deprecatedPort && !a.Ports.empty()) {
        deprecatedPort = a.Ports.back();
    }
    if (deprecatedPort) {
        options.Notes.push_back("discover --port N is deprecated: use --listen-port N");
        if (!a.ListenPort) {
            return TakeListenPort("--port", *deprecatedPort, options.Discover);
        }
    }
    return a.ListenPort ? TakeListenPort("--listen-port", *a.ListenPort, options.Discover) : "";
}

// batch: exactly one source of cables.
std::string TakeBatchOptions(const TCliArguments& a, TCliOptions& options) {
    TBatchOptions& batch = options.Batch;
    batch.Ports = a.Ports;
    batch.Ports.insert(batch.Ports.end(), a.PortLists.begin(), a.PortLists.end());
    if (!a.PortLists.empty()) {
        options.Notes.push_back("--ports is deprecated: give --port once per cable");
    }
    batch.Scenarios = a.Scenarios;
    batch.AllCables = a.AllCables;
    const int sources = (batch.Ports.empty() ? 0 : 1) + (batch.AllCables ? 1 : 0) +
                        (batch.Scenarios.empty() ? 0 : 1);
    if (sources != 1) {
        return "batch needs one of --port PATH..., --all-cables or --simulate SCENARIO";
    }
    for (size_t i = 0; i < batch.Ports.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (batch.Ports[i] == batch.Ports[j]) {
                return std::string(a.PortLists.empty() ? "--port" : "--ports") + " names " +
                       batch.Ports[i] + " twice";
            }
        }
    }
    return "";
}

// provision: the site's setup on every cable of ours, or on the --simulate sensors.
std::string TakeProvisionOptions(const TCliArguments& a, TCliOptions& options) {
    if (!a.Ports.empty() || !a.PortLists.empty() || a.AllCables || a.OutputDir) {
        return "provision watches every cable of ours, or the --simulate sensors";
    }
    if (a.Verify) {
        return "provision always verifies: --verify is not needed";
    }
    // A station runs for hours: a password in its process list is open to every user.
    if (a.Password) {
        return "provision takes the sensor password from --password-file or "
               "QUORVANE_PASSWORD, not from the command line";
    }
    if (a.Unlisted && *a.Unlisted != "skip" && *a.Unlisted != "apply") {
        return "--unlisted takes skip or apply";
    }
    options.Batch.Scenarios = a.Scenarios;
    options.Provision = {.PerSensorFile = a.PerSensor.value_or(""),
                         .ApplyToUnlisted = a.Unlisted == "apply",
                         .Once = a.Once,
                         .AuditFile = a.Audit.value_or("")};
    return "";
}

// The deepest command the line named so far.
const CLI::App& GivenCommand(const CLI::App& root) {
    const CLI::App* command = &root;
    while (!command->get_subcommands().empty()) {
        command = command->get_subcommands().front();
    }
    return *command;
}

// CLI11's text for a mistake it found, in the words of the tool's other usage errors.
std::string UsageErrorText(const CLI::ParseError& error, const std::vector<std::string>& args) {
    const std::string text = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) == nullptr ||
        text.find(": ") == std::string::npos) {
        return text;
    }
    std::string option = text.substr(0, text.find(": "));
    if (option.empty()) {
        // CLI11 names no hidden option: the value is missing after the last one given.
        const auto last = std::find_if(args.rbegin(), args.rend(),
                                       [](const std::string& arg) { return arg.starts_with("-"); });
        option = last != args.rend() ? *last : "an option";
    }
    return option == "--ports" ? "--ports needs at least one path" : option + " needs a value";
}

// The command's arguments: none, or the one setup file. Texts as earlier versions gave them.
std::string TakeArguments(const std::string& path, const std::vector<std::string>& given,
                          TCliArguments& a, TCliOptions& options) {
    if (path == "update" || path == "diff" || path == "batch update") {
        std::vector<std::string> files = given;
        if (files.empty() && a.SetupFileInPortList && path == "batch update") {
            // "batch update --ports A B FILE": the last path is the file.
            files.push_back(a.PortLists[*a.SetupFileInPortList]);
            a.PortLists.erase(a.PortLists.begin() +
                              static_cast<std::ptrdiff_t>(*a.SetupFileInPortList));
        }
        if (files.size() != 1) {
            return path + " needs one setup file";
        }
        options.SetupFile = files.front();
        return "";
    }
    if (path == "provision") {
        if (given.size() != 1) {
            return "provision needs one setup file";
        }
        options.SetupFile = given.front();
        return "";
    }
    if (path == "history") {
        if (given.size() != 1) {
            return "history needs one serial number";
        }
        options.History.Serial = given.front();
        return "";
    }
    if (path == "element" || path == "element info" || path == "element readings") {
        return path == "element" || !given.empty() ? "element needs info or readings" : "";
    }
    if (path == "batch") {
        return "batch needs update FILE or retrieve";
    }
    return given.empty() ? "" : path + " takes no argument";
}

// Checks what the line gave and fills the options, for the command at path.
std::string TakeCommand(const std::string& path, TCliArguments& a, TCliOptions& options,
                        const std::string& environmentPassword) {
    std::string error;
    if (a.Radio) {
        const auto found = kRadioTypes.find(*a.Radio);
        if (found == kRadioTypes.end()) {
            return "unknown radio type \"" + *a.Radio + "\"";
        }
        options.RadioType = found->second;
    }
    if (a.PasswordFile && a.Password) {
        return "--password and --password-file cannot be used together";
    }
    if (a.PasswordFile) {
        error = ReadPasswordFile(*a.PasswordFile, options.Password);
        if (!error.empty()) {
            return error;
        }
    } else {
        options.Password = a.Password.value_or(environmentPassword);
    }
    if (a.Format && *a.Format != "text" && *a.Format != "json") {
        return "--format must be text or json";
    }
    if (a.Json && a.Format == "text") {
        return "--format text and --json cannot be used together";
    }
    options.Format = a.Json || a.Format == "json" ? TOutputFormat::Json
                     : a.Format == "text"         ? TOutputFormat::Text
                                                  : TOutputFormat::Auto;
    options.ShowSecrets = a.ShowSecrets;
    options.Debug = a.Debug;
    options.Discover.Multicast = a.Multicast;
    options.Discover.ScanListFile = a.ScanList.value_or("");
    options.Batch.OutputFolder = a.OutputDir.value_or(".");
    // Standard output is where the readings go without a file.
    options.Element.CsvFile = a.Csv == "-" ? "" : a.Csv.value_or("");

    const std::vector<std::string>& atRoot = a.Positional[""];
    if (path.empty()) {
        return atRoot.empty() ? "no command given" : "unknown command \"" + atRoot.front() + "\"";
    }
    options.Command = path.substr(0, path.find(' '));
    if (!a.Misplaced.empty()) {
        return a.Misplaced.front();
    }
    error = TakeArguments(path, a.Positional[path], a, options);
    if (error.empty() && !atRoot.empty()) {
        error = "unknown command \"" + atRoot.front() + "\"";
    }
    if (!error.empty()) {
        return error;
    }
    const bool readings = path == "element readings";
    if (a.Seconds) {
        const int highest = readings ? kMaxReadingSeconds : 3600;
        int& seconds = readings ? options.Element.Seconds : options.Discover.Seconds;
        if (!ReadNumber(*a.Seconds, 1, highest, seconds)) {
            return "--seconds must be a whole number from 1 to " + std::to_string(highest);
        }
    }
    if (a.Csv && !readings) {
        return "--csv is for element readings only";
    }
    options.Write = {.Verify = a.Verify, .NoBackup = a.NoBackup};
    if (options.Command == "provision") {
        return TakeProvisionOptions(a, options);
    }
    if (options.Command == "batch") {
        options.Batch.Operation = path.substr(path.find(' ') + 1);
        if (a.OutputDir && options.Batch.Operation != "retrieve") {
            return "--output-dir is for batch retrieve only";
        }
        return TakeBatchOptions(a, options);
    }
    if (!a.PortLists.empty() || a.AllCables || a.OutputDir || a.Scenarios.size() > 1) {
        return "--ports, --all-cables, --output-dir and a second --simulate are for batch only";
    }
    if (options.Command == "discover") {
        return TakeDiscoverOptions(a, options);
    }
    if (!a.Ports.empty() && !a.Scenarios.empty()) {
        return "--port and --simulate cannot be used together";
    }
    options.Backend.portPath = a.Ports.empty() ? "" : a.Ports.back();
    options.Backend.scenario = a.Scenarios.empty() ? "" : a.Scenarios.front();
    if (options.Command == "element") {
        options.Element.Action = path.substr(path.find(' ') + 1);
        if (readings && options.Element.Seconds == 0) {
            return "element readings needs --seconds";
        }
    }
    options.List.Scenarios = a.ListScenarios;
    return "";
}

}  // namespace

std::string ParseCliOptions(int argc, const char* const* argv, TCliOptions& options,
                            const std::string& environmentPassword) {
    TCliGrammar grammar;
    CLI::App& root = grammar.Root();
    TCliArguments& a = grammar.Arguments();
    try {
        root.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        options.Help = true;
        options.HelpCommand = TCliGrammar::PathOf(GivenCommand(root));
        return "";
    } catch (const CLI::ParseError& error) {
        options.HelpCommand = TCliGrammar::PathOf(GivenCommand(root));
        return UsageErrorText(error, std::vector<std::string>(argv + 1, argv + argc));
    }
    const std::string path = TCliGrammar::PathOf(GivenCommand(root));
    options.HelpCommand = path;
    // Only options are left over, the arguments having their own places; CLI11 keeps the
    // "--" that ended them there too.
    for (const std::string& unknown : root.remaining(true)) {
        if (unknown != "--") {
            return "unknown option " + unknown;
        }
    }
    if (a.Version) {
        options.Version = true;
        return "";
    }
    if (root.got_subcommand("help")) {
        // The words after help name a command; the grammar would take them as one.
        const std::vector<std::string> args(argv + 1, argv + argc);
        std::string asked;
        for (auto word = std::find(args.begin(), args.end(), "help") + 1; word < args.end();
             ++word) {
            if (!word->starts_with("-")) {
                asked += (asked.empty() ? "" : " ") + *word;
            }
        }
        const CLI::App* command = grammar.Find(asked);
        options.HelpCommand = command != nullptr ? TCliGrammar::PathOf(*command) : "";
        if (command == nullptr) {
            return "unknown command \"" + asked + "\"";
        }
        options.Help = true;
        return "";
    }
    return TakeCommand(path, a, options, environmentPassword);
}

std::string CliHelpText(const std::string& command) {
    const TCliGrammar grammar;
    return grammar.HelpText(command);
}
