/*
 * Checks the export of collected readings as CSV text and as a file. A format object built from a
 * serial number and a locale writes a header and one row per point; the locale picks the field
 * separator, and text fields are quoted and guarded against being read as spreadsheet formulas.
 * File tests use a temporary folder to check whole replacement, owner-only permissions, a failing
 * path, and that a writer killed mid-write leaves either no export or a whole one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDateTime>
#include <QLocale>
#include <cstdio>
#include <string>
#include <vector>

#include "core/temp_folder.h"
#include "element/readings_csv.h"
#include "support/killed_writer.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Builds the expected export the same way the writer does, header first and one appended row per
// point.
std::string Csv(const TReadingsCsvFormat& format, const std::vector<TReadingPoint>& points) {
    std::string text = format.Header();
    for (const TReadingPoint& point : points) {
        format.AppendRow(point, text);
    }
    return text;
}

TEST(ReadingsCsv, ACollectionOf65SecondsEndsAt00_01_05) {
    TReadingsCollection readings;
    readings.Reset(45356.5);
    readings.Start("B0E1A2B410FC");
    for (int second = 1; second <= 65; ++second) {
        char line[32];
        // The filtered value cycles 601, 602, 600, so the first row holds 601 and the 65th (65 % 3
        // = 2) holds 602.
        std::snprintf(line, sizeof line, " Z %05d z %05d\r\n", 600 + second % 3, 601);
        ASSERT_EQ(readings.Tick(line, 45356.5 + second * kSecond), TReadingTick::Reading);
    }
    const std::string text =
        Csv(TReadingsCsvFormat(readings.SerialNumber(), QLocale::c()), readings.Points());
    const std::string first =
        "\"Serial Number\", \"Passing Time\", \"Value\"\r\n\"10B4A2E1\",0 00:00:01,601\r\n";
    EXPECT_EQ(text.substr(0, first.size()), first);
    // 65 seconds are written as zero days and 00:01:05.
    const std::string last = "\"10B4A2E1\",0 00:01:05,602\r\n";
    ASSERT_GT(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST(ReadingsCsv, SeparatorFollowsTheLocale) {
    // 412.5 and 413.5 become 412 and 414, so values round halves to even; the second point is 2
    // days plus 3723 seconds, 01:02:03.
    const std::vector<TReadingPoint> points = {{65 * kSecond, 412.5},
                                               {(2 * 86400 + 3723) * kSecond, 413.5}};
    struct Case {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany),
         "\"Serial Number\"; \"Passing Time\"; \"Value\"\r\n"
         "\"10B4A2E1\";0 00:01:05;412\r\n"
         "\"10B4A2E1\";2 01:02:03;414\r\n"},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "\"Serial Number\", \"Passing Time\", \"Value\"\r\n"
         "\"10B4A2E1\",0 00:01:05,412\r\n"
         "\"10B4A2E1\",2 01:02:03,414\r\n"},
        {QLocale(QLocale::French, QLocale::France),
         "\"Serial Number\"; \"Passing Time\"; \"Value\"\r\n"
         "\"10B4A2E1\";0 00:01:05;412\r\n"
         "\"10B4A2E1\";2 01:02:03;414\r\n"},
    };
    // German and French use a semicolon separator; English in the United States uses a comma.
    for (const Case& c : cases) {
        EXPECT_EQ(Csv(TReadingsCsvFormat("10B4A2E1", c.locale), points), c.text)
            << c.locale.name().toStdString();
    }
}

// A leading =, +, - or @ gets an apostrophe inside the quotes; a quote inside is doubled, and a
// sign later in the text is left alone.
TEST(ReadingsCsv, TextFieldsCannotStartAFormula) {
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {"10B4A2E1", "\"10B4A2E1\""},
        {"=1+2", "\"'=1+2\""},
        {"+41", "\"'+41\""},
        {"-41", "\"'-41\""},
        {"@SUM", "\"'@SUM\""},
        {"a\"b", "\"a\"\"b\""},
        {"", "\"\""},
        {"1=2", "\"1=2\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CsvTextField(c.text), c.field) << c.text;
    }
}

TEST(ReadingsCsv, FileIsReplacedWholeAndOwnerOnly) {
    TempFolder folder;
    const std::string path = folder.File("readings.csv");
    const TReadingsCsvFormat format("10B4A2E1", QLocale::c());
    ASSERT_EQ(WriteReadingsCsv(path, format, {{kSecond, 500}, {2 * kSecond, 501}}), "");
    // The second, shorter export replaces the first whole, leaving no rows from the earlier one.
    ASSERT_EQ(WriteReadingsCsv(path, format, {{kSecond, 450}}), "");
    EXPECT_EQ(TempFolder::Read(path),
              "\"Serial Number\", \"Passing Time\", \"Value\"\r\n\"10B4A2E1\",0 00:00:01,450\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A folder that does not exist gives this error text instead of an empty one.
    EXPECT_EQ(WriteReadingsCsv(folder.File("missing/readings.csv"), format, {{kSecond, 1}}),
              "Error writing file!");
}

// A writer killed at any moment leaves the export as it was before or after a whole write.
TEST(ReadingsCsv, WriterKilledAtAnyMomentLeavesAWholeFile) {
    TempFolder folder;
    const std::string path = folder.File("readings.csv");
    const TReadingsCsvFormat format("10B4A2E1", QLocale::c());
    std::vector<TReadingPoint> day;
    // A large export, so a kill is likely to land while the file is being written.
    for (int second = 1; second <= 20000; ++second) {
        day.push_back({second * kSecond, 400.0 + second % 50});
    }
    const std::vector<std::vector<TReadingPoint>> exports = {day, {{kSecond, 450}}};
    // The first function prepares each child, the second writes, alternating the long and short
    // export, and the third returns an empty complaint when the file is acceptable.
    const std::string complaint = KillWriterRepeatedly(
        KillsPerFileKind(100),
        [&](int kill) {
            // Every tenth child starts without a file, so that creation is killed too.
            if (kill % 10 == 0) {
                std::remove(path.c_str());
            }
        },
        [&](int i) { WriteReadingsCsv(path, format, exports[static_cast<size_t>(i % 2)]); },
        [&]() -> std::string {
            // An empty read is accepted as no export yet, which follows the removals; any other
            // text must equal one of the two whole exports.
            const std::string text = TempFolder::Read(path);
            return text.empty() || text == Csv(format, exports[0]) ||
                           text == Csv(format, exports[1])
                       ? ""
                       : "a cut export of " + std::to_string(text.size()) + " bytes";
        });
    EXPECT_EQ(complaint, "");
}

// The name joins LatestReadings with a two-digit year, month and day, then hours, minutes and
// seconds.
TEST(ReadingsCsv, DefaultFileName) {
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 15));
    EXPECT_EQ(DefaultReadingsFileName(when), "LatestReadings 240305 143015.csv");
}

}  // namespace
