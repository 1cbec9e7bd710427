// The programs' files in a folder others may write to: no writer follows a link or a planted
// name into another file, none waits on a FIFO, reads are bounded, and a full disk leaves
// every file as it was and is said.
#include "core/safe_file.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/output_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct TWriter {
    const char* name;
    std::function<std::string(const std::string& path)> write;
    // A hard link is only a second name: replacing the file by its name leaves the other
    // name's content alone, while appending would write into it.
    bool refusesHardLink;
};

const TWriter kWriters[] = {
    {"log line", [](const std::string& path) { return AppendWholeLine(path, "line", "head"); },
     true},
    {"report record", [](const std::string& path) { return AppendRecord(path, "rec", "head"); },
     true},
    {"replaced file", [](const std::string& path) { return ReplaceFile(path, "content"); }, false},
    {"rotated log line",
     [](const std::string& path) {
         return AppendLogLine(path, "line", {.maxBytes = 1 << 20, .keptFiles = 2});
     },
     true},
};

// Runs the shell command as the user nobody; false where this process cannot.
bool AsNobody(const std::string& command) {
    static const bool possible =
        ::geteuid() == 0 && std::system(
                                "setpriv --reuid=nobody --regid=nogroup --clear-groups "
                                "true >/dev/null 2>&1") == 0;
    return possible &&
           std::system(
               ("setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c '" + command + "'")
                   .c_str()) == 0;
}

struct TPlanted {
    const char* name;
    // Plants the hostile name; false when it cannot be planted here (no second user).
    std::function<bool(const std::string& path, const std::string& victim)> plant;
    const char* reason;  // what the refusal says
    bool hardLink;
};

const TPlanted kPlanted[] = {
    {"a symbolic link to another file",
     [](const std::string& path, const std::string& victim) {
         return ::symlink(victim.c_str(), path.c_str()) == 0;
     },
     "it is a symbolic link", false},
    {"a dangling symbolic link",
     [](const std::string& path, const std::string& victim) {
         return ::symlink((victim + ".new").c_str(), path.c_str()) == 0;
     },
     "it is a symbolic link", false},
    {"a symbolic link another user planted",
     [](const std::string& path, const std::string& victim) {
         return AsNobody("ln -s " + victim + " " + path);
     },
     "it is a symbolic link", false},
    {"a hard link to another file",
     [](const std::string& path, const std::string& victim) {
         return ::link(victim.c_str(), path.c_str()) == 0;
     },
     "it has other hard links", true},
    {"a FIFO nobody reads",
     [](const std::string& path, const std::string&) { return ::mkfifo(path.c_str(), 0666) == 0; },
     "it is not a regular file", false},
    {"a FIFO another user made",
     [](const std::string& path, const std::string&) { return AsNobody("mkfifo -m 666 " + path); },
     "it is not a regular file", false},
    {"a folder",
     [](const std::string& path, const std::string&) { return ::mkdir(path.c_str(), 0700) == 0; },
     "it is not a regular file", false},
};

}  // namespace

TEST(SafeFileTest, NoWriterGoesThroughAPlantedName) {
    for (const TPlanted& planted : kPlanted) {
        for (const TWriter& writer : kWriters) {
            SCOPED_TRACE(std::string(writer.name) + " over " + planted.name);
            TempFolder folder;
            // A shared data folder: everybody may add names to it.
            fs::permissions(folder.Path(), fs::perms(01777));
            const std::string victim = folder.File("victim.txt");
            std::ofstream(victim) << "the victim's own\n";
            fs::permissions(victim, fs::perms(0644));
            const std::string path = folder.File("file.txt");
            if (!planted.plant(path, victim)) {
                continue;  // no second user here
            }
            const std::string error = writer.write(path);
            if (!planted.hardLink || writer.refusesHardLink) {
                EXPECT_EQ(error, "Cannot write " + path + ": " + planted.reason);
            } else {
                EXPECT_EQ(error, "");
            }
            EXPECT_EQ(TempFolder::Read(victim), "the victim's own\n");
            EXPECT_EQ(fs::status(victim).permissions(), fs::perms(0644));
            EXPECT_FALSE(fs::exists(victim + ".new"));
        }
    }
}

// Names a writer of an earlier version made its temporary files under: a link planted there
// leads nowhere now, since temporary files get private names.
TEST(SafeFileTest, APlantedTemporaryNameIsNeverOpened) {
    for (const TWriter& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempFolder folder;
        const std::string victim = folder.File("victim.txt");
        std::ofstream(victim) << "the victim's own\n";
        const std::string path = folder.File("file.txt");
        for (const std::string& temporary :
             {path + ".new-" + std::to_string(::getpid()), path + ".part", path + ".tmp"}) {
            ASSERT_EQ(::symlink(victim.c_str(), temporary.c_str()), 0);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(writer.write(path), "");
        }
        EXPECT_EQ(TempFolder::Read(victim), "the victim's own\n");
        EXPECT_FALSE(fs::is_symlink(path));
        // Nothing is left behind but the file and the planted names.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()),
                  5);
    }
}

TEST(SafeFileTest, ReadsAreOfRegularFilesAndBounded) {
    TempFolder folder;
    const std::string small = folder.File("small.txt");
    std::ofstream(small) << "0123456789";
    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t maxBytes;
        std::string error;
        std::string content;
    };
    const Case cases[] = {
        {small, 10, "", "0123456789"},
        {small, 9, "Cannot read " + small + ": it is larger than 9 bytes", ""},
        {fifo, 100, "Cannot read " + fifo + ": it is not a regular file", ""},
        {"/dev/zero", 100, "Cannot read /dev/zero: it is not a regular file", ""},
        {folder.Path(), 100, "Cannot read " + folder.Path() + ": it is not a regular file", ""},
        {folder.File("missing"), 100,
         "Cannot read " + folder.File("missing") + ": No such file or directory", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string content = "before";
        EXPECT_EQ(ReadRegularFile(c.path, c.maxBytes, content), c.error);
        EXPECT_EQ(content, c.content);
    }
}

// On a file system with no room left, each writer fails with its reason and leaves the file
// as it was: no half line at the end of a log, no half record, the old content of a replaced
// file, and no temporary file. Runs in a mount namespace of its own with a small tmpfs.
TEST(SafeFileTest, AFullDiskLeavesEveryFileAsItWas) {
    TempFolder folder;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        std::string complaints;
        const std::string root = folder.Path();
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64k") != 0) {
            complaints = "SKIP";
        } else {
            const std::string old = "old\r\n";
            for (const TWriter& writer : kWriters) {
                std::ofstream(root + "/" + writer.name, std::ios::binary) << old;
            }
            {
                std::ofstream fill(root + "/fill", std::ios::binary);
                const std::string block(4096, 'x');
                while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
                }
            }
            const std::string big(6000, 'b');
            const std::string results[] = {
                AppendWholeLine(root + "/" + kWriters[0].name, big, ""),
                AppendRecord(root + "/" + kWriters[1].name, big, ""),
                ReplaceFile(root + "/" + kWriters[2].name, big),
                AppendLogLine(root + "/" + kWriters[3].name, big,
                              {.maxBytes = 1 << 20, .keptFiles = 2}),
            };
            for (size_t i = 0; i < std::size(kWriters); ++i) {
                const std::string path = root + "/" + kWriters[i].name;
                if (results[i] != "Cannot write " + path + ": the disk is full") {
                    complaints += std::string(kWriters[i].name) + " said \"" + results[i] + "\"; ";
                }
                if (TempFolder::Read(path) != old) {
                    complaints += std::string(kWriters[i].name) + " changed the file; ";
                }
            }
            const auto names =
                std::distance(fs::directory_iterator(root), fs::directory_iterator());
            if (names != 1 + static_cast<long>(std::size(kWriters))) {
                complaints += "a temporary file was left; ";
            }
        }
        (void)!::write(report[1], complaints.data(), complaints.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string complaints;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) {
        complaints.append(buffer, static_cast<size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (complaints == "SKIP") {
        GTEST_SKIP() << "needs a mount namespace for a small tmpfs";
    }
    EXPECT_EQ(complaints, "");
}
