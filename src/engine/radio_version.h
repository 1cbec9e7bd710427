#pragma once

#include <string>

// The Wi-Fi radio's firmware as its prompt shows it ("<4.41> ").
struct TRadioVersion {
    int number = 0;      // 1 .. 16 from the table; 0 when not recognised
    bool newer = false;  // 4.03 or later
    std::string text;    // "4.41"
};

// The firmware version number for version × 1000 (rounded): 1 below 840 ... 16 from 4810 on.
int RadioVersionNumber(int versionTimes1000);

// Reads the version between the last "<" and the following ">". Returns whether a version
// was found; number keeps its value when the version reads as 0 without being "0.00".
bool ParseRadioVersion(const std::string& reply, TRadioVersion& version);
