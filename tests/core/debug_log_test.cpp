#include "core/debug_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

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
        const std::regex stamp(R"(^\d\d:\d\d\.\d\d\d\| )");
        size_t pos;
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
    LogCommand("%%D0", 2);
    LogResponse("%%D0=1234\r");
    LogError("Timeout", "partial");
    LogMessage("hello");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Cmd2> %%D0", "Resp> %%D0=1234\r", "Error> Timeout",
                                                  "ErrResp> partial", "hello"}));
}

TEST_F(DebugLogTest, CommandsWithSecretsAreReplaced) {
    LogCommand("set wlan phrase my secret words\r", 1);
    LogCommand("set wlan password abc\r", 1);
    LogCommand("set wlan key 0102030405\r", 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Cmd1> set wlan phrase ****************",
                                                  "Cmd1> set wlan password ****************",
                                                  "Cmd1> set wlan key *******************"}));
}

TEST(MaskValueTest, MasksUpToCarriageReturn) {
    struct Case {
        std::string reply;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"Passphrase=0123456789\r\n", "Passphrase=**********\r\n"},
        {"Passphrase=0123456789", "Passphrase=0123456789"},  // no CR: left as it is
        {"Key=\r\n", "Key=\r\n"},
        {"Key=ab\rKey=cd\r", "Key=**\rKey=cd\r"},  // first occurrence only
        {"Auth=WPA2\r\nKey=1234\r\nPassphrase=xy\r\n", "Auth=WPA2\r\nKey=****\r\nPassphrase=**\r\n"},
        {"set wlan phrase hello\r", "set wlan phrase *****\r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskValue(c.reply), c.logged) << c.reply;
    }
}

TEST_F(DebugLogTest, ResponsesMaskedErrorsNot) {
    LogResponse("Passphrase=0123456789\r");
    LogError("Bad", "Passphrase=0123456789\r");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Resp> Passphrase=**********\r", "Error> Bad",
                                                  "ErrResp> Passphrase=0123456789\r"}));
}

TEST_F(DebugLogTest, HexModeWritesEverythingAsHex) {
    SetLogHexMode(true);
    LogMessage("AB");
    LogCommand("set wlan key 1\r", 3);
    SetLogHexMode(false);
    LogMessage("AB");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"4142", "Cmd3> 73657420776C616E206B657920310D", "AB"}));
}

TEST_F(DebugLogTest, LoggingOffCreatesNoFile) {
    SetLoggingOn(false);
    LogMessage("nothing");
    LogCommand("x", 1);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}
