/*
 * Tests TD2XXUSB and TMediaUSB against TVirtualFtdiDriver, with single failures injected by
 * FailNext. TD2XXUSB reports each failing driver call through OnError, naming the operation and a
 * status text. TMediaUSB turns statuses into small integer results: 1 or 0 on success, -1 on
 * failure and -2 on a short read. It passes errors to the handler given by SetOnError. The virtual
 * clock makes time-outs and break lengths exact.
 */
#include "device/media_usb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "device/d2xx_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "recording_peer.h"

namespace {

// One OnError call as recorded: the object that raised it and its text.
struct TRaised {
    const TD2XXUSB* sender;
    std::string text;
};

TEST(D2XXUSBErrorText, NamesTheOperationAndTheStatus) {
    // Statuses 1 to 6 map to fixed texts after the operation name, dot padding included. Any other
    // status, such as 7 or 0x20, gives an empty text.
    const struct {
        FtStatus status;
        const char* text;
    } cases[] = {
        {1, "FT_Open - Invalid Handle..."},
        {2, "FT_Open - Device Not Found...."},
        {3, "FT_Open - Device Not Opened..."},
        {4, "FT_Open - General IO Error..."},
        {5, "FT_Open - Insufficient Resources..."},
        {6, "FT_Open - Invalid Parameter ..."},
        {7, ""},
        {0x20, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TD2XXUSB::ErrorText("FT_Open", c.status), c.text) << "status " << c.status;
    }
}

// The device and the medium each record into their own vector, so a test can tell a raise by the
// bare wrapper from one passed through the medium.
class DeviceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        device.OnError = [this](const TD2XXUSB* sender, const std::string& text) {
            raised.push_back({sender, text});
        };
        medium.SetOnError([this](const TD2XXUSB* sender, const std::string& text) {
            mediumRaised.push_back({sender, text});
        });
    }

    VirtualClock clock{500};
    ScopedClock scoped{clock};
    TRecordingPeer peer;
    TVirtualFtdiDriver driver;
    TD2XXUSB device{driver};
    TMediaUSB medium{driver};
    std::vector<TRaised> raised;
    std::vector<TRaised> mediumRaised;
};

using D2XXUSBTest = DeviceFixture;

// Each case fails exactly the driver operation its call uses. Exactly one error must be raised,
// named as the call reports it (for example "GetFTDeviceCount" or "FT_Purge RX"), with the device
// itself as sender.
TEST_F(D2XXUSBTest, EveryFailedCallRaisesOnceWithItsName) {
    driver.PlugIn("12345678", &peer);
    ASSERT_EQ(device.Open(0), ft::kOk);
    uint8_t buffer[4] = {};
    uint32_t n = 0;
    const struct {
        TFtOperation op;
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {TFtOperation::ListDeviceCount, "GetFTDeviceCount", [&] { device.DeviceCount(); }},
        {TFtOperation::Purge, "FT_Purge RX", [&] { device.PurgeRx(); }},
        {TFtOperation::SetBaudRate, "FT_SetBaudRate", [&] { device.SetBaudRate(19200); }},
        {TFtOperation::SetDataCharacteristics, "FT_SetDataCharacteristics",
         [&] { device.SetDataCharacteristics(8, 0, 0); }},
        {TFtOperation::SetFlowControl, "FT_SetFlowControl",
         [&] { device.SetFlowControl(0, 0, 0); }},
        {TFtOperation::SetBreakOn, "FT_SetBreakOn", [&] { device.SetBreakOn(); }},
        {TFtOperation::SetBreakOff, "FT_SetBreakOff", [&] { device.SetBreakOff(); }},
        {TFtOperation::SetTimeouts, "FT_SetTimeouts", [&] { device.SetTimeouts(10, 10); }},
        {TFtOperation::GetQueueStatus, "FT_GetQueueStatus", [&] { device.GetQueueStatus(n); }},
        {TFtOperation::Write, "FT_Write", [&] { device.Write(buffer, 1); }},
        {TFtOperation::Read, "FT_Read", [&] { device.Read(buffer, 1, n); }},
        {TFtOperation::Open, "FT_Open", [&] { device.Open(0); }},
        {TFtOperation::Close, "FT_Close", [&] { device.Close(); }},
    };
    for (const auto& c : cases) {
        raised.clear();
        driver.FailNext(c.op, ft::kIoError);
        c.call();
        ASSERT_EQ(raised.size(), 1u) << c.name;
        EXPECT_EQ(raised[0].text, std::string(c.name) + " - General IO Error...");
        EXPECT_EQ(raised[0].sender, &device);
    }
}

// Failed calls report differently by kind. Write and DeviceCount return -1 rather than the status.
// Read returns the status and leaves the count argument as it was. The setters return the raw
// status.
TEST_F(D2XXUSBTest, ResultsOfFailedCalls) {
    driver.PlugIn("12345678", &peer);
    ASSERT_EQ(device.Open(0), ft::kOk);
    uint8_t buffer[4] = {};
    driver.FailNext(TFtOperation::Write, ft::kIoError);
    EXPECT_EQ(device.Write(buffer, 4), -1);  // not the status
    EXPECT_EQ(device.Write(buffer, 4), 4);
    uint32_t got = 77;
    driver.FailNext(TFtOperation::Read, ft::kInvalidParameter);
    EXPECT_EQ(device.Read(buffer, 4, got), ft::kInvalidParameter);
    EXPECT_EQ(got, 77u);  // left as it was
    driver.FailNext(TFtOperation::ListDeviceCount, ft::kIoError);
    EXPECT_EQ(device.DeviceCount(), -1);
    EXPECT_EQ(device.DeviceCount(), 1);

    // A status the driver does not name still raises, with an empty text.
    raised.clear();
    // Status 7 has no text, yet the failure is still raised, with an empty string.
    driver.FailNext(TFtOperation::SetBaudRate, 7);
    EXPECT_EQ(device.SetBaudRate(19200), 7u);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].text, "");

    // Close forgets the handle even when the driver fails it.
    driver.FailNext(TFtOperation::Close, ft::kIoError);
    // Close returns the driver's failing status but still drops the handle to 0.
    EXPECT_EQ(device.Close(), ft::kIoError);
    EXPECT_EQ(device.Handle(), 0u);
}

// FindBySerialNumber returns a status and never raises. The index is the zero-based position in
// the device list: 87654321 at 0, the busy 12345678 at 1, the free one at 2. With the third
// argument true, devices flagged opened elsewhere are skipped, giving 2. With it false, the index
// is 1. Serial numbers must match exactly.
TEST_F(D2XXUSBTest, FindBySerialNumberIsSilent) {
    int index = -1;
    EXPECT_EQ(device.FindBySerialNumber(index, "12345678", true), ft::kDeviceNotFound);

    driver.PlugIn("87654321", nullptr);
    const int busy = driver.PlugIn("12345678", nullptr);
    driver.PlugIn("12345678", nullptr);
    driver.SetOpenedElsewhere(busy, true);
    ASSERT_EQ(device.FindBySerialNumber(index, "12345678", true), ft::kOk);
    EXPECT_EQ(index, 2);  // the open one is skipped
    ASSERT_EQ(device.FindBySerialNumber(index, "12345678", false), ft::kOk);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(device.FindBySerialNumber(index, "1234567", true), ft::kDeviceNotFound);
    EXPECT_EQ(device.FindBySerialNumber(index, "123456789", true), ft::kDeviceNotFound);

    // A failure in listing or in reading device details comes back as that status, even 9, which
    // has no text.
    driver.FailNext(TFtOperation::CreateDeviceInfoList, ft::kInsufficientResources);
    EXPECT_EQ(device.FindBySerialNumber(index, "12345678", true), ft::kInsufficientResources);
    driver.FailNext(TFtOperation::GetDeviceInfoDetail, 9);
    EXPECT_EQ(device.FindBySerialNumber(index, "12345678", true), 9u);
    EXPECT_TRUE(raised.empty());
}

using MediaUSBTest = DeviceFixture;

// SetBaud changes the rate of an open device, but the next Open sets 19200 again, and BaudRate
// reports that rate.
TEST_F(MediaUSBTest, OpenAppliesTheRateAfterOpenWhateverCameBefore) {
    const int id = driver.PlugIn("12345678", &peer);
    ASSERT_EQ(medium.Open(0), 1);
    EXPECT_EQ(medium.SetBaud(9600), 0);
    EXPECT_EQ(driver.BaudOf(id), 9600u);
    EXPECT_EQ(medium.Close(), 1);
    EXPECT_EQ(medium.Open(0), 1);
    EXPECT_EQ(driver.BaudOf(id), 19200u);
    EXPECT_EQ(medium.BaudRate(), 19200);
    EXPECT_TRUE(mediumRaised.empty());
}

// ValidDeviceIndex returns the index if it is in the current device list and -1 if it is out of
// range or the device has been pulled. Opening a pulled index raises "Device Not Found" through
// the medium, sent by the device object that failed.
TEST_F(MediaUSBTest, OpenOfAVanishedIndexFails) {
    const int id = driver.PlugIn("12345678", &peer);
    ASSERT_EQ(medium.FindDevice("12345678"), 0);
    EXPECT_EQ(medium.ValidDeviceIndex(0), 0);
    EXPECT_EQ(medium.ValidDeviceIndex(1), -1);
    EXPECT_EQ(medium.ValidDeviceIndex(-1), -1);
    driver.Pull(id);
    EXPECT_EQ(medium.ValidDeviceIndex(0), -1);
    EXPECT_EQ(medium.Open(0), -1);
    ASSERT_EQ(mediumRaised.size(), 1u);
    EXPECT_EQ(mediumRaised[0].text, "FT_Open - Device Not Found....");
    EXPECT_NE(mediumRaised[0].sender, nullptr);  // the device object that failed
}

// With 100 ms time-outs, reading 2 of "abc" returns 0. Reading 4 then gets only "c", returns -2
// and sets got to 1. A driver failure returns -1 and raises once.
TEST_F(MediaUSBTest, ReadResults) {
    driver.PlugIn("12345678", &peer);
    ASSERT_EQ(medium.Open(0), 1);
    ASSERT_EQ(medium.SetTimeouts(100, 100), 0);
    peer.Line()->Send("abc", clock.NowMs());

    std::string buffer;
    int got = -1;
    EXPECT_EQ(medium.Read(buffer, 2, got), 0);
    EXPECT_EQ(buffer, "ab");
    EXPECT_EQ(medium.Read(buffer, 4, got), -2);  // only "c" comes before the time-out
    EXPECT_EQ(got, 1);
    EXPECT_EQ(buffer, "c");
    driver.FailNext(TFtOperation::Read, ft::kIoError);
    EXPECT_EQ(medium.Read(buffer, 1, got), -1);
    EXPECT_EQ(mediumRaised.size(), 1u);
}

// Write returns the number of bytes sent, and the peer sees them as one receipt. PurgeRx empties
// the waiting queue, so RxCount drops from 3 to 0.
TEST_F(MediaUSBTest, WritePurgeAndCount) {
    driver.PlugIn("12345678", &peer);
    ASSERT_EQ(medium.Open(0), 1);
    EXPECT_EQ(medium.Write("%%D0"), 4);
    ASSERT_EQ(peer.received.size(), 1u);
    EXPECT_EQ(peer.received[0].bytes, "%%D0");
    peer.Line()->Send("xyz", clock.NowMs());
    clock.Advance(5);
    EXPECT_EQ(medium.RxCount(), 3);
    EXPECT_EQ(medium.PurgeRx(), 0);
    EXPECT_EQ(medium.RxCount(), 0);
    driver.FailNext(TFtOperation::Purge, ft::kIoError);
    EXPECT_EQ(medium.PurgeRx(), -1);
    driver.FailNext(TFtOperation::Write, ft::kIoError);
    EXPECT_EQ(medium.Write("x"), -1);
    EXPECT_EQ(medium.Probe(), -1);
}

// After the cable is pulled, the queue-status query fails with an I/O error. RxCount returns -1
// and raises once.
TEST_F(MediaUSBTest, RxCountOnAnUnpluggedCableRaisesOnError) {
    const int id = driver.PlugIn("12345678", &peer);
    ASSERT_EQ(medium.Open(0), 1);
    EXPECT_EQ(medium.RxCount(), 0);
    driver.Pull(id);
    EXPECT_EQ(medium.RxCount(), -1);
    ASSERT_EQ(mediumRaised.size(), 1u);
    EXPECT_EQ(mediumRaised[0].text, "FT_GetQueueStatus - General IO Error...");
}

// SendBreak(1) turns the break on, then off, 1 ms later on the virtual clock, as the peer records
// it.
TEST_F(MediaUSBTest, SendBreakHoldsTheBreakForItsDuration) {
    driver.PlugIn("12345678", &peer);
    ASSERT_EQ(medium.Open(0), 1);
    medium.SendBreak(1);
    ASSERT_EQ(peer.breaks.size(), 2u);
    EXPECT_TRUE(peer.breaks[0].first);
    EXPECT_FALSE(peer.breaks[1].first);
    EXPECT_EQ(peer.breaks[1].second - peer.breaks[0].second, 1);
}

// FindDevice returns the zero-based index or -1 and never raises. A failed listing, consumed by
// the first call after FailNext, counts as not found, and the next call finds the device at 0.
TEST_F(MediaUSBTest, FindDeviceNeverRaises) {
    EXPECT_EQ(medium.FindDevice("12345678"), -1);
    driver.FailNext(TFtOperation::CreateDeviceInfoList, ft::kIoError);
    driver.PlugIn("12345678", &peer);
    EXPECT_EQ(medium.FindDevice("12345678"), -1);
    EXPECT_EQ(medium.FindDevice("12345678"), 0);
    EXPECT_TRUE(mediumRaised.empty());
}

}  // namespace
