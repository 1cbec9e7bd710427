#pragma once

#include <QLocale>
#include <string>
#include <vector>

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

// Why a parsed entry cannot be used, or "": a raw range wider than a count can span, or an
// engineering range of no width over a raw range (no value would convert back to counts,
// and limits written with it would not be those shown).
std::string EnumEngrEntryError(const TEngrEnum& entry);

// Merges the file's lines into the table in file order. A missing file or section, or a
// file that cannot be read, adds nothing; malformed lines are skipped; lines whose entry
// cannot be used are refused, each with a message naming the line, which are returned.
std::vector<std::string> LoadEnumeratedUnits(const std::string& fileName, TEngrTable& table,
                                             const QLocale& locale = QLocale());

// The start-up step: the working table becomes the built-in entries followed by the file
// of the setup folder. The refusals of LoadEnumeratedUnits, for the user.
std::vector<std::string> BuildWorkingEngrTable(const std::string& setupFolder,
                                               const QLocale& locale = QLocale());
