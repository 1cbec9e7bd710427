/*
 * Builds the command-line grammar with CLI11: a root app holding the tool's options, one
 * subcommand per command, and nested subcommands under element and batch. Each command's help
 * comes from a CommandDocs entry found by its space-separated path. Every option is a callback
 * that writes into the shared arguments_ as it is parsed, so repeated values keep their
 * command-line order. Counts and conflicts are left to the checks, which name the mistake. The
 * root falls through and allows extras, so a tool option written after a command still reaches the
 * root and unknown words are kept. HelpText walks the same apps with Find, ShownOptions and
 * OptionLabel to print a page.
 */
#include "cli_grammar.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

// A function-local static, built once on the first call. Entries are matched by exact path: "" is
// the tool and "batch update" is a nested command. AddCommand looks up each command's entry
// through Doc, which throws for a missing path, so every command added needs an entry here or the
// constructor throws.
const std::vector<TCommandDoc>& CommandDocs() {
    static const std::vector<TCommandDoc> docs = {
        {"",
         "quorvane-cli [OPTIONS] COMMAND [ARGUMENTS]\n"
         "       quorvane-cli [--port PATH | --simulate SCENARIO] [--radio TYPE] COMMAND\n"
         "       quorvane-cli discover [--multicast | --scan-list FILE] [--listen-port N]\n"
         "                    [--seconds S]\n"
         "       quorvane-cli [--port PATH | --simulate SCENARIO] element readings --seconds S\n"
         "                    [--csv FILE]\n"
         "       quorvane-cli batch update FILE | batch retrieve [--output-dir DIR]\n"
         "                    (--port PATH... | --all-cables | --simulate SCENARIO...)\n"
         "       quorvane-cli help [COMMAND] | --help | --version",
         "configure battery-powered wireless sensors without a window",
         "Runs Quorvane's Retrieve, Update, Status, Info and network scan on the sensor behind\n"
         "the USB programmer cable, and logs a CO2 element's readings. It searches for the\n"
         "cable as Quorvane does, or uses --port PATH or a virtual sensor (--simulate\n"
         "SCENARIO), and writes Quorvane's output log, update log and parameter report.\n"
         "Options may stand before or after the command; -- ends the options, and a setup\n"
         "file named - is read from standard input.",
         "quorvane-cli --simulate wifi-temperature retrieve > setup.json\n"
         "quorvane-cli --port /dev/ttyUSB0 --radio wifi update setup.json"},
        {"identify", "quorvane-cli [OPTIONS] identify", "print the sensor's identity",
         "Finds the sensor and prints what stands behind the cable: the device type, the sensor\n"
         "kind, the board's version, the serial number, the MAC address and the radio's\n"
         "firmware version.",
         "quorvane-cli --simulate wifi-temperature identify"},
        {"retrieve", "quorvane-cli [OPTIONS] retrieve [--show-secrets]",
         "print the whole setup as JSON",
         "Reads every setting of the sensor and its radio and prints the setup as JSON, in the\n"
         "form update reads. The pass phrase (or enterprise password) and the WEP key only\n"
         "with --show-secrets.",
         "quorvane-cli --port /dev/ttyUSB0 retrieve > setup.json"},
        {"update", "quorvane-cli [OPTIONS] update FILE [--verify] [--no-backup]",
         "write a setup file to the sensor",
         "Writes the setup in FILE (the JSON form retrieve prints; - reads it from standard\n"
         "input): the file's values are written as they stand; fields left out keep what the\n"
         "sensor holds, or take Quorvane's settings where Quorvane's Update would. Texts are\n"
         "single bytes (Latin-1). A file that breaks a rule is refused, with the field named,\n"
         "before anything is written. Before writing, the setup read from the sensor is kept\n"
         "as SERIAL/YYYYMMDD-HHMMSS.json in the data folder (owner-only; secrets only with the\n"
         "setting BackupSecrets), so update of that file undoes the write. --verify reads the\n"
         "sensor back and compares it with what was written; a difference fails (exit status\n"
         "1) and names the fields.",
         "quorvane-cli --port /dev/ttyUSB0 --password-file pw.txt update setup.json"},
        {"diff", "quorvane-cli [OPTIONS] diff FILE", "print what update FILE would change",
         "Reads the sensor and prints, one line per field, what update FILE would change\n"
         "(\"Path: sensor value -> new value\"); nothing when nothing would change. Secrets show\n"
         "as stars. Exit status 1 when there are differences, 0 when there are none, as\n"
         "diff(1) says; - reads the file from standard input.",
         "quorvane-cli --simulate wifi-temperature diff changes.json"},
        {"status", "quorvane-cli [OPTIONS] status",
         "print the radio's network state and the battery estimate",
         "Asks the radio for its network state (DHCP, address, connection, signal) and the\n"
         "board for the battery estimate.",
         "quorvane-cli --port /dev/ttyUSB0 status --format text"},
        {"info", "quorvane-cli [OPTIONS] info",
         "print versions, serial number and calibration data",
         "Prints the sensor's and the radio's versions, the serial number and the calibration\n"
         "data.",
         "quorvane-cli --simulate wifi-temperature info --json"},
        {"scan", "quorvane-cli [OPTIONS] scan", "print the Wi-Fi networks the radio finds",
         "Prints the networks a Wi-Fi radio finds: the strongest reading of each access point\n"
         "and name, as the Available Networks dialog lists them. The radio leaves its network\n"
         "for the scan; a restart (or power cycle) of the sensor brings it back.",
         "quorvane-cli --simulate wifi-v9 scan"},
        {"doctor", "quorvane-cli doctor", "check what makes the cable work on this machine",
         "Checks the serial group, the udev rule, modem managers, the cable's latency timer,\n"
         "the ping permission, the folders and the programs holding the port, and prints the\n"
         "fix for each failure; exit status 1 when one failed.",
         "quorvane-cli doctor"},
        {"discover",
         "quorvane-cli discover [--multicast | --scan-list FILE] [--listen-port N]\n"
         "                    [--seconds S]",
         "find sensor gateways and managers on the local network",
         "Asks the local network for sensor gateways and managers and prints each device that\n"
         "answers: by broadcast (the default), to the multicast group, or to each address of a\n"
         "file (one IPv4 address a line, # starts a comment). Listens on UDP port N (6767, or\n"
         "N + 1 when N is taken) for S seconds (5).",
         "quorvane-cli discover --multicast --seconds 10"},
        {"element", "quorvane-cli [OPTIONS] element (info | readings --seconds S [--csv FILE])",
         "the CO2 element's info and readings",
         "Runs Carbelin's operations on a CO2 sensor's element, with Carbelin's settings and\n"
         "output log.",
         "quorvane-cli --simulate co2 element info"},
        {"element info", "quorvane-cli [OPTIONS] element info",
         "print the element's serial number and firmware versions",
         "Prints the sensor's serial number and the sensor's, radio's and element's firmware\n"
         "versions.",
         "quorvane-cli --simulate co2 element info"},
        {"element readings", "quorvane-cli [OPTIONS] element readings --seconds S [--csv FILE]",
         "collect the element's readings as CSV",
         "Collects the CO2 element's readings for S seconds (one a second) and prints them as\n"
         "CSV as they come, or writes them to FILE at the end (- is standard output):\n"
         "\"Serial Number\", \"Passing Time\" (days hh:mm:ss since the start), \"Value\" (ppm); a\n"
         "semicolon separates the fields where the locale's decimal separator is a comma.\n"
         "Ctrl+C ends early and keeps the readings so far.",
         "quorvane-cli --simulate co2 element readings --seconds 60 --csv co2.csv"},
        {"batch",
         "quorvane-cli batch (update FILE | retrieve [--output-dir DIR])\n"
         "                    (--port PATH... | --all-cables | --simulate SCENARIO...)",
         "the same operation on many cables at once",
         "Runs the same Update or Retrieve on several cables at once, one worker per cable: the\n"
         "serial ports given with --port (once per cable), every cable of ours on the machine\n"
         "(--all-cables), or one virtual sensor per --simulate. A live table on a terminal,\n"
         "else one JSON line per sensor; exit status 1 when one sensor failed.",
         "quorvane-cli batch update setup.json --port /dev/ttyUSB0 --port /dev/ttyUSB1"},
        {"batch update",
         "quorvane-cli batch update FILE (--port PATH... | --all-cables |\n"
         "                    --simulate SCENARIO...)",
         "update FILE on every cable",
         "The update of FILE on every cable at once (- reads FILE from standard input): the\n"
         "same file checks, backups, verification, exchange, texts, logs and report records as\n"
         "update.",
         "quorvane-cli batch update setup.json --all-cables --radio wifi"},
        {"batch retrieve",
         "quorvane-cli batch retrieve [--output-dir DIR]\n"
         "                    (--port PATH... | --all-cables | --simulate SCENARIO...)",
         "retrieve every cable's setup into DIR/SERIAL.json",
         "The retrieve on every cable at once, each sensor's setup written to DIR/SERIAL.json\n"
         "(DIR: --output-dir, else the current folder), readable by its owner only.",
         "quorvane-cli batch retrieve --output-dir setups --all-cables"},
        {"history", "quorvane-cli history SERIAL", "list a sensor's backups and report records",
         "Lists the backups kept before each Update of the sensor with serial number SERIAL,\n"
         "and its records in the parameter report.",
         "quorvane-cli history C4B3A2E1"},
        {"provision",
         "quorvane-cli provision SETUP.json [--per-sensor CSV] [--unlisted skip|apply]\n"
         "                    [--once] [--audit FILE] [--no-backup] [--simulate SCENARIO...]",
         "configure, verify and back up every sensor plugged in",
         "The bench station: for every sensor whose cable is plugged in, identifies it, backs\n"
         "it up, writes the site's setup with the sensor's own fields from the CSV table (a\n"
         "header naming serial and any of name, location, static_ip, subnet_mask, gateway,\n"
         "dns, destination, destination_port, ssid, transmit_period), verifies it and appends\n"
         "one JSON line to the audit log (ProvisionAudit.jsonl in the data folder, or --audit\n"
         "FILE). A sensor not in the table is skipped unless --unlisted apply. It then waits\n"
         "for the next cable; --once ends after the cables present. Ctrl+C stops between two\n"
         "exchanges, says what each sensor holds and prints a summary. The sensor password\n"
         "comes from --password-file or QUORVANE_PASSWORD only.",
         "quorvane-cli provision site.json --per-sensor sensors.csv"},
        {"list", "quorvane-cli [OPTIONS] list [--simulate]",
         "list the programmer cables (and virtual sensors) on offer",
         "Lists the programmer cables found, as the other commands search for them: the port,\n"
         "the chip's USB serial number, the chip, and whether the port can be opened (and why\n"
         "not). With --simulate, the virtual sensors --simulate SCENARIO offers as well.",
         "quorvane-cli list --simulate"},
        {"help", "quorvane-cli help [COMMAND]", "print the help of the tool or of a command",
         "Prints the help page of the tool, or of the command named.", "quorvane-cli help batch"},
    };
    return docs;
}

// Options that steer how a reporting command prints.
void AddFormatOptions(CLI::App& app, TCliArguments& arguments) {
    // The format is kept as the text given. --format and --json write separate fields, so both can
    // be set on one line.
    app.add_option_function<std::string>(
           "--format", [&arguments](const std::string& value) { arguments.Format = value; },
           "text (a table or key: value lines) or json; text on a terminal, else json")
        ->type_name("FORMAT")
        ->trigger_on_parse();
    // The callback receives the flag's count but ignores it, so giving --json twice is the same as
    // giving it once.
    app.add_flag_function(
        "--json", [&arguments](int64_t) { arguments.Json = true; }, "the same as --format json");
}

struct TCableOptionUse {
    // The flag changes only the help texts below. Each --port and --simulate appends in every
    // case.
    bool repeatable = false;  // a batch takes a list of cables
};

// Where the cable is and what stands behind it.
void AddCableOptions(CLI::App& app, TCliArguments& arguments, TCableOptionUse use = {}) {
    // Each --port appends to Ports, so a command that takes one cable still records every --port
    // given, in order.
    app.add_option_function<std::string>(
           "--port", [&arguments](const std::string& value) { arguments.Ports.push_back(value); },
           use.repeatable ? "a serial port that is a programmer cable (once per cable)"
                          : "use the serial port at PATH as the programmer cable")
        ->type_name("PATH")
        ->trigger_on_parse();
    // Scenarios collect the same way as ports, one entry per --simulate.
    app.add_option_function<std::string>(
           "--simulate",
           [&arguments](const std::string& value) { arguments.Scenarios.push_back(value); },
           use.repeatable ? "a virtual sensor (a preset name or a JSON file), once per sensor"
                          : "a virtual sensor (a preset name or a JSON file) behind the cable")
        ->type_name("SCENARIO")
        ->trigger_on_parse();
    // A later --radio overwrites an earlier one.
    app.add_option_function<std::string>(
           "--radio", [&arguments](const std::string& value) { arguments.Radio = value; },
           "the sensor's radio: none, wifi, digi, other or zigbee (default: Quorvane's "
           "setting)")
        ->type_name("TYPE")
        ->trigger_on_parse();
}

void AddPasswordOptions(CLI::App& app, TCliArguments& arguments) {
    // The file and the literal password go to separate fields. Nothing here chooses between them
    // when both are given.
    app.add_option_function<std::string>(
           "--password-file",
           [&arguments](const std::string& value) { arguments.PasswordFile = value; },
           "the sensor password: the first line of FILE")
        ->type_name("FILE")
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "--password", [&arguments](const std::string& value) { arguments.Password = value; },
           "the sensor password (others can read it in the process list)")
        ->type_name("TEXT")
        ->trigger_on_parse();
}

void AddShowSecrets(CLI::App& app, TCliArguments& arguments) {
    app.add_flag_function(
        "--show-secrets", [&arguments](int64_t) { arguments.ShowSecrets = true; },
        "print the pass phrase and the WEP key too");
}

// The callback holds field by reference, so field must outlive the app, which the members of
// arguments_ do. The returned option lets a caller hide it with group("").
CLI::Option* AddValue(CLI::App& app, const std::string& name, std::optional<std::string>& field,
                      const std::string& valueName, const std::string& help) {
    return app
        .add_option_function<std::string>(
            name, [&field](const std::string& value) { field = value; }, help)
        ->type_name(valueName)
        ->trigger_on_parse();
}

// The flag only sets the field to true, and nothing on the command line sets it back.
CLI::Option* AddFlag(CLI::App& app, const std::string& name, bool& field, const std::string& help) {
    return app.add_flag_function(
        name, [&field](int64_t) { field = true; }, help);
}

// Options that only some commands take. Given to another command they fall through to the
// tool, which says where they belong rather than calling them unknown.
struct TCommandOnlyOption {
    // The option's name as typed on the line.
    const char* Name;
    // Whether the option consumes a value word after it.
    bool TakesValue;
    // The commands that do take the option, as named in the message.
    const char* Commands;
};
// Each of these is registered on the root with an empty group, which keeps it out of help. Given
// to a command without its own copy, it falls through to the root, which adds "--once is for
// provision only" to Misplaced instead of setting the field.
constexpr TCommandOnlyOption kCommandOnlyOptions[] = {
    {"--verify", false, "update and batch update"},
    {"--no-backup", false, "update, batch update and provision"},
    {"--per-sensor", true, "provision"},
    {"--unlisted", true, "provision"},
    {"--once", false, "provision"},
    {"--audit", true, "provision"},
};

void AddMisplacedOptions(CLI::App& root, TCliArguments& arguments) {
    for (const TCommandOnlyOption& option : kCommandOnlyOptions) {
        const std::string text = std::string(option.Name) + " is for " + option.Commands + " only";
        if (option.TakesValue) {
            // Registering a value option also consumes its value, so "--audit FILE" after the
            // wrong command does not leave FILE behind as a positional argument.
            root.add_option_function<std::string>(
                    option.Name,
                    [&arguments, text](const std::string&) { arguments.Misplaced.push_back(text); },
                    "")
                ->group("")
                ->trigger_on_parse();
        } else {
            root.add_flag_function(
                    option.Name,
                    [&arguments, text](int64_t) { arguments.Misplaced.push_back(text); }, "")
                ->group("");
        }
    }
}

// What update and batch update do around the writing.
void AddWriteOptions(CLI::App& app, TCliArguments& arguments) {
    // Shared by update and batch update. Provision registers its own --no-backup, which writes the
    // same field.
    AddFlag(app, "--verify", arguments.Verify,
            "read the sensor back and compare it with what was written");
    AddFlag(app, "--no-backup", arguments.NoBackup,
            "keep no copy of the sensor's setup before writing");
}

// The arguments after a command; counted by the checks, which name the mistake.
void AddArguments(CLI::App& app, TCliArguments& arguments, const std::string& path) {
    // A hidden catch-all for each command's positional words, appended under the command's path.
    // For example, "batch update setup.json" gives Positional["batch update"] = {"setup.json"}.
    app.add_option_function<std::vector<std::string>>(
           "arguments",
           [&arguments, path](const std::vector<std::string>& values) {
               std::vector<std::string>& given = arguments.Positional[path];
               given.insert(given.end(), values.begin(), values.end());
           },
           "")
        ->group("")
        ->trigger_on_parse();
}

CLI::App& AddCommand(CLI::App& parent, TCliArguments& arguments, const std::string& name) {
    const std::string parentPath = TCliGrammar::PathOf(parent);
    // The path is the parent's path plus the name: "batch" and "update" give "batch update". The
    // root's empty path leaves the plain name.
    const std::string path = parentPath.empty() ? name : parentPath + " " + name;
    CLI::App& command = *parent.add_subcommand(name, TCliGrammar::Doc(path).Summary);
    AddArguments(command, arguments, path);
    return command;
}

// The text in lines of at most width columns, every line but the first indented.
std::string Wrapped(const std::string& text, size_t indent, size_t width) {
    std::istringstream words(text);
    std::string wrapped;
    size_t column = indent;
    for (std::string word; words >> word;) {
        // The first word of a line is never moved, so a word longer than the width stays whole
        // past the limit. For example, with indent 26 and width 80, at column 75 a 5-letter word
        // needs 75 + 1 + 5 = 81 columns, so it starts a new line at column 26.
        if (column > indent && column + 1 + word.size() > width) {
            wrapped += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            wrapped += ' ';
            ++column;
        }
        wrapped += word;
        column += word.size();
    }
    return wrapped;
}

}  // namespace

// The paths run up to the next option, as they did; a setup file they take up after
// "batch update" is given back to it by the checks.
void TCliGrammar::AddPortList(CLI::App& app) {
    // A hidden --ports takes every following word up to the next option. The callback runs at
    // parse time, after the constructor has set batchUpdate_, so the root's copy, registered
    // earlier, sees it as well.
    app.add_option_function<std::vector<std::string>>(
           "--ports",
           [this](const std::vector<std::string>& paths) {
               TCliArguments& a = arguments_;
               a.PortLists.insert(a.PortLists.end(), paths.begin(), paths.end());
               // After "batch update", more than one path means the last word may be the setup
               // file. For example, "batch update --ports a b setup.json" gives PortLists {a, b,
               // setup.json} and index 2. A single path is never taken as the file.
               if (batchUpdate_ != nullptr && batchUpdate_->parsed() && paths.size() > 1) {
                   a.SetupFileInPortList = a.PortLists.size() - 1;
               }
           },
           "")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->group("")
        ->trigger_on_parse();
}

// root_ owns the whole app tree. The command references and batchUpdate_ point into it, and every
// callback refers to this object's arguments_ or this, so they stay valid only while this object
// lives at its address.
TCliGrammar::TCliGrammar() : root_(std::make_unique<CLI::App>("", "quorvane-cli")) {
    CLI::App& root = *root_;
    TCliArguments& a = arguments_;
    root.description(Doc("").Summary);
    root.set_help_flag("-h,--help", "print this help and end");
    // Inherited by every command: the tool's options after a command, and unknown ones
    // named by the checks rather than thrown.
    root.fallthrough();
    // Words and options that no app knows are kept for the checks instead of ending the parse with
    // an exception.
    root.allow_extras();
    AddCableOptions(root, a);
    AddPasswordOptions(root, a);
    AddShowSecrets(root, a);
    AddFormatOptions(root, a);
    AddFlag(root, "--debug", a.Debug, "write the debug messages of every part to standard error");
    AddFlag(root, "--version", a.Version, "print the version and end");
    // Earlier versions took every option anywhere on the line.
    AddPortList(root);
    // These command options are registered again on the root in the empty group, so they parse
    // anywhere on the line without showing in the tool's help. The commands that use them register
    // visible copies that write the same fields.
    AddFlag(root, "--all-cables", a.AllCables, "")->group("");
    AddValue(root, "--output-dir", a.OutputDir, "DIR", "")->group("");
    AddFlag(root, "--multicast", a.Multicast, "")->group("");
    AddValue(root, "--scan-list", a.ScanList, "FILE", "")->group("");
    AddValue(root, "--seconds", a.Seconds, "S", "")->group("");
    AddValue(root, "--csv", a.Csv, "FILE", "")->group("");
    AddMisplacedOptions(root, a);
    // Under the empty path the root keeps the words that stand before any command, or all of them
    // when none is given.
    AddArguments(root, a, "");

    // Registering the cable and format options on the command itself puts them in its help page.
    // The root's copies still let them stand before the command.
    for (const char* name : {"identify", "status", "info", "scan"}) {
        CLI::App& command = AddCommand(root, a, name);
        AddCableOptions(command, a);
        AddFormatOptions(command, a);
    }
    CLI::App& retrieve = AddCommand(root, a, "retrieve");
    AddCableOptions(retrieve, a);
    AddShowSecrets(retrieve, a);
    for (const char* name : {"update", "diff"}) {
        CLI::App& command = AddCommand(root, a, name);
        AddCableOptions(command, a);
        AddPasswordOptions(command, a);
    }
    // get_subcommand finds the update just added. Only update, not diff, gets --verify and
    // --no-backup.
    AddWriteOptions(*root.get_subcommand("update"), a);
    AddCommand(root, a, "doctor");

    CLI::App& discover = AddCommand(root, a, "discover");
    AddFlag(discover, "--multicast", a.Multicast, "ask the multicast group");
    AddValue(discover, "--scan-list", a.ScanList, "FILE",
             "ask each address of FILE (one IPv4 address a line)");
    AddValue(discover, "--listen-port", a.ListenPort, "N",
             "the UDP port to listen on (6767; N + 1 when N is taken)");
    // This hidden --port is matched within discover before the root's, so "discover --port N"
    // fills DiscoverPort rather than adding a serial port.
    AddValue(discover, "--port", a.DiscoverPort, "N", "")->group("");
    AddValue(discover, "--seconds", a.Seconds, "S", "how long replies are collected (5)");
    AddFormatOptions(discover, a);

    CLI::App& element = AddCommand(root, a, "element");
    CLI::App& elementInfo = AddCommand(element, a, "info");
    AddCableOptions(elementInfo, a);
    AddFormatOptions(elementInfo, a);
    CLI::App& readings = AddCommand(element, a, "readings");
    AddCableOptions(readings, a);
    AddValue(readings, "--seconds", a.Seconds, "S", "how long the readings are collected");
    AddValue(readings, "--csv", a.Csv, "FILE",
             "write the readings to FILE at the end (- is standard output)");

    CLI::App& batch = AddCommand(root, a, "batch");
    // Marked repeatable only to change the help text, since --port appends for every command.
    AddCableOptions(batch, a, {.repeatable = true});
    AddFlag(batch, "--all-cables", a.AllCables, "every cable of ours on the machine");
    AddPortList(batch);
    AddPasswordOptions(batch, a);
    AddFormatOptions(batch, a);
    // Kept so that AddPortList's callback can tell whether batch update has been parsed.
    batchUpdate_ = &AddCommand(batch, a, "update");
    AddWriteOptions(*batchUpdate_, a);
    CLI::App& batchRetrieve = AddCommand(batch, a, "retrieve");
    AddValue(batchRetrieve, "--output-dir", a.OutputDir, "DIR",
             "the folder the setups are written to (the current folder)");
    AddShowSecrets(batchRetrieve, a);

    CLI::App& history = AddCommand(root, a, "history");
    AddFormatOptions(history, a);

    CLI::App& provision = AddCommand(root, a, "provision");
    AddCableOptions(provision, a, {.repeatable = true});
    AddPasswordOptions(provision, a);
    AddValue(provision, "--per-sensor", a.PerSensor, "CSV",
             "each sensor's own fields, by serial number");
    AddValue(provision, "--unlisted", a.Unlisted, "skip|apply",
             "a sensor not in the table: skipped (the default) or given the setup as it is");
    AddFlag(provision, "--once", a.Once, "handle the cables present, then end");
    AddValue(provision, "--audit", a.Audit, "FILE",
             "the audit log (ProvisionAudit.jsonl in the data folder)");
    AddFlag(provision, "--no-backup", a.NoBackup, "keep no copy of a sensor's setup first");
    AddFormatOptions(provision, a);

    CLI::App& list = AddCommand(root, a, "list");
    // Find matches the alias through check_name, and HelpText lists it beside the name.
    list.alias("ports");
    // Within list, --simulate is a flag that sets ListScenarios. This copy takes precedence over
    // the root's value-taking --simulate.
    AddFlag(list, "--simulate", a.ListScenarios, "list the virtual sensors on offer too");
    AddFormatOptions(list, a);

    AddCommand(root, a, "help");
}

const CLI::App* TCliGrammar::Find(const std::string& path) const {
    // An empty path returns the root. For "batch update" the search goes root, then batch, then
    // update. Any unknown word gives nullptr, and the first subcommand that accepts the word wins.
    const CLI::App* command = root_.get();
    std::istringstream words(path);
    std::string word;
    while (words >> word) {
        const auto subcommands = command->get_subcommands(
            [&word](const CLI::App* sub) { return sub->check_name(word); });
        if (subcommands.empty()) {
            return nullptr;
        }
        command = subcommands.front();
    }
    return command;
}

std::string TCliGrammar::PathOf(const CLI::App& command) {
    std::string path;
    // The walk stops at the root, whose parent is null, so the root adds no name: update under
    // batch gives "batch update", and the root itself gives "".
    for (const CLI::App* at = &command; at->get_parent() != nullptr; at = at->get_parent()) {
        path = path.empty() ? at->get_name() : at->get_name() + " " + path;
    }
    return path;
}

std::vector<const CLI::App*> TCliGrammar::Commands(const CLI::App& parent) const {
    // Every subcommand, in the order added, with none filtered out.
    return parent.get_subcommands([](const CLI::App*) { return true; });
}

const TCommandDoc& TCliGrammar::Doc(const std::string& path) {
    // A linear search. It throws logic_error for a path without an entry, so callers must pass
    // documented paths only.
    for (const TCommandDoc& doc : CommandDocs()) {
        if (doc.Path == path) {
            return doc;
        }
    }
    throw std::logic_error("no help for the command " + path);
}

std::vector<const CLI::Option*> TCliGrammar::ShownOptions(const CLI::App& command) {
    std::vector<const CLI::Option*> shown;
    // A command within a command ("batch update") takes the options of the one around it.
    for (const CLI::App* at = &command;
         at != nullptr && (at == &command || at->get_parent() != nullptr); at = at->get_parent()) {
        for (const CLI::Option* option : at->get_options()) {
            // Options in the empty group and positionals are left out. Help flags of the commands
            // around it are skipped, so -h, --help appears once.
            if (!option->get_group().empty() && !option->get_positional() &&
                (at == &command || option != at->get_help_ptr())) {
                shown.push_back(option);
            }
        }
    }
    // The help flag last, as every command has it.
    std::stable_partition(shown.begin(), shown.end(), [&command](const CLI::Option* option) {
        return option != command.get_help_ptr();
    });
    return shown;
}

std::string TCliGrammar::OptionLabel(const CLI::Option& option) {
    std::string label;
    // Short names come first, then long names, for example "-h, --help".
    for (const std::string& name : option.get_snames()) {
        label += (label.empty() ? "-" : ", -") + name;
    }
    for (const std::string& name : option.get_lnames()) {
        label += (label.empty() ? "--" : ", --") + name;
    }
    // A value option adds its type name, as in "--port PATH". A flag has type size 0 and gets
    // none.
    if (option.get_type_size() != 0) {
        label += " " + option.get_type_name();
    }
    return label;
}

std::string TCliGrammar::HelpText(const std::string& path) const {
    const CLI::App* command = Find(path);
    // A path that names no command gives an empty page.
    if (command == nullptr) {
        return "";
    }
    const TCommandDoc& doc = Doc(path);
    std::ostringstream text;
    // The description is rewrapped to 80 columns with no indent, so the line breaks in the docs
    // are not kept.
    text << "usage: " << doc.Usage << "\n\n" << Wrapped(doc.Description, 0, 80) << "\n";
    const std::vector<const CLI::App*> commands = Commands(*command);
    // "help" names no commands of its own; the tool's page lists them.
    if (!commands.empty()) {
        text << "\nCommands:\n";
        for (const CLI::App* sub : commands) {
            std::string name = sub->get_name();
            for (const std::string& alias : sub->get_aliases()) {
                name += ", " + alias;
            }
            // Names are padded to 20 columns, and a longer name is followed by a single blank.
            // "list, ports" is 11 characters, so 9 blanks follow.
            text << "  " << name << std::string(name.size() < 20 ? 20 - name.size() : 1, ' ')
                 << sub->get_description() << "\n";
        }
    }
    text << "\nOptions:\n";
    for (const CLI::Option* option : ShownOptions(*command)) {
        const std::string label = OptionLabel(*option);
        text << "  " << label;
        // After the two-blank indent, labels get a 24-column field, so descriptions start at
        // column 26. A label of 24 or more characters stands alone, and its description goes on
        // the next line at column 26, the same indent Wrapped uses for later lines.
        if (label.size() < 24) {
            text << std::string(24 - label.size(), ' ');
        } else {
            text << "\n" << std::string(26, ' ');
        }
        text << Wrapped(option->get_description(), 26, 80) << "\n";
    }
    text << "\nExample:\n";
    std::istringstream examples(doc.Example);
    // Each example line is printed as it stands, indented two blanks and not rewrapped.
    for (std::string line; std::getline(examples, line);) {
        text << "  " << line << "\n";
    }
    // Only the tool's page adds the password and exit status notes. A command's page points back
    // to it instead.
    if (path.empty()) {
        text << "\n"
             << kPasswordNote << "\n"
             << kExitStatusNote << "\n"
             << "Run \"quorvane-cli help COMMAND\" or \"quorvane-cli COMMAND --help\" for a "
                "command's\nown options and an example.\n";
    } else {
        text << "\nThe tool's options (--debug, --version, ...) may stand before or after the\n"
                "command; see \"quorvane-cli --help\".\n";
    }
    return text.str();
}
