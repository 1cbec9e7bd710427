#include "core/output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "temp_folder.h"

TEST(TOutputFileTest, OpenResultsByFileState) {
    TempFolder folder;
    const std::string name = folder.File("sub/dir/log.txt");
    {
        TOutputFile file;
        EXPECT_EQ(file.Open(name, false, "HEADER", false), 1) << "creates folders and file";
        file.WriteLine("first");
    }
    EXPECT_EQ(TempFolder::Read(name), "HEADER\r\nfirst\r\n");
    {
        TOutputFile file;
        EXPECT_EQ(file.Open(name, false, "HEADER", false), 255);
        EXPECT_FALSE(file.IsOpen());
    }
    {
        TOutputFile file;
        EXPECT_EQ(file.Open(name, true, "HEADER", false), 1);
        file.WriteLine("second");
    }
    EXPECT_EQ(TempFolder::Read(name), "HEADER\r\nfirst\r\nsecond\r\n");
    {
        TOutputFile file;
        EXPECT_EQ(file.Open(name, false, "NEW", true), 1);
    }
    EXPECT_EQ(TempFolder::Read(name), "NEW\r\n");
}

TEST(TOutputFileTest, EmptyHeaderWritesNothing) {
    TempFolder folder;
    EXPECT_EQ(AppendLine(folder.File("a.txt"), "line", ""), 1);
    EXPECT_EQ(TempFolder::Read(folder.File("a.txt")), "line\r\n");
    EXPECT_EQ(AppendLine(folder.File("b.txt"), "line", "head"), 1);
    EXPECT_EQ(TempFolder::Read(folder.File("b.txt")), "head\r\nline\r\n");
}

TEST(TOutputFileTest, UnwritableFolderGivesZero) {
    TempFolder folder;
    // A file where a folder is needed cannot be created.
    AppendLine(folder.File("blocker"), "x", "");
    EXPECT_EQ(AppendLine(folder.File("blocker/log.txt"), "line", ""), 0);
}

TEST(TOutputFileTest, FilesAreReadableByTheirOwnerOnly) {
    namespace fs = std::filesystem;
    TempFolder folder;
    // Even a umask that lets everybody read does not open the logs up.
    struct ScopedUmask {
        mode_t old = ::umask(0);
        ~ScopedUmask() { ::umask(old); }
    } permissive;
    struct Case {
        const char* name;
        std::optional<fs::perms> existing;  // nullopt: the file is new
        bool append;
        bool overwrite;
    };
    const Case cases[] = {
        {"created", std::nullopt, true, false},
        {"appended to a file others may read", fs::perms(0644), true, false},
        {"appended to a file others may write", fs::perms(0666), true, false},
        {"overwritten", fs::perms(0664), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = folder.File(std::string(c.name) + ".txt");
        if (c.existing) {
            AppendLine(name, "old", "");
            fs::permissions(name, *c.existing);
        }
        TOutputFile file;
        ASSERT_EQ(file.Open(name, c.append, "HEADER", c.overwrite), 1);
        file.WriteLine("line");
        file.Close();
        EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Lines and records go on after what the file holds. A last line that a killed writer cut
// short is ended before a new log line, so the new one is not read as its continuation; a
// cut record is taken away before a new record, so that the file is whole records again.
// Both keep the file their owner's and write no other file.
TEST(TOutputFileTest, AppendersRepairACutEndAndKeepTheFileTheirOwners) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::optional<std::string> existing;  // nullopt: the file is new
        std::string afterLine;
        std::string afterRecord;
    };
    const Case cases[] = {
        {"new", std::nullopt, "head\r\nrec\r\n", "head\r\nrec\r\n"},
        {"whole lines", "head\r\nold\r\n", "head\r\nold\r\nrec\r\n", "head\r\nold\r\nrec\r\n"},
        {"a cut last line", "head\r\nold\r\nne", "head\r\nold\r\nne\r\nrec\r\n",
         "head\r\nold\r\nrec\r\n"},
        {"a cut line end", "head\r\nold\r", "head\r\nold\r\r\nrec\r\n", "head\r\nrec\r\n"},
        {"a cut header", "hea", "hea\r\nrec\r\n", "head\r\nrec\r\n"},
    };
    for (const Case& c : cases) {
        for (const bool record : {false, true}) {
            SCOPED_TRACE(std::string(record ? "record: " : "line: ") + c.name);
            TempFolder folder;
            const std::string name = folder.File("report.txt");
            if (c.existing) {
                std::ofstream(name, std::ios::binary) << *c.existing;
                fs::permissions(name, fs::perms(0644));
            }
            EXPECT_EQ(
                record ? AppendRecord(name, "rec", "head") : AppendWholeLine(name, "rec", "head"),
                "");
            EXPECT_EQ(TempFolder::Read(name), record ? c.afterRecord : c.afterLine);
            EXPECT_EQ(fs::status(name).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(
                std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
        }
    }
}

// Appending a record adds its line and nothing else: the file stays the same file, and what
// it held is not written again (a reader holding it open reads on).
TEST(TOutputFileTest, RecordsAreAppendedToTheSameFile) {
    TempFolder folder;
    const std::string name = folder.File("report.txt");
    ASSERT_EQ(AppendRecord(name, "first", "head"), "");
    struct stat before {};
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    std::ifstream reader(name, std::ios::binary);
    std::string line;
    std::getline(reader, line);
    std::getline(reader, line);
    EXPECT_EQ(line, "first\r");
    ASSERT_EQ(AppendRecord(name, "second", "head"), "");
    std::getline(reader, line);
    EXPECT_EQ(line, "second\r");
    struct stat after {};
    ASSERT_EQ(::stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_NE(AppendRecord(name, "two\r\nlines", "head"), "");
    EXPECT_EQ(TempFolder::Read(name), "head\r\nfirst\r\nsecond\r\n");
}
