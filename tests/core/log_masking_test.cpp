#include "core/log_masking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MaskValueTest, MasksEveryValueUpToCarriageReturnOrEnd) {
    struct Case {
        std::string reply;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"Passphrase=0123456789\r\n", "Passphrase=********\r\n"},
        {"Passphrase=0123456789", "Passphrase=********"},  // cut off before its CR
        {"get wlan\r\r\nSSID=lab\r\nPassphrase=my secret",
         "get wlan\r\r\nSSID=lab\r\nPassphrase=********"},
        {"Key=\r\n", "Key=\r\n"},
        {"Key=ab\rKey=cd\r", "Key=********\rKey=********\r"},  // every occurrence
        {"Auth=WPA2\r\nKey=1234\r\nPassphrase=xy\r\n",
         "Auth=WPA2\r\nKey=********\r\nPassphrase=********\r\n"},
        {"ACTIVEKEY=2\r\nKEY1=01 02\r\nKEY4=ff",
         "ACTIVEKEY=2\r\nKEY1=********\r\nKEY4=********"},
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
    const std::string command = "set wlan phrase my$secret\r";
    struct Case {
        const char* name;
        std::string reply;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"clean echo", "set wlan phrase my$secret\r\r\nAOK\r\n<4.41> ",
         "set wlan phrase ********\r\r\nAOK\r\n<4.41> "},
        {"cut off", "set wlan phrase my$se", "set wlan phrase ********"},
        {"first letter garbled", "Set wlan phrase my$secret\r\r\nAOK",
         "********\r\r\nAOK"},
        {"byte lost in the word", "set wlan phrse my$secret\r\r\nAOK",
         "set wlan phr********\r\nAOK"},
        {"carriage return inside the secret", "set wlan phrase my\rsecret\r\r\nAOK",
         "set wlan phrase ********\r\r\nAOK"},
        {"no echo: nothing shows where the secret would be", "\r\nAOK\r\n<4.41> ",
         "********"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskEchoedSecret(command, c.reply), c.logged);
    }
    // Other commands keep their replies.
    EXPECT_EQ(MaskEchoedSecret("get wlan\r", "gXt wlan\r\r\nSSID=lab"), "gXt wlan\r\r\nSSID=lab");
}
