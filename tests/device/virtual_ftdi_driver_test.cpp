/*
 * These tests drive TVirtualFtdiDriver, a simulated FTDI driver whose devices are plugged in with
 * a serial number, an optional peer and a description, all under a virtual clock so that line
 * timing can be checked to the millisecond. The fixture sets the clock to 1000 ms and installs it
 * through ScopedClock. The TRecordingPeer keeps what the driver tells it: bauds, breaks, received
 * bytes with their times, and how often it was attached. The tests cover listing and opening, byte
 * timing in both directions, read time-outs, purging, break and line settings, pulled devices and
 * scripted failures.
 */
#include "device/virtual_ftdi_driver.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "recording_peer.h"

namespace {

class VirtualDriverTest : public ::testing::Test {
  protected:
    // OpenFirst opens the device at index 0. Because it uses EXPECT rather than ASSERT, a failed
    // open is recorded and the test goes on with a zero handle.
    FtHandle OpenFirst() {
        FtHandle handle = 0;
        EXPECT_EQ(driver.Open(0, handle), ft::kOk);
        return handle;
    }

    // Members are built in the order they are declared, so the clock exists before ScopedClock
    // installs it.
    VirtualClock clock{1000};
    ScopedClock scoped{clock};
    TRecordingPeer peer;  // outlives the driver, which detaches it
    // Destruction runs in the reverse order, so the driver is destroyed first and detaches the
    // peer while the peer still exists.
    TVirtualFtdiDriver driver;
};

TEST_F(VirtualDriverTest, ListsDevicesWithTheirOpenedFlag) {
    const int a = driver.PlugIn("11111111", &peer, "first");
    // A device needs no peer to be listed; once it is marked as opened elsewhere, its info carries
    // kFlagOpened and Open(1) is refused.
    const int b = driver.PlugIn("22222222", nullptr);
    driver.SetOpenedElsewhere(b, true);

    uint32_t count = 0;
    ASSERT_EQ(driver.CreateDeviceInfoList(count), ft::kOk);
    ASSERT_EQ(count, 2u);
    TFtDeviceInfo info;
    ASSERT_EQ(driver.GetDeviceInfoDetail(0, info), ft::kOk);
    EXPECT_EQ(info.SerialNumber, "11111111");
    EXPECT_EQ(info.Description, "first");
    EXPECT_EQ(info.Flags & ft::kFlagOpened, 0u);
    ASSERT_EQ(driver.GetDeviceInfoDetail(1, info), ft::kOk);
    EXPECT_EQ(info.Flags & ft::kFlagOpened, ft::kFlagOpened);
    // The list holds two devices, so index 2 is past its end; Open(2) below fails the same way.
    EXPECT_EQ(driver.GetDeviceInfoDetail(2, info), ft::kDeviceNotFound);

    FtHandle handle = 0;
    EXPECT_EQ(driver.Open(1, handle), ft::kDeviceNotOpened);
    EXPECT_EQ(driver.Open(2, handle), ft::kDeviceNotFound);
    ASSERT_EQ(driver.Open(0, handle), ft::kOk);
    EXPECT_TRUE(driver.IsOpen(a));
    EXPECT_EQ(peer.attachCount, 1);
    FtHandle second = 0;
    // A device that is already open here refuses a second open with kDeviceNotOpened.
    EXPECT_EQ(driver.Open(0, second), ft::kDeviceNotOpened);

    // Pulling a device removes it from the list, so only the 22222222 device is still counted.
    driver.Pull(a);
    ASSERT_EQ(driver.ListDeviceCount(count), ft::kOk);
    EXPECT_EQ(count, 1u);
}

TEST_F(VirtualDriverTest, PeerBytesArriveAtTheLineRate) {
    driver.PlugIn("11111111", &peer);
    const FtHandle handle = OpenFirst();
    ASSERT_EQ(driver.SetBaudRate(handle, 19200), ft::kOk);
    EXPECT_EQ(peer.bauds.back(), 19200u);

    // 10 bits a byte at 19200 bit/s: one byte every 0.52 ms.
    peer.Line()->Send("ABCDE", clock.NowMs());
    // Each byte ends 0.52 ms after the one before it, so at 1 ms only byte 1 has arrived; at 2 ms
    // bytes up to 1.56 ms have arrived (3); at 3 ms bytes up to 2.60 ms have arrived (5); at 10 ms
    // the count stays at all 5.
    const struct {
        int64_t afterMs;
        uint32_t waiting;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 5}, {10, 5}};
    const int64_t start = clock.NowMs();
    for (const auto& c : cases) {
        // The advance is measured against start, not against the previous case, so each afterMs is
        // an offset from when the bytes were sent.
        clock.Advance(start + c.afterMs - clock.NowMs());
        uint32_t waiting = 99;
        ASSERT_EQ(driver.GetQueueStatus(handle, waiting), ft::kOk);
        EXPECT_EQ(waiting, c.waiting) << "after " << c.afterMs << " ms";
        // Every GetQueueStatus call advances the peer's line to the current virtual time.
        EXPECT_EQ(peer.lastAdvanceMs, clock.NowMs());
    }
}

TEST_F(VirtualDriverTest, HostBytesReachThePeerWhenTheLastHasCrossed) {
    driver.PlugIn("11111111", &peer);
    const FtHandle handle = OpenFirst();  // 9600 bit/s after open: 1.04 ms a byte
    const uint8_t bytes[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    uint32_t written = 0;
    ASSERT_EQ(driver.Write(handle, bytes, 10, written), ft::kOk);
    EXPECT_EQ(written, 10u);
    // This one-byte write begins after the first write's last byte has crossed at 1010.4 ms, so it
    // ends at 1011.44 ms, which rounds up to 1012.
    ASSERT_EQ(driver.Write(handle, bytes, 1, written), ft::kOk);
    ASSERT_EQ(peer.received.size(), 2u);
    EXPECT_EQ(peer.received[0].bytes, "0123456789");
    EXPECT_EQ(peer.received[0].atMs, 1011);  // 1000 + 10.4, rounded up
    EXPECT_EQ(peer.received[1].atMs, 1012);  // queued behind the first write
}

TEST_F(VirtualDriverTest, ReadWaitsInVirtualTimeUntilAllOrTheTimeout) {
    driver.PlugIn("11111111", &peer);
    const FtHandle handle = OpenFirst();
    peer.reply = "OK\r\n";
    // The peer answers 50 ms after the command reaches it. The read must return as soon as its 4
    // bytes arrive, before 1060, and not wait out its 200 ms time-out.
    peer.replyDelayMs = 50;
    ASSERT_EQ(driver.SetTimeouts(handle, 200, 200), ft::kOk);
    uint32_t written = 0;
    const uint8_t cmd[1] = {'?'};
    ASSERT_EQ(driver.Write(handle, cmd, 1, written), ft::kOk);

    uint8_t buffer[8] = {};
    uint32_t got = 0;
    ASSERT_EQ(driver.Read(handle, buffer, 4, got), ft::kOk);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "OK\r\n");
    EXPECT_LT(clock.NowMs(), 1000 + 60);

    const int64_t before = clock.NowMs();
    // With nothing on the line, the read consumes the whole 200 ms time-out in virtual time and
    // still returns kOk with 0 bytes.
    ASSERT_EQ(driver.Read(handle, buffer, 4, got), ft::kOk);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(clock.NowMs(), before + 200);

    // Time-out 0 (the value after open) returns at once with what is there.
    ASSERT_EQ(driver.SetTimeouts(handle, 0, 0), ft::kOk);
    ASSERT_EQ(driver.Read(handle, buffer, 4, got), ft::kOk);
    EXPECT_EQ(clock.NowMs(), before + 200);
}

TEST_F(VirtualDriverTest, PurgeDropsWhatHasArrivedOnly) {
    driver.PlugIn("11111111", &peer);
    const FtHandle handle = OpenFirst();
    peer.Line()->Send("AB", clock.NowMs());
    clock.Advance(5);
    // At 9600 bit/s, "AB" has fully arrived by 1002.08 ms. "C", sent at 1005, is still on the line
    // when the purge runs, so it survives and arrives by 1006.04. That leaves 1 byte waiting.
    peer.Line()->Send("C", clock.NowMs());
    ASSERT_EQ(driver.Purge(handle, ft::kPurgeRx), ft::kOk);
    clock.Advance(5);
    uint32_t waiting = 0;
    ASSERT_EQ(driver.GetQueueStatus(handle, waiting), ft::kOk);
    EXPECT_EQ(waiting, 1u);
}

TEST_F(VirtualDriverTest, BreakAndLineSettingsReachThePeer) {
    const int id = driver.PlugIn("11111111", &peer);
    const FtHandle handle = OpenFirst();
    ASSERT_EQ(driver.SetBreakOn(handle), ft::kOk);
    EXPECT_TRUE(driver.BreakOn(id));
    ASSERT_EQ(driver.SetBreakOff(handle), ft::kOk);
    // Each break change reaches the peer, and the pair's first member holds the new state: on,
    // then off.
    ASSERT_EQ(peer.breaks.size(), 2u);
    EXPECT_TRUE(peer.breaks[0].first);
    EXPECT_FALSE(peer.breaks[1].first);
    EXPECT_EQ(driver.SetDataCharacteristics(handle, 8, 0, 0), ft::kOk);
    // A 9-bit data length and a zero baud rate are both rejected as invalid parameters.
    EXPECT_EQ(driver.SetDataCharacteristics(handle, 9, 0, 0), ft::kInvalidParameter);
    EXPECT_EQ(driver.SetBaudRate(handle, 0), ft::kInvalidParameter);
}

TEST_F(VirtualDriverTest, APulledDeviceFailsEveryCallButClose) {
    const int id = driver.PlugIn("11111111", &peer);
    const FtHandle handle = OpenFirst();
    // Once pulled, the open handle stays known: every call on it fails with kIoError except Close.
    // Close succeeds once, after which the handle, like one that was never issued, is an invalid
    // handle.
    driver.Pull(id);
    EXPECT_EQ(peer.Line(), nullptr);  // detached

    uint32_t n = 0;
    uint8_t byte = 0;
    EXPECT_EQ(driver.GetQueueStatus(handle, n), ft::kIoError);
    EXPECT_EQ(driver.Read(handle, &byte, 1, n), ft::kIoError);
    EXPECT_EQ(driver.Write(handle, &byte, 1, n), ft::kIoError);
    EXPECT_EQ(driver.SetBaudRate(handle, 19200), ft::kIoError);
    EXPECT_EQ(driver.Purge(handle, ft::kPurgeRx), ft::kIoError);
    EXPECT_EQ(driver.Close(handle), ft::kOk);
    EXPECT_EQ(driver.Close(handle), ft::kInvalidHandle);
    EXPECT_EQ(driver.GetQueueStatus(12345, n), ft::kInvalidHandle);
}

TEST_F(VirtualDriverTest, ScriptedFailuresOnceAndAlways) {
    driver.PlugIn("11111111", &peer);
    const FtHandle handle = OpenFirst();
    uint32_t n = 0;
    // FailNext returns the given status as is, even a raw 9, for the next call of that operation
    // only. FailAlways keeps failing until ClearFailures is called.
    driver.FailNext(TFtOperation::GetQueueStatus, 9);
    EXPECT_EQ(driver.GetQueueStatus(handle, n), 9u);
    EXPECT_EQ(driver.GetQueueStatus(handle, n), ft::kOk);

    driver.FailAlways(TFtOperation::CreateDeviceInfoList, ft::kInsufficientResources);
    EXPECT_EQ(driver.CreateDeviceInfoList(n), ft::kInsufficientResources);
    EXPECT_EQ(driver.CreateDeviceInfoList(n), ft::kInsufficientResources);
    driver.ClearFailures();
    EXPECT_EQ(driver.CreateDeviceInfoList(n), ft::kOk);
}

}  // namespace
