#include <fnmatch.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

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

}  // namespace
