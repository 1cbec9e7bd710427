/*
 * Tests the debug log: the prefix each kind of entry gets, how secrets in commands and replies are
 * masked, hexadecimal mode, logging switched off, per-thread prefixes and modes, and the warning
 * raised by an unwritable log. The path, the on switch and the hex mode are global settings. The
 * fixture therefore sets them before each test and resets them afterwards so nothing leaks into
 * the next test. Lines reads the file back and checks each line's time stamp before removing it.
 */
#include "core/debug_log.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "core/hex_text.h"
#include "temp_folder.h"

namespace {
class DebugLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLogPath(folder_.File("OutputLog.txt"));
        SetLoggingOn(true);
        SetLogHexMode(false);
    }
    void TearDown() override {
        SetLoggingOn(false);
        SetLogHexMode(false);
        SetLogPath("");
    }
    // The log's lines without their time stamps.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::string content = TempFolder::Read(LogPath());
        // Each stamp is minutes:seconds.milliseconds followed by "| ", eleven characters in all,
        // which substr(11) cuts off.
        const std::regex stamp(R"(^\d\d:\d\d\.\d\d\d\| )");
        size_t pos;
        // Lines are split only at CR LF, so a lone CR inside a reply stays part of its line and a
        // trailing fragment without CR LF is dropped.
        while ((pos = content.find("\r\n")) != std::string::npos) {
            std::string line = content.substr(0, pos);
            content.erase(0, pos + 2);
            EXPECT_TRUE(std::regex_search(line, stamp)) << line;
            lines.push_back(line.substr(11));
        }
        return lines;
    }

    TempFolder folder_;
};
}  // namespace

TEST_F(DebugLogTest, LineFormats) {
    // The number after "Cmd" comes from the second argument, and an error produces two lines: the
    // error text and then the reply.
    LogCommand("%%D0", 2);
    LogResponse("%%D0=1234\r");
    LogError("Timeout", "partial");
    LogMessage("hello");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Cmd2> %%D0", "Resp> %%D0=1234\r",
                                                 "Error> Timeout", "ErrResp> partial", "hello"}));
}

TEST_F(DebugLogTest, CommandsWithSecretsAreReplaced) {
    // Everything after the secret-setting keyword becomes a run of asterisks that does not follow
    // the secret's length (3 and 15 characters both give sixteen), and the command's CR is not
    // logged.
    LogCommand("set wlan phrase my secret words\r", 1);
    LogCommand("set wlan password abc\r", 1);
    LogCommand("set wlan key 0102030405\r", 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Cmd1> set wlan phrase ****************",
                                                 "Cmd1> set wlan password ****************",
                                                 "Cmd1> set wlan key *******************"}));
}

TEST_F(DebugLogTest, ErrorRepliesAreMaskedToo) {
    // Replies and error replies go through value masking, which leaves eight asterisks up to the
    // CR, while the error text itself is logged as it is.
    LogResponse("Passphrase=0123456789\r");
    LogError("Bad", "Passphrase=0123456789\r");
    LogError("Timeout", "set wlan phrase my$secret");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Resp> Passphrase=********\r", "Error> Bad",
                                        "ErrResp> Passphrase=********\r", "Error> Timeout",
                                        "ErrResp> set wlan phrase ********"}));
}

TEST_F(DebugLogTest, HexModeMasksBeforeConverting) {
    // Masking runs before the hex conversion, so each hex line equals BytesToHex of the masked
    // text; the error text stays plain.
    SetLogHexMode(true);
    LogMessage("AB");
    LogCommand("set wlan key 0102\r", 3);
    LogResponse("Passphrase=xy\r");
    LogError("Timeout", "KEY1=01");
    SetLogHexMode(false);
    LogMessage("AB");
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "4142", "Cmd3> " + BytesToHex("set wlan key *******************"),
                           "Resp> " + BytesToHex("Passphrase=********\r"), "Error> Timeout",
                           "ErrResp> " + BytesToHex("KEY1=********"), "AB"}));
}

TEST_F(DebugLogTest, LoggingOffCreatesNoFile) {
    // With logging off, not even the file is created.
    SetLoggingOn(false);
    LogMessage("nothing");
    LogCommand("x", 1);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

// Batch workers log from threads of their own: each line whole, with its worker's prefix, and
// one worker's hexadecimal mode leaves the others' lines as text.
TEST_F(DebugLogTest, WorkerThreadsKeepTheirPrefixAndMode) {
    // Two threads write 200 lines each at the same time. The exact counts show that no line was
    // lost or split and that each thread kept its own prefix and hex mode. The main thread's line
    // comes after the joins and has no prefix.
    constexpr int kLines = 200;
    const auto worker = [](const std::string& prefix, bool hex) {
        SetThreadLogPrefix(prefix + "| ");
        SetLogHexMode(hex);
        for (int i = 0; i < kLines; ++i) {
            LogMessage("AB");
        }
        SetLogHexMode(false);
        SetThreadLogPrefix("");
    };
    std::thread text(worker, "ttyA", false);
    std::thread hex(worker, "ttyB", true);
    text.join();
    hex.join();
    LogMessage("main");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), size_t{2 * kLines + 1});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ttyA| AB"), kLines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ttyB| " + BytesToHex("AB")), kLines);
    EXPECT_EQ(lines.back(), "main");
}

namespace {
// Filled by the handler below, which keeps only warnings in the log's own category, so other Qt
// output cannot change the count.
std::vector<std::string> warnings;
void CollectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && QString(context.category) == "quorvane.log") {
        warnings.push_back(text.toStdString());
    }
}
}  // namespace

// A log that cannot be written fails no operation but is reported: once, not on every line,
// and again when it fails anew after a line got through.
TEST_F(DebugLogTest, AnUnwritableLogIsReportedOnce) {
    // A plain file where a folder is expected makes the log path below it unwritable.
    std::ofstream(folder_.File("plain")) << "a file, not a folder";
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    SetLogPath(folder_.File("plain/OutputLog.txt"));
    LogMessage("lost");
    LogMessage("lost too");
    // Two lost lines in a row must have raised only one warning between them.
    const size_t afterFirstFailure = warnings.size();
    SetLogPath(folder_.File("OutputLog.txt"));
    LogMessage("written");
    SetLogPath(folder_.File("plain/OutputLog.txt"));
    LogMessage("lost again");
    // The previous handler is restored before any assertion can end the test early.
    qInstallMessageHandler(previous);
    EXPECT_EQ(afterFirstFailure, 1u);
    ASSERT_EQ(warnings.size(), 2u);
    // The warning names the path that failed.
    EXPECT_NE(warnings[0].find("plain/OutputLog.txt"), std::string::npos) << warnings[0];
    SetLogPath(folder_.File("OutputLog.txt"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"written"});
}
