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

// Lines and records go on after what the file holds; a last line that a killed writer cut
// short is ended first, so the new one is not read as its continuation. A record is written
// through a whole new file, which is owner-only like the rest.
TEST(TOutputFileTest, AppendersEndACutLineAndKeepTheFileTheirOwners) {
    namespace fs = std::filesystem;
    using TAppender = int (*)(const std::string&, const std::string&, const std::string&);
    struct Case {
        const char* name;
        std::optional<std::string> existing;  // nullopt: the file is new
        std::string expected;
    };
    const Case cases[] = {
        {"new", std::nullopt, "head\r\nrec\r\nord\r\n"},
        {"whole lines", "head\r\nold\r\n", "head\r\nold\r\nrec\r\nord\r\n"},
        {"a cut last line", "head\r\nol", "head\r\nol\r\nrec\r\nord\r\n"},
        {"a cut line end", "head\r\nold\r", "head\r\nold\r\r\nrec\r\nord\r\n"},
    };
    for (const auto& [appenderName, appender] :
         {std::pair<const char*, TAppender>{"line", AppendLine}, {"record", AppendRecord}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(appenderName) + ": " + c.name);
            TempFolder folder;
            const std::string name = folder.File("report.txt");
            if (c.existing) {
                std::ofstream(name, std::ios::binary) << *c.existing;
                fs::permissions(name, fs::perms(0644));
            }
            EXPECT_EQ(appender(name, "rec\r\nord", "head"), 1);
            EXPECT_EQ(TempFolder::Read(name), c.expected);
            EXPECT_EQ(fs::status(name).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_FALSE(fs::exists(name + ".new-" + std::to_string(::getpid())));
        }
    }
}
