#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/device_node_watch.h"
#include "device/ftdi_driver.h"

class QSerialPort;

// Real cables through Linux's own serial drivers and Qt SerialPort.
//
// Lists the FTDI USB serial ports (vendor 0x0403) with the serial number of their chip, or,
// for a named path (another adapter, a pseudo-terminal), that one port under a serial number
// chosen by the caller, while the path exists. A port whose lock file belongs to a living process
// is listed as opened; a lock left by a process that is gone is taken over. The port is opened
// and locked as the device its path resolves to, so a link to it and the device are one port. Open
// asks the kernel for low latency, or every reply would wait in the chip. A port that another
// process has open without its lock (a terminal program) is not opened. A failed Open leaves its
// reason (the path, the system error and the process that holds the port) in LastOpenFailure.
//
// Once the device vanishes (the cable is pulled, or the far end of a pseudo-terminal closes)
// every call on its handle returns 4 (I/O error) and the port is released at once; Close
// then forgets the handle. Read waits on the device itself until its deadline on Clock():
// nothing spins while the line is quiet.
class TSerialPortDriver final : public IFtdiDriver {
  public:
    static constexpr uint16_t kFtdiVendorId = 0x0403;

    // Every FTDI USB serial port of the machine.
    TSerialPortDriver();
    // Only the port at path, listed with serialNumber.
    TSerialPortDriver(std::string path, std::string serialNumber);
    ~TSerialPortDriver() override;
    TSerialPortDriver(const TSerialPortDriver&) = delete;
    TSerialPortDriver& operator=(const TSerialPortDriver&) = delete;

    // True when another process (or this one) holds the port's lock file.
    static bool IsPortLocked(const std::string& path);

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
    bool DevicesMayHaveChanged() override;

    struct TPortEntry {
        std::string path;
        std::string serialNumber;
        std::string description;
    };
    // The FTDI USB serial ports of the machine, in path order (lists them afresh).
    static std::vector<TPortEntry> ListFtdiPorts();

    // A serial port as the system lists it: its path, its name ("ttyUSB0") and the USB
    // identity that udev recorded for it, none where udev did not.
    struct TSystemPort {
        std::string Path;
        std::string Name;
        std::optional<uint16_t> VendorId{};
        std::string SerialNumber{};
        std::string Description{};
    };
    // The FTDI ports among these, in path order; a port without a recorded identity is
    // identified from the kernel's files under sysRoot + "/sys".
    static std::vector<TPortEntry> FtdiPorts(std::vector<TSystemPort> ports,
                                             const std::string& sysRoot = "");

  private:
    struct TOpenPort;

    // The FTDI ports, listed afresh when device nodes changed (or, where the system gives no
    // watch, at most every kEnumerationMaxAgeMs).
    std::vector<TPortEntry> Enumerate();
    // The open port behind a handle, checked for a vanished device; or the status to return.
    FtStatus Usable(FtHandle handle, TOpenPort*& port);
    // Records the loss of the device and releases it; returns the I/O error status.
    FtStatus Fail(TOpenPort& port);
    // Result of a port setting: OK, or the loss of the device.
    FtStatus Applied(TOpenPort& port, bool ok);

    static constexpr int64_t kEnumerationMaxAgeMs = 500;

    std::optional<TPortEntry> fixedPort_;
    std::vector<TPortEntry> listedPorts_;
    bool enumerated_ = false;
    int64_t enumeratedAtMs_ = 0;
    // Device nodes of /dev (or of the fixed port's folder) come and go: the list is stale and
    // a resting search has something to look at.
    void TakeNodeChanges();
    TDeviceNodeWatch nodeWatch_;
    bool listStale_ = true;
    bool searchPending_ = true;
    std::vector<TFtDeviceInfo> infoList_;
    std::map<FtHandle, std::unique_ptr<TOpenPort>> ports_;
    FtHandle nextHandle_ = 1;
    TOpenFailure lastOpenFailure_;
};
