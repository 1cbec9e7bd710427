#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "device/device_ids.h"

namespace {

// The rules file repeats the chips' serial numbers as a udev pattern; it must keep matching
// every kind detection looks for.
TEST(UdevRule, MatchesEveryDeviceSerialNumber) {
    std::ifstream file(QV_UDEV_RULES_FILE);
    ASSERT_TRUE(file) << QV_UDEV_RULES_FILE;
    std::stringstream text;
    text << file.rdbuf();
    const std::string rules = text.str();

    const std::regex serialMatch(R"re(ATTRS\{serial\}=="([^"]+)")re");
    int patterns = 0;
    for (auto it = std::sregex_iterator(rules.begin(), rules.end(), serialMatch);
         it != std::sregex_iterator(); ++it) {
        ++patterns;
        const std::string pattern = (*it)[1];
        for (TDeviceType kind :
             {TDeviceType::UsbProgrammer, TDeviceType::Counter, TDeviceType::Beacon}) {
            const std::string serial(DeviceSerialNumber(kind));
            EXPECT_EQ(::fnmatch(pattern.c_str(), serial.c_str(), 0), 0)
                << pattern << " does not match " << serial;
        }
    }
    EXPECT_GT(patterns, 0);
    EXPECT_NE(rules.find(R"(ENV{ID_MM_DEVICE_IGNORE}="1")"), std::string::npos);
    EXPECT_NE(rules.find(R"(ATTR{latency_timer}="1")"), std::string::npos);
}

// The latency timer exists only once ftdi_sio is bound to the port, and the port's add event
// carries no driver: the rule that sets it must match the bind event as well, or it works only
// when udev happens to handle the add event after the bind.
TEST(UdevRule, LatencyTimerIsSetOnTheDriversBind) {
    std::ifstream file(QV_UDEV_RULES_FILE);
    ASSERT_TRUE(file) << QV_UDEV_RULES_FILE;
    std::string rule;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            rule.clear();
            continue;
        }
        const bool continued = line.back() == '\\';
        rule += continued ? line.substr(0, line.size() - 1) : line;
        if (continued) {
            continue;
        }
        if (rule.find("ATTR{latency_timer}") != std::string::npos) {
            break;
        }
        rule.clear();
    }
    ASSERT_NE(rule.find("ATTR{latency_timer}"), std::string::npos);
    const std::regex actionMatch(R"re(ACTION=="([^"]*)")re");
    std::smatch action;
    ASSERT_TRUE(std::regex_search(rule, action, actionMatch)) << rule;
    // A udev match value is a list of alternatives joined by '|'.
    std::vector<std::string> actions;
    std::stringstream alternatives(action[1].str());
    for (std::string word; std::getline(alternatives, word, '|');) {
        actions.push_back(word);
    }
    for (const char* wanted : {"add", "bind"}) {
        EXPECT_NE(std::find(actions.begin(), actions.end(), wanted), actions.end())
            << wanted << " is not matched by " << rule;
    }
    EXPECT_NE(rule.find(R"(DRIVER=="ftdi_sio")"), std::string::npos) << rule;
}

}  // namespace
