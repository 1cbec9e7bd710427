#pragma once

#include <QString>
#include <string>

// What an About box tells beyond the program's name and version: its licence, the Qt it
// runs on and where it keeps its log, data and settings.
struct TAboutFacts {
    std::string DataFolder;
    std::string SetupFolder;
    std::string LogFile;
};

// The licence line, the Qt versions and the three paths, one per line.
QString AboutDetails(const TAboutFacts& facts);
