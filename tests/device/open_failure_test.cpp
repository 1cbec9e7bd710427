#include "device/open_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(OpenFailureText, ReasonPortAndRemedy) {
    const std::pair<int, std::string> cases[] = {
        {EACCES,
         "Permission denied on /dev/ttyUSB0: add yourself to the dialout group, then log in "
         "again"},
        {EPERM,
         "Permission denied on /dev/ttyUSB0: add yourself to the dialout group, then log in "
         "again"},
        {EBUSY, "Device busy on /dev/ttyUSB0: close the other program that uses it"},
        {EIO, std::string(std::strerror(EIO)) +
                  " on /dev/ttyUSB0: unplug the cable and plug it in again"},
        {0, std::string(std::strerror(EIO)) +
                " on /dev/ttyUSB0: unplug the cable and plug it in again"},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(OpenFailureText({"/dev/ttyUSB0", error}), text) << error;
    }
    EXPECT_EQ(OpenFailureText({"", EACCES}), "");
}

}  // namespace
