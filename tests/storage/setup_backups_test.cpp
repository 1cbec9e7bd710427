// Backups before an Update and a sensor's history: owner-only files named by serial and
// time, never through a link, never over an earlier backup; the report read line by line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/temp_folder.h"
#include "storage/report_history.h"
#include "storage/setup_backups.h"

namespace {

mode_t Mode(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

}  // namespace

TEST(SetupBackups, WrittenOwnerOnlyAndNeverOverAnEarlierOne) {
    TempFolder data;
    std::string first;
    std::string second;
    ASSERT_EQ(WriteSetupBackup(data.Path(), "C4B3A2E1", "20261214-213005", "{\"a\": 1}", first),
              "");
    ASSERT_EQ(WriteSetupBackup(data.Path(), "C4B3A2E1", "20261214-213005", "{\"a\": 2}", second),
              "");
    EXPECT_EQ(first, data.File("C4B3A2E1/20261214-213005.json"));
    EXPECT_EQ(second, data.File("C4B3A2E1/20261214-213005-2.json"));
    EXPECT_EQ(TempFolder::Read(first), "{\"a\": 1}");
    EXPECT_EQ(Mode(first), 0600u);
    EXPECT_EQ(Mode(data.File("C4B3A2E1")), 0700u);

    std::string later;
    ASSERT_EQ(WriteSetupBackup(data.Path(), "C4B3A2E1", "20261215-080000", "{}", later), "");
    // A killed writer's temporary file is no backup.
    std::ofstream(data.File("C4B3A2E1/.20261215-090000.json.Ab12Cd")) << "{";
    EXPECT_EQ(ListSetupBackups(data.Path(), "C4B3A2E1"),
              (std::vector<std::string>{first, second, later}));
    EXPECT_TRUE(ListSetupBackups(data.Path(), "FFFF0000").empty());
}

// The serial number comes from the sensor: it may not steer the path, and a folder planted as
// a link to another place is not written through.
TEST(SetupBackups, RefusesSerialsThatSteerThePathAndLinkedFolders) {
    TempFolder data;
    TempFolder elsewhere;
    std::string path;
    for (const std::string serial :
         {"", "../C4B3A2E1", "C4B3/A2E1", "C4B3A2E1\n", ".", "ABCDEFGHIJKLMNOP"}) {
        SCOPED_TRACE(serial);
        EXPECT_NE(WriteSetupBackup(data.Path(), serial, "20261214-213005", "{}", path), "");
        EXPECT_EQ(path, "");
        EXPECT_TRUE(ListSetupBackups(data.Path(), serial).empty());
    }
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), data.File("C4B3A2E1").c_str()), 0);
    EXPECT_NE(WriteSetupBackup(data.Path(), "C4B3A2E1", "20261214-213005", "{}", path), "");
    EXPECT_EQ(::access(elsewhere.File("20261214-213005.json").c_str(), F_OK), -1);
    EXPECT_TRUE(ListSetupBackups(data.Path(), "C4B3A2E1").empty());
}

// The report may be large: its records are read a line at a time, the other sensors' lines
// are skipped unparsed, and a record a killed writer cut is passed over.
TEST(ReportHistory, FindsTheSerialsRecordsInALargeReport) {
    TempFolder data;
    {
        std::ofstream report(data.File("SensorParameters.txt"), std::ios::binary);
        report << "{\r\n\"SensorParameters\": 0\r\n";
        for (int i = 0; i < 20000; ++i) {
            report << ",\"Retrieve - 12/14/2026,10:00:00\": {\"Timestamp\": "
                      "\"12/14/2026,10:00:00\", \"Operation\": \"Retrieve\", \"SerialNumber\": "
                      "\"00000001\", \"Text\": \""
                   << std::string(300, 'x') << "\"}\r\n";
            if (i == 5000) {
                report << ",\"Update - 12/14/2026,11:00:00\": {\"Timestamp\": "
                          "\"12/14/2026,11:00:00\", \"Operation\": \"Update\", \"SerialNumber\": "
                          "\"C4B3A2E1\"}\r\n";
                report << ",\"Status - 12/14/2026,11:05:00\": {\"Timestamp\": "
                          "\"12/14/2026,11:05:00\", \"Operation\": \"Status\", \"SerialNumber\": "
                          "\"C4B3A2E1\", \"Cut";
                report << "\r\n";
            }
        }
        report << ",\"Info - 12/14/2026,12:00:00\": {\"Timestamp\": \"12/14/2026,12:00:00\", "
                  "\"Operation\": \"Info\", \"SerialNumber\": \"C4B3A2E1\"}\r\n";
    }
    std::vector<TReportEntry> entries;
    ASSERT_EQ(ReadReportEntries(data.Path(), "C4B3A2E1", entries), "");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Operation, "Update");
    EXPECT_EQ(entries[0].Timestamp, "12/14/2026,11:00:00");
    EXPECT_EQ(entries[1].Operation, "Info");

    TempFolder empty;
    EXPECT_EQ(ReadReportEntries(empty.Path(), "C4B3A2E1", entries), "");
    EXPECT_TRUE(entries.empty());
}
