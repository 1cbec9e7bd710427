/*
 * Tests TApp in three areas: the format and location of the error file that records unhandled
 * exceptions, the fallback when that file cannot be written, and the single-instance guard. The
 * guard keeps its socket and lock file in a private runtime folder. Environment variables are set
 * per test through ScopedEnv and folders come from TempFolder, so each case sees its own data,
 * state, runtime and temporary folders. Instance tests call SetProduct first, because the product
 * name shows up in the socket and lock file names. Tests that change the product set it back at
 * the end.
 */
#include "core/app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include "core/folders.h"
#include "core/product.h"
#include "core/token.h"
#include "core/unhandled_exception.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace {
// The content is written as raw bytes. The stream is a temporary, so it is flushed and closed
// before the function returns.
void WriteFile(const std::string& fileName, const std::string& content) {
    std::ofstream(fileName, std::ios::binary) << content;
}
}  // namespace

TEST(TAppTest, UnhandledExceptionLineFormat) {
    const QDateTime when(QDate(2026, 3, 7), QTime(14, 5, 9, 42));
    // The stamp is followed by the error class and message, each field introduced by a comma and
    // two spaces. Milliseconds are padded to three digits, so 42 becomes ":042" after the seconds.
    EXPECT_EQ(
        UnhandledExceptionLine(when, "ETokenError", "Invalid token separator specified [#0]."),
        "03/07/26, 14:05:09:042,  Error Class: ETokenError,  Error Message: Invalid token "
        "separator specified [#0].");
}

// The error file is named after the executable and lies in the data folder, never beside
// the executable (an installed program's folder, /usr/bin, is writable when run as root).
TEST(TAppTest, ErrorFileGoesToTheDataFolder) {
    TempFolder folder;
    ScopedEnv data("QUORVANE_DATA_DIR", QByteArray::fromStdString(folder.File("data")));
    ScopedEnv state("XDG_STATE_HOME", QByteArray::fromStdString(folder.File("state")));
    // The file name is the test executable's base name, test_core, with ".err" appended.
    TApp app(false, true);
    EXPECT_EQ(app.ErrorFileName(), folder.File("data/test_core.err"));
    // An explicit error folder takes the place of the data folder, even when its name contains a
    // space.
    app.SetErrorFolder(folder.File("window data"));
    EXPECT_EQ(app.ErrorFileName(), folder.File("window data/test_core.err"));
    // Without a data folder, the user's state folder.
    app.SetErrorFolder("");
    // An empty error folder falls back to the state folder, inside a subfolder named after the
    // product.
    EXPECT_EQ(app.ErrorFileName(), folder.File("state/Quorvane/test_core.err"));
}

TEST(TAppTest, HookedExceptionIsAppendedToErrorFile) {
    TempFolder folder;
    ScopedEnv data("QUORVANE_DATA_DIR", QByteArray::fromStdString(folder.File("data")));
    ScopedEnv state("XDG_STATE_HOME", QByteArray::fromStdString(folder.File("state")));
    // This is where a file beside the executable would appear; every case checks that it was never
    // created.
    const std::string besideExecutable =
        QCoreApplication::applicationFilePath().toStdString() + ".err";
    struct Case {
        const char* name;
        std::string dataFolder;  // what the window found
        std::string written;
    };
    const Case cases[] = {
        {"the data folder", folder.File("data"), folder.File("data/test_core.err")},
        // Below a plain file nothing can be made: the state folder takes the line.
        {"data folder unusable", folder.File("plain/data"),
         folder.File("state/Quorvane/test_core.err")},
    };
    // The file is made after the cases are built but before any case runs, so "plain/data" lies
    // below a file and cannot be created.
    WriteFile(folder.File("plain"), "a file, not a folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TApp app(false, true);
        app.SetErrorFolder(c.dataFolder);
        // GuardUnhandled catches the exception and appends its line to the live TApp's error file.
        // The test then looks for the class and message, ending in CR LF.
        GuardUnhandled([] { throw ETokenError("Invalid token separator specified [#0]."); });
        const std::string content = TempFolder::Read(c.written);
        EXPECT_NE(content.find(",  Error Class: ETokenError,  Error Message: Invalid token "
                               "separator specified [#0].\r\n"),
                  std::string::npos)
            << content;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(besideExecutable)));
    }
}

TEST(TAppTest, ErrorLineFallsBackToTheDataFolder) {
    TempFolder folder;
    WriteFile(folder.File("plain"), "a file, not a folder");
    const std::string line = "03/07/26, 14:05:09:042,  Error Class: E,  Error Message: m";
    struct Case {
        const char* name;
        std::string errorFile;
        std::string fallbackFolder;
        std::string written;
    };
    // Folders that not even root can write to: one below a plain file, and /proc.
    const Case cases[] = {
        {"writable", folder.File("quorvane.err"), folder.File("data"), folder.File("quorvane.err")},
        {"below a file", folder.File("plain/quorvane.err"), folder.File("data"),
         folder.File("data/quorvane.err")},
        {"in /proc", "/proc/quorvane.err", folder.File("data"), folder.File("data/quorvane.err")},
        {"no fallback", "/proc/quorvane.err", "", ""},
        {"fallback not writable either", "/proc/quorvane.err", folder.File("plain"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears any file an earlier case wrote at the same path (two cases both write
        // data/quorvane.err), so the content check sees only this case's line.
        std::remove(c.written.c_str());
        // Returns the path actually written, keeping the error file's name inside the fallback
        // folder. It returns empty when both the error file and the fallback fail.
        EXPECT_EQ(AppendErrorLine(c.errorFile, c.fallbackFolder, line), c.written);
        if (!c.written.empty()) {
            // The file holds exactly the line plus CR LF, because it was removed before the call.
            EXPECT_EQ(TempFolder::Read(c.written), line + "\r\n");
        }
    }
}

// The runtime folder as the guard finds it, with the temporary folder under the test.
class RuntimeFolderTest : public ::testing::Test {
  protected:
    // The folder the guard creates under TMPDIR when no usable runtime folder exists, named after
    // the effective user id.
    std::string Fallback() const { return temp_.File("Quorvane-" + std::to_string(::geteuid())); }
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        // lstat reports a symbolic link's own mode rather than its target's. Only the permission
        // bits are kept, and a missing path gives 0.
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    TempFolder temp_;
    TempFolder runtime_;
    // Points TMPDIR at temp_, so the fallback folder is created inside the test's own temporary
    // folder.
    ScopedEnv tmpdir_{"TMPDIR", QByteArray::fromStdString(temp_.Path())};
};

TEST_F(RuntimeFolderTest, TheUsersRuntimeFolderElseAPrivateOneOfOurOwn) {
    // A runtime folder counts only when nobody else can enter it, so it is first made owner-only.
    ASSERT_EQ(::chmod(runtime_.Path().c_str(), 0700), 0);
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.Path()));
        EXPECT_EQ(UserRuntimeFolder("Quorvane"), runtime_.Path());
    }
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR");
        // With no runtime folder given, the guard creates its own fallback folder, open to the
        // owner alone (0700).
        EXPECT_EQ(UserRuntimeFolder("Quorvane"), Fallback());
        EXPECT_EQ(Mode(Fallback()), 0700u);
    }
    // A runtime folder others may enter is not the user's own.
    ASSERT_EQ(::chmod(runtime_.Path().c_str(), 0755), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.Path()));
    EXPECT_EQ(UserRuntimeFolder("Quorvane"), Fallback());
}

TEST_F(RuntimeFolderTest, AFolderOfThatNameMadeByOthersIsNeverUsed) {
    ScopedEnv xdg("XDG_RUNTIME_DIR");
    ASSERT_EQ(::mkdir(Fallback().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(Fallback().c_str(), 0777), 0);
    // A fallback folder open to others, owned by someone else, or replaced by a symbolic link
    // makes the function return empty instead of using it.
    EXPECT_EQ(UserRuntimeFolder("Quorvane"), "");  // open to others
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(Fallback().c_str(), 0700), 0);
        // Only root can give the folder to a different owner, hence the geteuid check above.
        ASSERT_EQ(::chown(Fallback().c_str(), 65534, 65534), 0);
        EXPECT_EQ(UserRuntimeFolder("Quorvane"), "");  // another user's
    }
    ASSERT_EQ(::rmdir(Fallback().c_str()), 0);
    ASSERT_EQ(::symlink(runtime_.Path().c_str(), Fallback().c_str()), 0);
    EXPECT_EQ(UserRuntimeFolder("Quorvane"), "");  // a link to elsewhere

    // Without a private folder there is no guard, and nothing is put anywhere.
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    TApp app(false, false);
    // Without a guard, no previous instance is reported, sending fails, and nothing appears in the
    // runtime folder.
    EXPECT_FALSE(app.CheckPreviousInstance(true));
    EXPECT_FALSE(app.SendToRunningInstance("activate"));
    EXPECT_TRUE(QDir(QString::fromStdString(runtime_.Path())).isEmpty());
}

TEST_F(RuntimeFolderTest, SocketAndLockFileLiveInTheRuntimeFolder) {
    ASSERT_EQ(::chmod(runtime_.Path().c_str(), 0700), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.Path()));
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    TApp first(false, false);
    ASSERT_FALSE(first.CheckPreviousInstance(true));
    const QDir runtime(QString::fromStdString(runtime_.Path()));
    // Both the socket and its lock file sit in the runtime folder, and the TMPDIR folder receives
    // nothing.
    EXPECT_TRUE(runtime.exists("Quorvane12345"));
    EXPECT_TRUE(runtime.exists("Quorvane12345.lock"));
    EXPECT_TRUE(QDir(QString::fromStdString(temp_.Path())).isEmpty());

    TApp second(false, false);
    // The first TApp still holds the guard, so the second one finds a previous instance.
    EXPECT_TRUE(second.CheckPreviousInstance(true));
}

TEST_F(RuntimeFolderTest, SecondInstanceActivatesTheFirst) {
    // Adding the process id to the product name keeps this test's socket apart from other runs.
    SetProduct({"QuorvaneInstanceTest" + std::to_string(QCoreApplication::applicationPid()),
                "Quorvane", kProgramVersion});
    TApp first(false, false);
    ASSERT_FALSE(first.CheckPreviousInstance(true));
    QSignalSpy activated(&first, &TApp::ActivationRequested);

    TApp second(false, false);
    EXPECT_TRUE(second.CheckPreviousInstance(true));
    // Finding the first instance also sends it an activation request. wait runs the event loop for
    // up to 2000 ms until the signal arrives.
    EXPECT_TRUE(activated.wait(2000));
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
}

TEST_F(RuntimeFolderTest, OtherMessagesFromSameUserArePassedOn) {
    SetProduct({"QuorvaneMessageTest" + std::to_string(QCoreApplication::applicationPid()),
                "Quorvane", kProgramVersion});
    TApp first(false, false);
    ASSERT_FALSE(first.CheckPreviousInstance(true));
    QSignalSpy received(&first, &TApp::MessageReceived);
    TApp sender(false, false);
    // Any other text reaches the first instance unchanged through MessageReceived, whose first
    // argument carries the raw bytes.
    EXPECT_TRUE(sender.SendToRunningInstance("StartUpdateTaskClearLog"));
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toByteArray(), QByteArray("StartUpdateTaskClearLog"));
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
}

TEST(TAppTest, ExeBaseNameWithoutDotGivesDefault) {
    // The test executable's name has no dot, so the given default comes back.
    EXPECT_EQ(ExeBaseName("Quorvane"), "Quorvane");  // "test_core" has no "."
}
