// The command-line tool's and the batch's search for the cable, on virtual cables in virtual
// time.
#include "operations/cable_search.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/clock.h"
#include "device/device_ids.h"
#include "device/find_usb_task.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"

namespace {

class CableSearchTest : public ::testing::Test {
  protected:
    int PlugInCable() {
        return driver.PlugIn(std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), nullptr);
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    TVirtualFtdiDriver driver;
    TMediaUSB medium{driver};
};

// Two tools started together: the one that loses the race for the first cable takes the
// second one, which is free.
TEST_F(CableSearchTest, APortInUseIsPassedOverForAFreeCable) {
    const int first = PlugInCable();
    const int second = PlugInCable();
    driver.RefuseOpen(first, "/dev/ttyUSB0", EBUSY);
    const TCableSearch search = FindCable(medium, 19200);
    EXPECT_TRUE(search.Found);
    EXPECT_EQ(search.DeviceType, TDeviceType::UsbProgrammer);
    EXPECT_TRUE(driver.IsOpen(second));
    EXPECT_FALSE(driver.IsOpen(first));
}

// A cable that was busy for a moment (the other tool took it and let go, or was opening it)
// is tried again after its wait instead of being given up after a few quick steps.
TEST_F(CableSearchTest, ACableBusyForAMomentIsTriedAgain) {
    const int cable = PlugInCable();
    driver.FailNext(TFtOperation::Open, ft::kDeviceNotOpened);
    const TCableSearch search = FindCable(medium, 19200);
    EXPECT_TRUE(search.Found);
    EXPECT_TRUE(driver.IsOpen(cable));
    EXPECT_GE(clock.NowMs(), TFindUSBTask::kOpenRetryMs);
}

TEST_F(CableSearchTest, WhatANotFoundCableSays) {
    const struct {
        const char* what;
        bool plugged;
        TOpenFailure holder;  // with a path: held by another program
        TOpenFailure refusal;
        std::string said;
    } cases[] = {
        {"nothing attached", false, {}, {}, ""},
        {"held by another tool",
         true,
         {.Path = "/dev/ttyUSB0",
          .SystemError = EBUSY,
          .HolderProgram = "quorvane-cli",
          .HolderPid = 4242},
         {},
         "Device busy on /dev/ttyUSB0: in use by quorvane-cli (process 4242)"},
        {"held by a program that cannot be named",
         true,
         {.Path = "/dev/ttyUSB0", .SystemError = EBUSY},
         {},
         "Device busy on /dev/ttyUSB0: close the other program that uses it"},
        {"not to be opened by this user",
         true,
         {},
         {.Path = "/dev/ttyUSB0", .SystemError = EACCES},
         "Permission denied on /dev/ttyUSB0: add yourself to the dialout group, then log in "
         "again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVirtualFtdiDriver localDriver;
        TMediaUSB localMedium{localDriver};
        if (c.plugged) {
            const int cable = localDriver.PlugIn(
                std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), nullptr);
            localDriver.SetOpenedElsewhere(cable, !c.holder.Path.empty(), c.holder);
            localDriver.RefuseOpen(cable, c.refusal.Path, c.refusal.SystemError);
        }
        const int64_t startMs = clock.NowMs();
        const TCableSearch search = FindCable(localMedium, 19200);
        EXPECT_FALSE(search.Found);
        EXPECT_EQ(search.OpenFailure, c.said);
        // The tool gives up within a couple of seconds, whatever the reason.
        EXPECT_LE(clock.NowMs() - startMs, 2000);
    }
}

}  // namespace
