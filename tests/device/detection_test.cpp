#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/clock.h"
#include "device/check_usb.h"
#include "device/device_ids.h"
#include "device/find_usb_task.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "recording_peer.h"

namespace {

// The main window's part of detection, reduced to what it records: the medium's OnError is
// the device-lost handler, which restarts the search.
class DetectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        medium.SetOnError([this](const TD2XXUSB*, const std::string& text) {
            lostTexts.push_back(text);
            task.Restart();
        });
        task.SetBaudRate(115200);
        task.OnSearching = [this](TFindUSBTask&) { ++searches; };
        task.OnFound = [this](TFindUSBTask& found) { foundKinds.push_back(found.DeviceKind()); };
    }

    int PlugIn(TDeviceType kind) {
        return driver.PlugIn(std::string(DeviceSerialNumber(kind)), &peer);
    }

    // Steps like the pump until the task reports done; the number of steps taken.
    int StepUntilDone(int maxSteps = 50) {
        bool done = false;
        for (int steps = 1; steps <= maxSteps; ++steps) {
            task.Step(done);
            if (done) {
                return steps;
            }
        }
        return -1;
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    TRecordingPeer peer;
    TVirtualFtdiDriver driver;
    TMediaUSB medium{driver};
    TFindUSBTask task{medium};
    TCheckUSB checker{medium};
    int searches = 0;
    std::vector<TDeviceType> foundKinds;
    std::vector<std::string> lostTexts;
};

TEST_F(DetectionTest, IdentifiersAreConsecutiveWithTheProgrammerHighest) {
    const long programmer = std::stol(std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)));
    const long counter = std::stol(std::string(DeviceSerialNumber(TDeviceType::Counter)));
    const long beacon = std::stol(std::string(DeviceSerialNumber(TDeviceType::Beacon)));
    EXPECT_EQ(DeviceSerialNumber(TDeviceType::None), "USBNONE");
    EXPECT_EQ(DeviceSerialNumber(TDeviceType::Counter).size(), 8u);
    EXPECT_EQ(counter + 1, beacon);
    EXPECT_EQ(beacon + 1, programmer);
}

TEST_F(DetectionTest, WithNothingAttachedTheKindsAreTriedInTurnSilently) {
    driver.FailNext(TFtOperation::CreateDeviceInfoList, ft::kIoError);
    bool done = true;
    task.Step(done);  // begins the search
    EXPECT_FALSE(done);
    EXPECT_EQ(searches, 1);
    const struct {
        TDeviceType kind;
        int64_t pauseMs;  // after a vain round, the search rests
    } expected[] = {{TDeviceType::UsbProgrammer, 0},
                    {TDeviceType::Counter, 0},
                    {TDeviceType::Beacon, TFindUSBTask::kCyclePauseMs},
                    {TDeviceType::UsbProgrammer, 0}};
    for (const auto& step : expected) {
        EXPECT_EQ(task.DeviceKind(), step.kind);
        const int64_t before = clock.NowMs();
        task.Step(done);
        EXPECT_EQ(clock.NowMs() - before, step.pauseMs);
        EXPECT_FALSE(done);
        EXPECT_FALSE(task.Found());
    }
    EXPECT_EQ(task.State(), TFindUSBTask::TState::Searching);
    EXPECT_TRUE(lostTexts.empty());
    EXPECT_TRUE(medium.OnError() == nullptr);  // cleared while searching
    EXPECT_EQ(searches, 1);
}

// With a driver that learns of devices coming and going, a search that saw nothing rests
// (done, without listing devices) until a device is plugged in, and then finds it at once.
TEST_F(DetectionTest, SearchRestsUntilADeviceComes) {
    driver.ReportDeviceChanges(true);
    bool done = false;
    task.Step(done);  // begins the search
    for (int kind = 0; kind < 3; ++kind) {
        task.Step(done);
        EXPECT_FALSE(done);
    }
    driver.FailAlways(TFtOperation::CreateDeviceInfoList, ft::kIoError);
    for (int rest = 0; rest < 5; ++rest) {
        const int64_t before = clock.NowMs();
        task.Step(done);
        EXPECT_TRUE(done) << "resting without listing devices";
        EXPECT_EQ(clock.NowMs(), before) << "and without a pause";
    }
    driver.ClearFailures();
    PlugIn(TDeviceType::UsbProgrammer);
    task.Step(done);
    EXPECT_TRUE(task.Found());
    EXPECT_EQ(foundKinds, std::vector<TDeviceType>{TDeviceType::UsbProgrammer});
    EXPECT_EQ(searches, 1);
}

TEST_F(DetectionTest, FindsEachKindAndOpensItAtTheSettingsRate) {
    for (TDeviceType kind : TFindUSBTask::AllKinds()) {
        SCOPED_TRACE(DeviceTypeName(kind));
        TVirtualFtdiDriver localDriver;
        TMediaUSB localMedium{localDriver};
        TFindUSBTask localTask{localMedium};
        localTask.SetBaudRate(38400);
        bool restored = false;
        localMedium.SetOnError([&](const TD2XXUSB*, const std::string&) { restored = true; });
        const int id = localDriver.PlugIn(std::string(DeviceSerialNumber(kind)), nullptr);

        bool done = false;
        for (int steps = 0; steps < 10 && !done; ++steps) {
            localTask.Step(done);
        }
        ASSERT_TRUE(done);
        EXPECT_TRUE(localTask.Found());
        EXPECT_EQ(localTask.DeviceKind(), kind);
        EXPECT_TRUE(localDriver.IsOpen(id));
        EXPECT_EQ(localDriver.BaudOf(id), 38400u);
        // The device-lost handler is back in place.
        localDriver.Pull(id);
        localMedium.RxCount();
        EXPECT_TRUE(restored);
    }
}

TEST_F(DetectionTest, ACounterIsFoundOnTheSecondLookUp) {
    PlugIn(TDeviceType::Counter);
    EXPECT_EQ(StepUntilDone(), 4);  // begin, programmer, counter (found), done
    ASSERT_EQ(foundKinds.size(), 1u);
    EXPECT_EQ(foundKinds[0], TDeviceType::Counter);
    EXPECT_STREQ(DeviceTypeName(foundKinds[0]), "Counter");
}

TEST_F(DetectionTest, ProgrammerOnlySearchIgnoresOtherKinds) {
    TFindUSBTask programmerOnly{medium, TFindUSBTask::ProgrammerOnly()};
    PlugIn(TDeviceType::Beacon);
    bool done = false;
    for (int steps = 0; steps < 10; ++steps) {
        programmerOnly.Step(done);
        EXPECT_EQ(programmerOnly.DeviceKind(), TDeviceType::UsbProgrammer);
    }
    EXPECT_FALSE(done);
    PlugIn(TDeviceType::UsbProgrammer);
    programmerOnly.Step(done);
    EXPECT_TRUE(programmerOnly.Found());
}

TEST_F(DetectionTest, LossAndRedetection) {
    const int beacon = PlugIn(TDeviceType::Beacon);
    ASSERT_GT(StepUntilDone(), 0);
    checker.Rearm();
    EXPECT_EQ(checker.RearmTimeMs(), clock.NowMs() + 5000);
    checker.Tick();
    EXPECT_TRUE(lostTexts.empty());

    driver.Pull(beacon);
    checker.Tick();
    ASSERT_EQ(lostTexts.size(), 1u);
    EXPECT_EQ(lostTexts[0], "FT_GetQueueStatus - General IO Error...");
    EXPECT_EQ(task.State(), TFindUSBTask::TState::Start);

    bool done = false;
    for (int steps = 0; steps < 10; ++steps) {
        task.Step(done);
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(searches, 2);

    const int programmer = PlugIn(TDeviceType::UsbProgrammer);
    ASSERT_GT(StepUntilDone(), 0);
    EXPECT_EQ(foundKinds.back(), TDeviceType::UsbProgrammer);
    EXPECT_TRUE(driver.IsOpen(programmer));
    checker.Tick();
    EXPECT_EQ(lostTexts.size(), 1u);
}

TEST_F(DetectionTest, ADeviceThatCannotBeOpenedIsNotFoundAndSaysWhyOnce) {
    const std::string denied =
        "Permission denied on /dev/ttyUSB0: add yourself to the dialout group, then log in again";
    std::vector<std::string> reasons;
    task.OnOpenFailure = [&reasons](TFindUSBTask& t) { reasons.push_back(t.OpenFailure()); };
    const int cable = PlugIn(TDeviceType::UsbProgrammer);
    driver.RefuseOpen(cable, "/dev/ttyUSB0", EACCES);

    // Nine seconds of searching: the device is tried again and again, said once.
    EXPECT_EQ(StepUntilDone(3000), -1);
    EXPECT_GE(clock.NowMs(), 9000);
    EXPECT_TRUE(foundKinds.empty());
    EXPECT_TRUE(lostTexts.empty());
    EXPECT_EQ(reasons, std::vector<std::string>({denied}));
    EXPECT_EQ(task.OpenFailure(), denied);

    // Unplugged: the reason goes; plugged in again, it is said again.
    driver.Pull(cable);
    EXPECT_EQ(StepUntilDone(10), -1);
    EXPECT_EQ(reasons, std::vector<std::string>({denied, ""}));
    const int again = PlugIn(TDeviceType::UsbProgrammer);
    driver.RefuseOpen(again, "/dev/ttyUSB0", EACCES);
    EXPECT_EQ(StepUntilDone(10), -1);
    EXPECT_EQ(reasons, std::vector<std::string>({denied, "", denied}));

    // Once the user may open it, it is found as any device, at the next attempt.
    driver.RefuseOpen(again, "", 0);
    ASSERT_GT(StepUntilDone(200), 0);
    EXPECT_EQ(foundKinds, std::vector<TDeviceType>({TDeviceType::UsbProgrammer}));
    EXPECT_TRUE(driver.IsOpen(again));
    EXPECT_EQ(task.OpenFailure(), "");
    EXPECT_EQ(reasons.size(), 3u);
}

TEST_F(DetectionTest, AnOpenFailureWithoutAReasonNamesTheDriverStatus) {
    std::vector<std::string> reasons;
    task.OnOpenFailure = [&reasons](TFindUSBTask& t) { reasons.push_back(t.OpenFailure()); };
    PlugIn(TDeviceType::Counter);
    driver.FailNext(TFtOperation::Open, ft::kDeviceNotOpened);
    ASSERT_GT(StepUntilDone(200), 0);  // the second attempt opens it
    EXPECT_EQ(reasons, std::vector<std::string>({"FT_Open - Device Not Opened..."}));
    EXPECT_EQ(foundKinds, std::vector<TDeviceType>({TDeviceType::Counter}));
    EXPECT_TRUE(lostTexts.empty());
}

// Two programs started together race for the first of two cables: the one that loses it goes
// straight on to the second, and tries the first again only after its wait.
TEST_F(DetectionTest, APortThatCannotBeOpenedWaitsWhileTheNextCableIsTried) {
    const int first = PlugIn(TDeviceType::UsbProgrammer);
    const int second = PlugIn(TDeviceType::UsbProgrammer);
    driver.RefuseOpen(first, "/dev/ttyUSB0", EBUSY);
    EXPECT_EQ(StepUntilDone(), 3);  // begin, programmer (the second cable opens), done
    EXPECT_TRUE(driver.IsOpen(second));
    EXPECT_FALSE(driver.IsOpen(first));
    EXPECT_EQ(foundKinds, std::vector<TDeviceType>({TDeviceType::UsbProgrammer}));

    // The second cable goes to another program and the first is free again: the first is
    // tried once its wait from the failed open is over, not before.
    medium.Close();
    driver.SetOpenedElsewhere(second, true);
    driver.RefuseOpen(first, "", 0);
    task.Restart();
    ASSERT_GT(StepUntilDone(1000), 0);
    EXPECT_TRUE(driver.IsOpen(first));
    EXPECT_GE(clock.NowMs(), TFindUSBTask::kOpenRetryMs);
    EXPECT_FALSE(task.RetryPending());
}

// A cable that another program holds is not "no device": the search says who holds it, goes
// on looking, and takes the cable once it is let go.
TEST_F(DetectionTest, ACableHeldByAnotherProgramNamesItsHolder) {
    std::vector<std::string> reasons;
    task.OnOpenFailure = [&reasons](TFindUSBTask& t) { reasons.push_back(t.OpenFailure()); };
    const struct {
        TOpenFailure holder;
        std::string said;
    } cases[] = {
        {{.Path = "/dev/ttyUSB0",
          .SystemError = EBUSY,
          .HolderProgram = "quorvane-cli",
          .HolderPid = 4242},
         "Device busy on /dev/ttyUSB0: in use by quorvane-cli (process 4242)"},
        {{.Path = "/dev/ttyUSB1", .SystemError = EBUSY},
         "Device busy on /dev/ttyUSB1: close the other program that uses it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        reasons.clear();
        foundKinds.clear();
        const int cable = PlugIn(TDeviceType::UsbProgrammer);
        driver.SetOpenedElsewhere(cable, true, c.holder);
        task.Restart();
        EXPECT_EQ(StepUntilDone(300), -1);
        EXPECT_EQ(reasons, std::vector<std::string>({c.said}));
        EXPECT_TRUE(foundKinds.empty());

        driver.SetOpenedElsewhere(cable, false);
        ASSERT_GT(StepUntilDone(10), 0);
        EXPECT_TRUE(driver.IsOpen(cable));
        EXPECT_EQ(task.OpenFailure(), "");
        medium.Close();
        driver.Pull(cable);
    }
}

TEST_F(DetectionTest, AnErrorOnAnAttachedDeviceIsFollowedByRedetection) {
    const int id = PlugIn(TDeviceType::UsbProgrammer);
    ASSERT_GT(StepUntilDone(), 0);
    driver.FailNext(TFtOperation::Write, ft::kIoError);
    EXPECT_EQ(medium.Write("%%D0"), -1);
    ASSERT_EQ(lostTexts.size(), 1u);
    // The abandoned handle must not keep the device flagged as opened.
    ASSERT_GT(StepUntilDone(), 0);
    EXPECT_EQ(foundKinds.size(), 2u);
    EXPECT_TRUE(driver.IsOpen(id));
    EXPECT_EQ(medium.Write("%%D0"), 4);
}

}  // namespace
