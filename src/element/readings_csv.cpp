/*
 * Builds the readings CSV and writes it. TReadingsCsvFormat fixes the separator and the quoted
 * serial-number prefix once, and AppendRow adds each point's line. WriteReadingsCsv gathers those
 * lines into a block and hands it to a TFileReplacement whenever it reaches about a megabyte,
 * committing after the last block.
 */
#include "element/readings_csv.h"

#include <charconv>
#include <string_view>

#include "core/safe_file.h"
#include "element/element_time.h"

namespace {
// Rows are gathered and written in blocks of about this size.
constexpr size_t kWriteBlock = 1 << 20;

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    // to_chars ignores the locale, so the digits are ASCII without group separators; 24 characters
    // hold any long long.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Expects 0 to 99: 7 gives "07".
void AppendTwoDigits(std::string& out, int value) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}
}  // namespace

std::string CsvTextField(const std::string& text) {
    std::string field = "\"";
    // Only the first character decides: a serial number -12 becomes the field "'-12", and an empty
    // text gives just two quotes.
    if (!text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos) {
        field += '\'';
    }
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    field += '"';
    return field;
}

TReadingsCsvFormat::TReadingsCsvFormat(const std::string& serialNumber, const QLocale& locale)
    : separator_(locale.decimalPoint() == QStringLiteral(",") ? ';' : ','),
      rowPrefix_(CsvTextField(serialNumber) + separator_) {}

std::string TReadingsCsvFormat::Header() const {
    // The header puts a blank after each separator; the rows do not.
    const std::string between = std::string(1, separator_) + " ";
    return "\"Serial Number\"" + between + "\"Passing Time\"" + between + "\"Value\"\r\n";
}

void TReadingsCsvFormat::AppendRow(const TReadingPoint& point, std::string& out) const {
    const TElapsedTime t = SplitElapsed(point.ElapsedDays);
    out += rowPrefix_;
    AppendNumber(out, t.Days);
    out.push_back(' ');
    AppendTwoDigits(out, t.Hours);
    out.push_back(':');
    AppendTwoDigits(out, t.Minutes);
    out.push_back(':');
    AppendTwoDigits(out, t.Seconds);
    out.push_back(separator_);
    AppendNumber(out, RoundReading(point.Value));
    out += "\r\n";
}

std::string WriteReadingsCsv(const std::string& fileName, const TReadingsCsvFormat& format,
                             const std::vector<TReadingPoint>& points) {
    // The readings tell where and when the user measured: the file is the owner's alone.
    TFileReplacement file(fileName, {.mode = 0600});
    std::string block = format.Header();
    // The spare 256 bytes let the row that crosses the block size be appended without a
    // reallocation.
    block.reserve(kWriteBlock + 256);
    for (const TReadingPoint& point : points) {
        format.AppendRow(point, block);
        if (block.size() >= kWriteBlock) {
            if (!file.Write(block).empty()) {
                return kCsvWriteError;
            }
            block.clear();
        }
    }
    // The last, partial block is written before the commit, and a failure at any step gives the
    // same message.
    if (!file.Write(block).empty() || !file.Commit().empty()) {
        return kCsvWriteError;
    }
    return {};
}

std::string DefaultReadingsFileName(const QDateTime& now) {
    return "LatestReadings " + now.toString("yyMMdd hhmmss").toStdString() + ".csv";
}
