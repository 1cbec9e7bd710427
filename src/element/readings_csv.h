#pragma once

#include <QDateTime>
#include <QLocale>
#include <string>
#include <vector>

#include "element/readings_collection.h"

// The readings as a CSV file: a header, then one line per chart point with the sensor's
// serial number, the time passed since the start ("D hh:nn:ss") and the filtered reading
// rounded to an integer; CR LF after each line.
//
// The field separator follows the locale, as spreadsheets of that locale read CSV files: a
// semicolon where the decimal separator is a comma, else a comma. Numbers are whole numbers
// in ASCII digits without group separators, so they read back in any locale. The serial
// number is quoted (quotes in it doubled) and, when it starts with "=", "+", "-" or "@",
// preceded by a single quote so that a spreadsheet does not take it as a formula.
class TReadingsCsvFormat {
  public:
    explicit TReadingsCsvFormat(const std::string& serialNumber, const QLocale& locale = QLocale());

    char Separator() const { return separator_; }
    // The header line with its CR LF.
    std::string Header() const;
    // Appends one point's line with its CR LF.
    void AppendRow(const TReadingPoint& point, std::string& out) const;

  private:
    char separator_;
    std::string rowPrefix_;  // the quoted serial number and the separator
};

// The quoted text field, guarded against formula injection.
std::string CsvTextField(const std::string& text);

// Writes the header and every point to the file: the file appears whole or the old one stays
// (a temporary file renamed over it), readable and writable by its owner only. Returns
// "Error writing file!" when the file cannot be created or written.
std::string WriteReadingsCsv(const std::string& fileName, const TReadingsCsvFormat& format,
                             const std::vector<TReadingPoint>& points);

// "LatestReadings " + "yymmdd hhnnss" + ".csv".
std::string DefaultReadingsFileName(const QDateTime& now);

inline constexpr const char* kCsvWriteError = "Error writing file!";
