#include "frontend/command_line.h"

#include <QCommandLineParser>

TQuorvaneOptions ParseQuorvaneOptions(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    const QCommandLineOption port("port", "Use the serial port at PATH as the programmer cable.",
                                  "PATH");
    const QCommandLineOption simulate(
        "simulate", "Put a virtual sensor (a preset name or a JSON file) behind the cable.",
        "SCENARIO");
    QCommandLineOption screenshot("screenshot",
                                  "Save a picture of the window once a device is found.", "FILE");
    screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption tabScreenshots(
        "screenshot-tabs", "Retrieve, then save a picture of every Setup tab shown.", "FOLDER");
    tabScreenshots.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption debug("debug", "Print diagnostic lines on standard error.");
    parser.addOptions({port, simulate, screenshot, tabScreenshots, debug});

    TQuorvaneOptions options;
    error.clear();
    if (!parser.parse(QStringList("quorvane") + arguments)) {
        error = parser.errorText();
        return options;
    }
    options.Port = parser.value(port);
    options.Simulate = parser.value(simulate);
    options.Screenshot = parser.value(screenshot);
    options.TabScreenshots = parser.value(tabScreenshots);
    options.Debug = parser.isSet(debug);
    options.Other = parser.positionalArguments();
    if (!options.Port.isEmpty() && !options.Simulate.isEmpty()) {
        error = "--port and --simulate cannot be used together";
    }
    return options;
}
