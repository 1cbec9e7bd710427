/*
 * Checks the text OpenFailureText builds from a failed open: the reason, the port path and a
 * remedy. EACCES and EPERM advise joining the dialout group. EBUSY asks to close the other
 * program, or names the holder when its program name and process id are known. Other errors use
 * strerror and advise replugging the cable, and error 0 is worded as EIO.
 */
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
        EXPECT_EQ(OpenFailureText({.Path = "/dev/ttyUSB0", .SystemError = error}), text) << error;
    }
    // An empty path gives an empty text, whatever the error.
    EXPECT_EQ(OpenFailureText({.Path = "", .SystemError = EACCES}), "");
}

TEST(OpenFailureText, ABusyPortNamesItsHolderWhenKnown) {
    // The holder is named only when the program is non-empty and the process id is nonzero;
    // otherwise the generic busy remedy is used.
    const struct {
        std::string program;
        long pid;
        std::string text;
    } cases[] = {
        {"quorvane-cli", 4242,
         "Device busy on /dev/ttyUSB1: in use by quorvane-cli (process 4242)"},
        {"", 4242, "Device busy on /dev/ttyUSB1: close the other program that uses it"},
        {"cat", 0, "Device busy on /dev/ttyUSB1: close the other program that uses it"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenFailureText({.Path = "/dev/ttyUSB1",
                                   .SystemError = EBUSY,
                                   .HolderProgram = c.program,
                                   .HolderPid = c.pid}),
                  c.text);
    }
}

}  // namespace
