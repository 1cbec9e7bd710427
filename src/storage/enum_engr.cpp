/*
 * Reads the enumerated engineering-units file. Each line of its section gives a code with a raw
 * range, an engineering range, units, decimals and a name. From these it builds a linear scale and
 * marks temperature units. Lines that cannot be read are skipped without a word; lines whose
 * ranges cannot be used are refused with a message. The rest go into the table.
 * BuildWorkingEngrTable empties the shared working table first, so that table then holds only what
 * the file gave.
 */
#include "storage/enum_engr.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "core/text_utils.h"
#include "core/token.h"
#include "storage/ini_file.h"

namespace {
// from_chars accepts no leading blank or plus sign, and the whole item must be used, so " 5",
// "+5", "5x" and values out of int range all give the default.
int IntegerItem(const std::string& item, int defaultValue) {
    int value = 0;
    const char* end = item.data() + item.size();
    const auto result = std::from_chars(item.data(), end, value);
    return result.ec == std::errc() && result.ptr == end ? value : defaultValue;
}

// Text that cannot be read becomes 0.0; there is no separate default.
double NumberItem(const std::string& item, const QLocale& locale) {
    double value = 0.0;
    return ParseLocaleNumber(locale, item, value) ? value : 0.0;
}

// "C", "F", or a degree sign (UTF-8, or the single byte of files from Windows) and C or F.
uint8_t TemperatureUnit(const std::string& units) {
    // Example: "°F" in UTF-8 is three bytes, and its third byte "F" is taken. Lower-case letters
    // count too. Anything else gives 0, which means no temperature.
    std::string letter;
    if (units.size() == 1) {
        letter = units;
    } else if (units.size() == 2 && units[0] == '\xB0') {
        letter = units.substr(1);
    } else if (units.size() == 3 && units.compare(0, 2, "\xC2\xB0") == 0) {
        letter = units.substr(2);
    }
    letter = UpperCase(letter);
    if (letter == "C") {
        return kCelsius;
    }
    return letter == "F" ? kFahrenheit : 0;
}
}  // namespace

bool ParseEnumEngrLine(const std::string& code, const std::string& fields, const QLocale& locale,
                       TEngrEnum& entry) {
    // The code is trimmed and must be a whole integer; unreadable codes and a literal -1 alike
    // drop the line.
    const int codeValue = IntegerItem(Trim(code), -1);
    const TToken items(fields, ',');
    if (codeValue == -1 || items.Count() < 5) {
        return false;
    }
    // The entry is reset first, so no value from an earlier line survives in the caller's entry.
    entry = TEngrEnum{};
    entry.Code = codeValue;
    entry.RawMin = IntegerItem(items.Token(1), 0);
    entry.EngrMin = NumberItem(items.Token(2), locale);
    entry.RawMax = IntegerItem(items.Token(3), 0);
    entry.EngrMax = NumberItem(items.Token(4), locale);
    entry.Units = items.Token(5);
    entry.Decimals = IntegerItem(items.Token(6), 1);
    entry.Name = items.Token(7);
    // Without a raw range the counts are taken as they are. The span is taken in double:
    // the ends' difference need not fit in an int.
    if (entry.RawMax != entry.RawMin) {
        // Example: raw 0 to 4095 over engineering 0 to 100 gives Scale 100/4095, about 0.0244, and
        // Offset 0.
        entry.Scale = (entry.EngrMax - entry.EngrMin) /
                      (static_cast<double>(entry.RawMax) - static_cast<double>(entry.RawMin));
        entry.Offset = entry.EngrMin;
    } else {
        entry.Scale = 1.0;
        entry.Offset = 0.0;
    }
    entry.TempUnit = TemperatureUnit(entry.Units);
    entry.IsTemperature = entry.TempUnit != 0;
    return true;
}

std::string EnumEngrEntryError(const TEngrEnum& entry) {
    // The span is taken in 64 bits so the subtraction cannot overflow. Example: raw -2147483648 to
    // 0 spans 2147483648, which is more than int's maximum, and is refused.
    const int64_t rawSpan = static_cast<int64_t>(entry.RawMax) - entry.RawMin;
    if (rawSpan > std::numeric_limits<int>::max() || rawSpan < -std::numeric_limits<int>::max()) {
        return "its raw range is wider than a count can span";
    }
    // Equal raw ends are allowed, since the counts are then taken as they are. Distinct raw ends
    // with equal engineering ends would flatten every reading to one value.
    if (rawSpan != 0 && entry.EngrMin == entry.EngrMax) {
        return "its engineering minimum equals its maximum";
    }
    return "";
}

std::vector<std::string> LoadEnumeratedUnits(const std::string& fileName, TEngrTable& table,
                                             const QLocale& locale) {
    std::vector<std::string> refusals;
    TIniFile file(fileName, locale);
    // A file that does not load leaves the table as it was and reports no refusals.
    if (!file.Load()) {
        return refusals;
    }
    for (const auto& [code, fields] : file.ReadSectionValues(kEnumEngrSection)) {
        TEngrEnum entry;
        if (!ParseEnumEngrLine(code, fields, locale, entry)) {
            continue;
        }
        const std::string error = EnumEngrEntryError(entry);
        if (!error.empty()) {
            // A refusal quotes the line as it stood in the file, so the user can find it.
            refusals.push_back(std::string(kEnumEngrFileName) + ": the line \"" + code + "=" +
                               fields + "\" is refused: " + error);
            continue;
        }
        table.Merge(entry);
    }
    return refusals;
}

std::vector<std::string> BuildWorkingEngrTable(const std::string& setupFolder,
                                               const QLocale& locale) {
    // The shared table is emptied before loading, so no entry from an earlier build survives.
    WorkingEngrTable().Reset();
    return LoadEnumeratedUnits(setupFolder + "/" + kEnumEngrFileName, WorkingEngrTable(), locale);
}
