#pragma once

#include <QLocale>
#include <string>

#include "model/engr_units.h"

// The optional file of further engineering-unit codes, or new definitions of existing
// ones, in the setup folder.
inline constexpr const char* kEnumEngrFileName = "ENUMENGR.INI";
inline constexpr const char* kEnumEngrSection = "Enumerated Engineering Units";

// The entry of one "code=raw min,engr min,raw max,engr max,units[,decimals[,name]]"
// line; false when the code does not parse or there are fewer than five items.
// Numbers use the locale's decimal separator.
bool ParseEnumEngrLine(const std::string& code, const std::string& fields, const QLocale& locale,
                       TEngrEnum& entry);

// Merges the file's lines into the table in file order. A missing file or section, or a
// file that cannot be read, adds nothing; malformed lines are skipped.
void LoadEnumeratedUnits(const std::string& fileName, TEngrTable& table,
                         const QLocale& locale = QLocale());

// The start-up step: the working table becomes the built-in entries followed by the file
// of the setup folder.
void BuildWorkingEngrTable(const std::string& setupFolder, const QLocale& locale = QLocale());
