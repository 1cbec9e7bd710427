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
    std::string Operation;               // "update" or "retrieve"
    std::vector<std::string> Ports;      // "--ports PATH...": serial ports, opened as such only
    bool AllCables = false;              // "--all-cables": every cable of ours on the machine
    std::vector<std::string> Scenarios;  // "--simulate SCENARIO", once per virtual sensor
    std::string OutputFolder = ".";      // retrieve: "--output-dir DIR"
};

// How a reporting command prints: text (an aligned table or "key: value" lines) for people,
// JSON for programs. Auto is text on a terminal and JSON otherwise, so pipes keep their JSON.
enum class TOutputFormat { Auto, Text, Json };

// The command line of quorvane-cli (see kCliUsage).
struct TCliOptions {
    TBackendOptions Backend;
    std::optional<int> RadioType;  // the settings key "RadioType" when not given
    // The sensor password: "--password-file", "--password" or QUORVANE_PASSWORD, in that order.
    std::string Password;
    bool ShowSecrets = false;                    // retrieve: print the pass phrase and the WEP key
    bool Help = false;                           // "--help": print the usage and end
    bool Version = false;                        // "--version": print the version and end
    TOutputFormat Format = TOutputFormat::Auto;  // "--format text|json", "--json"
    // "identify", "retrieve", "update", "diff", "status", "info", "scan", "doctor", "discover",
    // "element" or "batch"
    std::string Command;
    // update, batch update: the setup to write; diff: the setup to compare
    std::string SetupFile;
    TDiscoverOptions Discover;
    TElementOptions Element;
    TBatchOptions Batch;
    TWriteOptions Write;
    THistoryOptions History;
    TProvisionOptions Provision;
};

inline constexpr const char* kCliUsage =
    "usage: quorvane-cli [--port PATH | --simulate SCENARIO] "
    "[--radio none|wifi|digi|other|zigbee]\n"
    "                    [--password-file FILE] [--show-secrets] COMMAND\n"
    "       quorvane-cli discover [--multicast | --scan-list FILE] [--port N] [--seconds S]\n"
    "       quorvane-cli [--port PATH | --simulate SCENARIO] element info\n"
    "       quorvane-cli [--port PATH | --simulate SCENARIO] element readings --seconds S\n"
    "                    [--csv FILE]\n"
    "       quorvane-cli [...] update FILE [--verify] [--no-backup]\n"
    "       quorvane-cli history SERIAL\n"
    "       quorvane-cli provision SETUP.json [--per-sensor CSV] [--unlisted skip|apply]\n"
    "                    [--once] [--audit FILE] [--no-backup] [--simulate SCENARIO...]\n"
    "       quorvane-cli batch update FILE [--verify] [--no-backup]\n"
    "                    | batch retrieve [--output-dir DIR]\n"
    "                    (--ports PATH... | --all-cables | --simulate SCENARIO...)\n"
    "                    [--radio TYPE] [--password-file FILE] [--show-secrets]\n"
    "       quorvane-cli --help | --version\n"
    "  identify           print the sensor's identity as JSON\n"
    "  retrieve           print the whole setup as JSON; the pass phrase and the WEP key\n"
    "                     only with --show-secrets\n"
    "  status             print the radio's network state and the battery estimate as JSON\n"
    "  info               print versions, serial number and calibration data as JSON\n"
    "  scan               print the Wi-Fi networks the radio finds as JSON (the strongest\n"
    "                     reading of each access point and name)\n"
    "  update FILE        write the setup in FILE (same JSON form as retrieve prints): the\n"
    "                     file's values are written as they stand; fields left out keep what\n"
    "                     the sensor holds, or take Quorvane's settings where Quorvane's\n"
    "                     Update would; texts are single bytes (Latin-1)\n"
    "  diff FILE          print, one line per field, what update FILE would change on the\n"
    "                     sensor (\"Path: sensor value -> new value\"); nothing when nothing\n"
    "                     would change; secrets as stars\n"
    "  doctor             check what makes the cable work on this machine (serial group,\n"
    "                     udev rule, modem managers, latency timer, ping permission,\n"
    "                     folders, programs holding the port) and print the fix for each\n"
    "                     failure; exit status 1 when one failed\n"
    "  discover           ask the local network for sensor gateways and managers and print\n"
    "                     each device that answers as JSON: by broadcast (the default), to\n"
    "                     the multicast group, or to each address of a file (one IPv4\n"
    "                     address a line, # starts a comment); listens on port N (6767, or\n"
    "                     N + 1 when N is taken) for S seconds (5)\n"
    "  element info       print the CO2 element's sensor serial number and the sensor's,\n"
    "                     radio's and element's firmware versions as JSON\n"
    "  element readings   collect the CO2 element's readings for S seconds (one a second)\n"
    "                     and print them as CSV as they come, or write them to FILE at the\n"
    "                     end: \"Serial Number\", \"Passing Time\" (days hh:mm:ss since the\n"
    "                     start), \"Value\" (ppm); a semicolon separates the fields where the\n"
    "                     locale's decimal separator is a comma; Ctrl+C ends early\n"
    "                     The element commands use Carbelin's settings and output log.\n"
    "  update FILE --verify\n"
    "                     read the sensor back after the update and compare it with what was\n"
    "                     written; a difference fails (exit status 1) naming the fields\n"
    "                     Before writing, update keeps the setup it read as\n"
    "                     SERIAL/YYYYMMDD-HHMMSS.json in the data folder (owner-only; secrets\n"
    "                     only with the setting BackupSecrets); --no-backup keeps none\n"
    "  provision SETUP.json\n"
    "                     configure every sensor whose cable is plugged in: identify, back\n"
    "                     up, write the site's setup with the sensor's own fields from the\n"
    "                     CSV (a header naming serial and any of name, location, static_ip,\n"
    "                     subnet_mask, gateway, dns, destination, destination_port, ssid,\n"
    "                     transmit_period), verify, and append one JSON line to the audit\n"
    "                     log (ProvisionAudit.jsonl in the data folder); a sensor not in\n"
    "                     the CSV is skipped unless --unlisted apply; --once ends after the\n"
    "                     cables present; Ctrl+C stops between two exchanges, says what\n"
    "                     each sensor holds and prints a summary\n"
    "  history SERIAL     list the sensor's backups and its records in the parameter report\n"
    "  batch update FILE  the same update on every cable at once: the serial ports listed\n"
    "                     after --ports (to the end of the line or the next option), every\n"
    "                     cable of ours on the machine (--all-cables), or one virtual sensor\n"
    "                     per --simulate; a live table on a terminal, else one JSON line per\n"
    "                     sensor; exit status 1 when one sensor failed\n"
    "  batch retrieve     the retrieve on every cable at once, each sensor's setup written to\n"
    "                     DIR/SERIAL.json (DIR: --output-dir, else the current folder)\n"
    "The sensor password comes from the first line of --password-file FILE or from the\n"
    "environment variable QUORVANE_PASSWORD. --password TEXT works too, but any user of\n"
    "this machine can read it in the process list.\n"
    "Exit status: 0 done, 1 the operation failed, 2 a usage error or a setup file that\n"
    "breaks a rule (nothing written), 3 no cable or device found, 130 or 143 stopped by\n"
    "Ctrl+C or SIGTERM (the sensor's radio gets its line back; what was written is said).\n";

// Returns an error text for a usage error, empty on success. environmentPassword is the
// value of QUORVANE_PASSWORD (empty when not set).
std::string ParseCliOptions(int argc, const char* const* argv, TCliOptions& options,
                            const std::string& environmentPassword = "");
