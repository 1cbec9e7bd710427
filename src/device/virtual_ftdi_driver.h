#pragma once

// What a test can make the virtual cable do:
// - PlugIn / Pull: a device arrives or vanishes at any moment (its handle then fails with 4);
// - SetOpenedElsewhere: another process holds the device (listed as opened, Open fails);
// - RefuseOpen: the device is listed as free but Open fails for a system reason;
// - FailNext / FailAlways: one driver operation returns a status once or every time;
// - ReportDeviceChanges: answer "may have changed" only after a plug-in or a pull.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/ftdi_driver.h"
#include "device/virtual_peer.h"

// The driver operations, for scripting failures.
enum class TFtOperation {
    ListDeviceCount,
    CreateDeviceInfoList,
    GetDeviceInfoDetail,
    Open,
    Close,
    Purge,
    SetBaudRate,
    SetDataCharacteristics,
    SetFlowControl,
    SetBreakOn,
    SetBreakOff,
    SetTimeouts,
    GetQueueStatus,
    Write,
    Read,
};

// In-process FTDI devices for tests and demonstrations. A test or the virtual sensor plugs
// devices in and pulls them out at any moment; the far end of each is an IVirtualPeer.
//
// Behaviour, modelled on the D2XX driver:
// - Device indexes are positions among the devices plugged in now, in plug-in order.
//   GetDeviceInfoDetail reads the list taken by the last CreateDeviceInfoList.
// - Open of an index that does not exist returns 2 (device not found); of a device that is
//   already open (here or elsewhere) 3 (device not opened).
// - After a device is pulled out, every call on its handle returns 4 (I/O error) except
//   Close, which releases the handle and succeeds. An unknown handle gives 1.
// - Bytes from the peer become readable one by one at the line rate (10 bit times a byte);
//   host writes reach the peer when their last byte has crossed the line.
// - Read waits through Clock().SleepMs(1) steps until all bytes arrived or the read
//   time-out passed; a read time-out of 0 (the value after Open) does not wait.
// Single-threaded, like the programs.
class TVirtualFtdiDriver final : public IFtdiDriver {
  public:
    TVirtualFtdiDriver();
    ~TVirtualFtdiDriver() override;
    TVirtualFtdiDriver(const TVirtualFtdiDriver&) = delete;
    TVirtualFtdiDriver& operator=(const TVirtualFtdiDriver&) = delete;

    // Plugs in a device; returns its id for Pull and SetOpenedElsewhere. The peer (may be
    // null: nothing answers) must outlive the device's presence.
    int PlugIn(std::string serialNumber, IVirtualPeer* peer,
               std::string description = "USB <-> Serial Cable");
    // Unplugs the device: an open handle starts failing and the peer is detached.
    void Pull(int id);
    // Marks the device as held by another process (it is listed as opened, Open fails);
    // holder is what the serial driver would say about it (its path and holding process).
    void SetOpenedElsewhere(int id, bool opened, TOpenFailure holder = {});
    // The device is listed as free, but Open fails with 3 (device not opened) for the reason
    // the serial driver would give for the port at path (a system error number such as
    // EACCES). A system error of 0 lets Open succeed again.
    void RefuseOpen(int id, std::string path, int systemError);
    // The same with the whole reason, such as a port busy with its holding process.
    void RefuseOpen(int id, TOpenFailure refusal);
    bool IsPresent(int id) const;
    bool IsOpen(int id) const;
    // The current line rate of an open or closed device (0 when unknown).
    uint32_t BaudOf(int id) const;
    bool BreakOn(int id) const;

    // Makes the next call of the operation return the status (once), or every call (always).
    void FailNext(TFtOperation op, FtStatus status);
    void FailAlways(TFtOperation op, FtStatus status);
    void ClearFailures();

    FtStatus ListDeviceCount(uint32_t& count) override;
    FtStatus CreateDeviceInfoList(uint32_t& count) override;
    FtStatus GetDeviceInfoDetail(uint32_t index, TFtDeviceInfo& info) override;
    FtStatus Open(int index, FtHandle& handle) override;
    FtStatus Close(FtHandle handle) override;
    FtStatus Purge(FtHandle handle, uint32_t mask) override;
    FtStatus SetBaudRate(FtHandle handle, uint32_t baud) override;
    FtStatus SetDataCharacteristics(FtHandle handle, uint8_t wordLength, uint8_t stopBits,
                                    uint8_t parity) override;
    FtStatus SetFlowControl(FtHandle handle, uint16_t flow, uint8_t xon, uint8_t xoff) override;
    FtStatus SetBreakOn(FtHandle handle) override;
    FtStatus SetBreakOff(FtHandle handle) override;
    FtStatus SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs) override;
    FtStatus GetQueueStatus(FtHandle handle, uint32_t& rxBytes) override;
    FtStatus Write(FtHandle handle, const uint8_t* data, uint32_t count,
                   uint32_t& written) override;
    FtStatus Read(FtHandle handle, uint8_t* data, uint32_t count, uint32_t& got) override;
    TOpenFailure LastOpenFailure() const override { return lastOpenFailure_; }
    TOpenFailure OpenedReason(uint32_t index) const override;
    // Like a driver that watches the system's device nodes (ReportDeviceChanges(true)):
    // true only after a device was plugged in or pulled since the last call. By default it
    // cannot tell, and always answers true.
    void ReportDeviceChanges(bool reported) { reportsChanges_ = reported; }
    bool DevicesMayHaveChanged() override;

  private:
    class TDevice;

    std::optional<FtStatus> ScriptedFailure(TFtOperation op);
    std::vector<TDevice*> PresentDevices() const;
    TDevice* FindDevice(int id) const;
    // The device behind an open handle, or the status to return (0 with a device).
    FtStatus Lookup(FtHandle handle, TDevice*& device) const;

    std::vector<std::unique_ptr<TDevice>> devices_;  // every device ever plugged in
    std::vector<TFtDeviceInfo> infoList_;            // taken by CreateDeviceInfoList
    std::vector<TDevice*> listedDevices_;            // the devices behind infoList_
    std::map<FtHandle, TDevice*> handles_;
    FtHandle nextHandle_ = 1;
    int nextId_ = 1;
    bool reportsChanges_ = false;
    bool devicesChanged_ = true;
    std::map<TFtOperation, FtStatus> failOnce_;
    std::map<TFtOperation, FtStatus> failAlways_;
    TOpenFailure lastOpenFailure_;
};
