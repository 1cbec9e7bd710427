#pragma once

#include <QString>
#include <QStringList>
#include <string>

// Quorvane's own command-line options. Other arguments (the Discover window's "/S", "/M",
// "/P" + port) are left to their users.
struct TQuorvaneOptions {
    QString Port;        // --port PATH: that serial port is the programmer cable
    QString Simulate;    // --simulate SCENARIO: a virtual sensor stands behind the cable
    QString Screenshot;  // --screenshot FILE: grab the window once a device is found, then end
    // --screenshot-tabs FOLDER: Retrieve, grab every Setup tab shown, then end
    QString TabScreenshots;
    bool Debug = false;  // --debug: print the diagnostic lines (core/debug_output.h)
    QStringList Other;   // the remaining arguments, in order
};

// Parses the arguments after the program name; an empty error on success.
TQuorvaneOptions ParseQuorvaneOptions(const QStringList& arguments, QString& error);

// What the arguments ask for that ends the program at once: its help or its version. Asked
// before the application object is made, so that both work without a display.
enum class TEarlyRequest { None, Help, Version };
TEarlyRequest EarlyRequest(int argc, const char* const* argv);

// The two windows' programs.
enum class TWindowProgram { Quorvane, Carbelin };

// The help page of a window's program, made from the options its parser takes.
std::string WindowHelpText(TWindowProgram program);

// One option of the windows' command line, for the parser and the help page alike.
struct TWindowOption {
    const char* Name;
    const char* ValueName;    // "" for a switch
    const char* Description;  // "" keeps it out of the help (the screenshot options)
    bool QuorvaneOnly = false;
};
inline constexpr TWindowOption kWindowOptions[] = {
    {"port", "PATH", "use the serial port at PATH as the programmer cable"},
    {"simulate", "SCENARIO", "a virtual sensor (a preset name or a JSON file) behind the cable"},
    {"screenshot", "FILE", "", true},
    {"screenshot-tabs", "FOLDER", "", true},
    {"debug", "", "print diagnostic lines on standard error"},
};
