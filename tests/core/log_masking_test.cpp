/*
 * Tests the functions that hide secrets in commands and replies before they are logged. MaskValue
 * handles named values and secret-setting commands, and MaskEchoedSecret handles the reply to a
 * command that carried a secret. MaskSettingsListing, together with ListsSecrets, handles replies
 * that list settings. Each hidden value becomes eight asterisks. Tables of reply and expected log
 * text drive every test.
 */
#include "core/log_masking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MaskValueTest, MasksEveryValueUpToCarriageReturnOrEnd) {
    struct Case {
        std::string reply;
        std::string logged;
    };
    // A value runs to the next CR or to the end of the text, and an empty value stays empty.
    // Keynum and SSID are not secret names, even though Keynum begins with Key.
    const std::vector<Case> cases = {
        {"Passphrase=0123456789\r\n", "Passphrase=********\r\n"},
        {"Passphrase=0123456789", "Passphrase=********"},  // cut off before its CR
        {"get wlan\r\r\nSSID=lab\r\nPassphrase=my secret",
         "get wlan\r\r\nSSID=lab\r\nPassphrase=********"},
        {"Key=\r\n", "Key=\r\n"},
        {"Key=ab\rKey=cd\r", "Key=********\rKey=********\r"},  // every occurrence
        {"Auth=WPA2\r\nKey=1234\r\nPassphrase=xy\r\n",
         "Auth=WPA2\r\nKey=********\r\nPassphrase=********\r\n"},
        {"ACTIVEKEY=2\r\nKEY1=01 02\r\nKEY4=ff", "ACTIVEKEY=2\r\nKEY1=********\r\nKEY4=********"},
        {"set wlan phrase hello\r", "set wlan phrase ********\r"},
        {"set wlan password pw", "set wlan password ********"},
        {"set wlan key 1 AB CD\r", "set wlan key ********\r"},
        {"Keynum=1\r\nSSID=lab\r\n", "Keynum=1\r\nSSID=lab\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskValue(c.reply), c.logged) << c.reply;
    }
}

TEST(MaskEchoedSecretTest, HidesTheSecretHoweverTheEchoArrives) {
    // The secret is taken from the command, so it can be found in the echo even when the echo is
    // garbled, cut short or split by a CR.
    const std::string command = "set wlan phrase my$secret\r";
    struct Case {
        const char* name;
        std::string reply;
        std::string logged;
    };
    // Where the echo differs from the command, masking starts at the first differing byte. With no
    // echo at all, the whole reply is masked.
    const std::vector<Case> cases = {
        {"clean echo", "set wlan phrase my$secret\r\r\nAOK\r\n<4.41> ",
         "set wlan phrase ********\r\r\nAOK\r\n<4.41> "},
        {"cut off", "set wlan phrase my$se", "set wlan phrase ********"},
        {"first letter garbled", "Set wlan phrase my$secret\r\r\nAOK", "********\r\r\nAOK"},
        {"byte lost in the word", "set wlan phrse my$secret\r\r\nAOK",
         "set wlan phr********\r\nAOK"},
        {"carriage return inside the secret", "set wlan phrase my\rsecret\r\r\nAOK",
         "set wlan phrase ********\r\r\nAOK"},
        {"no echo: nothing shows where the secret would be", "\r\nAOK\r\n<4.41> ", "********"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskEchoedSecret(command, c.reply), c.logged);
    }
    // Other commands keep their replies.
    EXPECT_EQ(MaskEchoedSecret("get wlan\r", "gXt wlan\r\r\nSSID=lab"), "gXt wlan\r\r\nSSID=lab");
}

TEST(MaskValueTest, ASecretsNameWithAStrayByteStillNamesIt) {
    const std::string name = "Passphrase";
    // Each stray byte is inserted at every position of the ten-letter name, from before the first
    // letter to after the last, giving eleven positions times four bytes. In each case the value
    // must vanish while the line before it is kept.
    for (size_t at = 0; at <= name.size(); ++at) {
        for (const char stray : {'X', '=', '5', 'p'}) {
            const std::string garbled = name.substr(0, at) + stray + name.substr(at);
            SCOPED_TRACE(garbled);
            const std::string logged = MaskValue("SSID=lab\r\n" + garbled + "=my secret\r\n");
            EXPECT_EQ(logged.find("my secret"), std::string::npos) << logged;
            EXPECT_EQ(logged.substr(0, 10), "SSID=lab\r\n");
        }
    }
}

TEST(MaskSettingsListingTest, KeepsOnlyWhatIsKnownToHoldNoSecret) {
    struct Case {
        const char* name;
        std::string command;
        std::string reply;
        std::string logged;
    };
    // In a listing, only values known to hold no secret are kept. A garbled echo, a line without a
    // name, or two lines run together have their text replaced, so anything unrecognized is
    // treated as secret.
    const std::vector<Case> cases = {
        {"whole listing", "get wlan\r",
         "get wlan\r\r\nSSID=lab\r\nAuth=WPA2\r\nPassphrase=abc\r\nKeynum=1\r\nKey=0a\r\n<4.41> ",
         "get "
         "wlan\r\r\nSSID=lab\r\nAuth=WPA2\r\nPassphrase=********\r\nKeynum=1\r\nKey=********\r\n<4."
         "41> "},
        {"garbled name", "get wlan\r", "get wlan\r\r\nPass7phrase=abc\r\n<4.41> ",
         "get wlan\r\r\nPass7phrase=********\r\n<4.41> "},
        {"line that does not parse", "get wlan\r", "get wlan\r\r\nPassphr\r\nase=abc\r\nxyz\r\n",
         "get wlan\r\r\n********\r\nase=********\r\n********\r\n"},
        {"two lines run together", "get wlan\r", "get wlan\r\r\nLinkmon=0Passphrase=abc\r\n",
         "get wlan\r\r\nLinkmon=********\r\n"},
        {"garbled echo", "get opt\r", "get oXpt\r\r\nJoinTmr=1000\r\nPassword=pw\r\n",
         "get o********\r\r\nJoinTmr=1000\r\nPassword=********\r\n"},
        {"older radio's keys", "get keys\r", "get keys\r\r\nACTIVEKEY=1\r\nKEY1=0a 0b\r\n",
         "get keys\r\r\nACTIVEKEY=1\r\nKEY1=********\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ListsSecrets(c.command));
        EXPECT_EQ(MaskSettingsListing(c.command, c.reply), c.logged);
    }
    // ListsSecrets matches whole commands, so "get wlanx" is not taken for "get wlan".
    EXPECT_FALSE(ListsSecrets("get ip\r"));
    EXPECT_FALSE(ListsSecrets("get wlanx\r"));
}
