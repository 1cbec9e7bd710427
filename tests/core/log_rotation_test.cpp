// The output log moved aside by size: names, limits, links, failures and writers in two
// processes at once.
#include "core/log_rotation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "core/output_file.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitLines(const std::string& content) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = content.find("\r\n", from)) != std::string::npos; from = end + 2) {
        lines.push_back(content.substr(from, end - from));
    }
    EXPECT_EQ(from, content.size()) << "the file ends in a cut line";
    return lines;
}

// The lines of the log and its older files, oldest first.
std::vector<std::string> AllLines(const std::string& log, int keptFiles) {
    std::vector<std::string> lines;
    for (int n = keptFiles; n >= 0; --n) {
        const std::string name = n == 0 ? log : RotatedLogName(log, n);
        for (const std::string& line : SplitLines(TempFolder::Read(name))) {
            lines.push_back(line);
        }
    }
    return lines;
}

off_t SizeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(LogRotationTest, OlderFileNames) {
    const struct {
        std::string log;
        int n;
        std::string rotated;
    } cases[] = {
        {"/d/OutputLog.txt", 1, "/d/OutputLog.1.txt"},
        {"/d/OutputLog.txt", 3, "/d/OutputLog.3.txt"},
        {"/d.x/log", 2, "/d.x/log.2"},
        {"/d/.hidden", 1, "/d/.hidden.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RotatedLogName(c.log, c.n), c.rotated) << c.log;
    }
}

// Lines of 19 bytes (with CR LF) into files of at most 100: five lines a file, the newest
// three files kept, every line whole and in order, every file its owner's alone.
TEST(LogRotationTest, MovedAsideBySizeKeepingTheNewestFiles) {
    TempFolder folder;
    const std::string log = folder.File("OutputLog.txt");
    const TLogRotation rotation{.maxBytes = 100, .keptFiles = 2};
    std::vector<std::string> written;
    for (int i = 0; i < 23; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "line %012d", i);
        written.push_back(line);
        ASSERT_EQ(AppendLogLine(log, line, rotation), "");
    }
    EXPECT_FALSE(fs::exists(RotatedLogName(log, 3)));
    for (const std::string& name : {log, RotatedLogName(log, 1), RotatedLogName(log, 2)}) {
        SCOPED_TRACE(name);
        EXPECT_LE(SizeOf(name), rotation.maxBytes);
        EXPECT_EQ(ModeOf(name), 0600u);
    }
    // 23 lines: 5 + 5 in the older files, 3 in the log; the first ten are gone.
    const std::vector<std::string> kept(written.end() - 13, written.end());
    EXPECT_EQ(AllLines(log, rotation.keptFiles), kept);
}

TEST(LogRotationTest, ALineLongerThanTheLimitGoesWholeIntoAFreshFile) {
    TempFolder folder;
    const std::string log = folder.File("OutputLog.txt");
    const TLogRotation rotation{.maxBytes = 16, .keptFiles = 2};
    const std::string longLine(40, 'x');
    ASSERT_EQ(AppendLogLine(log, "short", rotation), "");
    ASSERT_EQ(AppendLogLine(log, longLine, rotation), "");
    ASSERT_EQ(AppendLogLine(log, "next", rotation), "");
    EXPECT_EQ(TempFolder::Read(RotatedLogName(log, 2)), "short\r\n");
    EXPECT_EQ(TempFolder::Read(RotatedLogName(log, 1)), longLine + "\r\n");
    EXPECT_EQ(TempFolder::Read(log), "next\r\n");
}

// A link planted under an older file's name is moved as a link: nothing is written through
// it, and the file it points at keeps its content.
TEST(LogRotationTest, PlantedLinksAreNeverWrittenThrough) {
    TempFolder folder;
    const std::string log = folder.File("OutputLog.txt");
    const std::string victim = folder.File("victim.txt");
    std::ofstream(victim) << "the victim's own\n";
    fs::create_symlink(victim, RotatedLogName(log, 1));
    const TLogRotation rotation{.maxBytes = 10, .keptFiles = 3};
    for (const char* line : {"first line", "second line", "third line"}) {
        ASSERT_EQ(AppendLogLine(log, line, rotation), "");
    }
    EXPECT_EQ(TempFolder::Read(victim), "the victim's own\n");
    EXPECT_TRUE(fs::is_symlink(RotatedLogName(log, 3)));
    EXPECT_EQ(TempFolder::Read(log), "third line\r\n");
}

// When the log cannot be moved aside (a folder holds the older file's name), the line still
// goes into the log and the reason comes back.
TEST(LogRotationTest, ALogThatCannotBeMovedAsideKeepsEveryLine) {
    TempFolder folder;
    const std::string log = folder.File("OutputLog.txt");
    fs::create_directories(RotatedLogName(log, 1) + "/inside");
    const TLogRotation rotation{.maxBytes = 10, .keptFiles = 1};
    ASSERT_EQ(AppendLogLine(log, "first line", rotation), "");
    const std::string error = AppendLogLine(log, "second line", rotation);
    EXPECT_NE(error.find("Cannot move " + log + " aside"), std::string::npos) << error;
    EXPECT_EQ(TempFolder::Read(log), "first line\r\nsecond line\r\n");
}

// Two programs appending at once share the rotation: every line of each lands exactly once,
// whole and in its writer's order, and no file grows past the limit.
TEST(LogRotationTest, TwoProcessesAppendingAtOnceLoseNoLine) {
    TempFolder folder;
    const std::string log = folder.File("OutputLog.txt");
    constexpr int kLines = 300;
    constexpr int kWriters = 2;
    // Room for every line: about 11,000 bytes in files of 400.
    const TLogRotation rotation{.maxBytes = 400, .keptFiles = 40};
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            int failures = 0;
            for (int i = 0; i < kLines; ++i) {
                const std::string line =
                    "writer " + std::to_string(w) + " line " + std::to_string(i);
                failures += AppendLogLine(log, line, rotation).empty() ? 0 : 1;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(fs::exists(RotatedLogName(log, rotation.keptFiles)))
        << "older files were dropped: the test needs more kept";
    for (int n = 0; n < rotation.keptFiles; ++n) {
        const std::string name = n == 0 ? log : RotatedLogName(log, n);
        EXPECT_LE(SizeOf(name), rotation.maxBytes) << name;
    }
    std::map<int, int> nextOfWriter;
    const std::regex form(R"(writer (\d) line (\d+))");
    int count = 0;
    for (const std::string& line : AllLines(log, rotation.keptFiles)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, form)) << line;
        const int writer = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), nextOfWriter[writer]++) << line;
        ++count;
    }
    EXPECT_EQ(count, kWriters * kLines);
}

}  // namespace
