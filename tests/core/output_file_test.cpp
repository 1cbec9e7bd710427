#include "core/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>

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
