#pragma once

#include <QString>
#include <QStringList>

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
