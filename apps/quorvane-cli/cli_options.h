#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "provision_options.h"
#include "sim/backend.h"

// The discover command's choices.
struct TDiscoverOptions {
    bool Multicast = false;
    std::string ScanListFile;  // the addresses to ask, one per line; broadcast when empty
    uint16_t Port = 6767;      // listened on (the next port when it is taken)
    int Seconds = 5;           // how long replies are collected
};

// The element command's choices.
struct TElementOptions {
    std::string Action;   // "info" or "readings"
    int Seconds = 0;      // readings: how long they are collected
    std::string CsvFile;  // readings: the file written at the end; standard output when empty
};

// The batch command's choices: the operation and where the cables come from (exactly one of
// the ports, all cables, or virtual sensors).
struct TBatchOptions {
    std::string Operation;  // "update" or "retrieve"
    // "--port PATH", once per cable (or the deprecated "--ports PATH..."): serial ports,
    // opened as such only
    std::vector<std::string> Ports;
    bool AllCables = false;              // "--all-cables": every cable of ours on the machine
    std::vector<std::string> Scenarios;  // "--simulate SCENARIO", once per virtual sensor
    std::string OutputFolder = ".";      // retrieve: "--output-dir DIR"
};

// The list command's choices.
struct TListOptions {
    bool Scenarios = false;  // "--simulate": the virtual sensors on offer as well
};

// How a reporting command prints: text (an aligned table or "key: value" lines) for people,
// JSON for programs. Auto is text on a terminal and JSON otherwise, so pipes keep their JSON.
enum class TOutputFormat { Auto, Text, Json };

// The command line of quorvane-cli (see cli_grammar.h).
struct TCliOptions {
    TBackendOptions Backend;
    std::optional<int> RadioType;  // the settings key "RadioType" when not given
    // The sensor password: "--password-file", "--password" or QUORVANE_PASSWORD, in that order.
    std::string Password;
    bool ShowSecrets = false;  // retrieve: print the pass phrase and the WEP key
    bool Help = false;         // "--help", "-h" or "help": print the help and end
    bool Version = false;      // "--version": print the version and end
    bool Debug = false;        // "--debug": every part's debug messages to standard error
    TOutputFormat Format = TOutputFormat::Auto;  // "--format text|json", "--json"
    // "identify", "retrieve", "update", "diff", "status", "info", "scan", "doctor", "discover",
    // "element", "batch" or "list"
    std::string Command;
    // The command whose help is asked for, or that a usage mistake was made in ("batch
    // update"; "" for the tool).
    std::string HelpCommand;
    // Notes for standard error, such as an option that is deprecated.
    std::vector<std::string> Notes;
    // update, batch update: the setup to write; diff: the setup to compare; "-": standard
    // input
    std::string SetupFile;
    TDiscoverOptions Discover;
    TElementOptions Element;
    TBatchOptions Batch;
    TListOptions List;
    TWriteOptions Write;
    THistoryOptions History;
    TProvisionOptions Provision;
};

// Returns an error text for a usage error, empty on success. environmentPassword is the
// value of QUORVANE_PASSWORD (empty when not set).
//
// CLI11 rather than QCommandLineParser: the tool is a tree of commands (batch update, element
// readings), each with its own options and --help, and options that stand before or after
// the command; CLI11 has that tree, "--", and repeatable options built in, where
// QCommandLineParser knows one flat level and would need a parser per command glued by hand.
std::string ParseCliOptions(int argc, const char* const* argv, TCliOptions& options,
                            const std::string& environmentPassword = "");

// The help page of a command ("batch update"; "" for the tool's own page).
std::string CliHelpText(const std::string& command);
