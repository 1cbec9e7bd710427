/*
 * Builds the windows' command line from the single option table kWindowOptions, so the parser and
 * the help page always take the same options. ParseQuorvaneOptions runs a Qt parse and copies the
 * results into TQuorvaneOptions. EarlyRequest scans the raw argv for help or version before any Qt
 * object exists. WindowHelpText lays the same table out as a two-column help page for either
 * program. The parser only registers -h, --help and --version so that they are not parse errors;
 * it does not answer them, so EarlyRequest has to be asked first.
 */
#include "frontend/command_line.h"

#include <QCommandLineParser>
#include <cstring>
#include <vector>

TQuorvaneOptions ParseQuorvaneOptions(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    for (const TWindowOption& option : kWindowOptions) {
        // An empty ValueName makes the option a switch that takes no value.
        QCommandLineOption parsed(option.Name, option.Description, option.ValueName);
        // An empty description keeps the option out of Qt's generated help, as it does in
        // WindowHelpText.
        if (*option.Description == '\0') {
            parsed.setFlags(QCommandLineOption::HiddenFromHelp);
        }
        parser.addOption(parsed);
    }
    // Answered before the parse by EarlyRequest; known here so they are no mistake.
    parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
    parser.addOption(QCommandLineOption(QStringLiteral("version")));

    TQuorvaneOptions options;
    error.clear();
    // QCommandLineParser treats the first entry as the program name, and the arguments given here
    // exclude it, so a name is put in front. On failure the options stay default-constructed.
    if (!parser.parse(QStringList("quorvane") + arguments)) {
        error = parser.errorText();
        return options;
    }
    // value() gives an empty string for an option that was not given, so empty means absent.
    options.Port = parser.value("port");
    options.Simulate = parser.value("simulate");
    options.Screenshot = parser.value("screenshot");
    options.TabScreenshots = parser.value("screenshot-tabs");
    options.Debug = parser.isSet("debug");
    options.Other = parser.positionalArguments();
    // This check runs after the fields are filled, so the options come back complete alongside
    // this error.
    if (!options.Port.isEmpty() && !options.Simulate.isEmpty()) {
        error = "--port and --simulate cannot be used together";
    }
    return options;
}

// Scans from argv[1] and stops at "--", so a "--help" after it is left as a positional argument.
// The first match wins: "--version --help" gives Version. Only the exact spellings match.
TEarlyRequest EarlyRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0) {
            break;
        }
        if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
            return TEarlyRequest::Help;
        }
        if (std::strcmp(argument, "--version") == 0) {
            return TEarlyRequest::Version;
        }
    }
    return TEarlyRequest::None;
}

// Options with an empty description are never listed, and Carbelin's page also drops the
// QuorvaneOnly ones. For example, "port" with "PATH" becomes the label "--port PATH".
std::string WindowHelpText(TWindowProgram program) {
    const bool quorvane = program == TWindowProgram::Quorvane;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const TWindowOption& option : kWindowOptions) {
        if (*option.Description != '\0' && (quorvane || !option.QuorvaneOnly)) {
            const std::string value =
                *option.ValueName == '\0' ? "" : std::string(" ") + option.ValueName;
            rows.emplace_back(std::string("--") + option.Name + value, option.Description);
        }
    }
    rows.emplace_back("-h, --help", "print this help and end");
    rows.emplace_back("--version", "print the version and end");
    std::string text;
    if (quorvane) {
        text =
            "usage: quorvane [--port PATH | --simulate SCENARIO] [--debug] [/S | /M] [/PPORT]\n"
            "       quorvane --help | --version\n\n"
            "Finds the USB programmer cable and the sensor behind it, reads every setting of\n"
            "the sensor and its radio, lets you edit them and writes them back; with status,\n"
            "scan, ping and connect tests, UDP discovery, saved setups, a report and\n"
            "maintenance tools. Without options it searches for the cable.\n";
    } else {
        text =
            "usage: carbelin [--port PATH | --simulate SCENARIO] [--debug]\n"
            "       carbelin --help | --version\n\n"
            "Opens a pass-through to the CO2 element of a sensor, charts live readings,\n"
            "exports them as CSV and calibrates the element. Without options it searches for\n"
            "the cable.\n";
    }
    text += "\nOptions:\n";
    for (const auto& [label, description] : rows) {
        // Pads each label to 24 columns, so "--port PATH" (11 characters) gets 13 spaces. A label
        // of 24 characters or more gets a single space, so it never runs into its description.
        text += "  " + label + std::string(label.size() < 24 ? 24 - label.size() : 1, ' ') +
                description + "\n";
    }
    if (quorvane) {
        text +=
            "\nThe Discover window reads three switches: /S scans the subnet, /M asks the\n"
            "multicast group (the default is broadcast), and /P followed by a number listens\n"
            "on that UDP port instead of 6767.\n";
    }
    text += quorvane ? "\nExample:\n  quorvane --simulate wifi-temperature\n"
                     : "\nExample:\n  carbelin --simulate co2\n";
    return text;
}
