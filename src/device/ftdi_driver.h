#pragma once

#include <cstdint>
#include <string>

// The D2XX-shaped operations the programs need from an FTDI driver. Implementations:
// the Linux serial driver (through Qt SerialPort) and the in-process virtual driver.
// Every operation returns a driver status: 0 OK, 1 invalid handle, 2 device not found,
// 3 device not opened, 4 I/O error, 5 insufficient resources, 6 invalid parameter;
// other values pass through unchanged.
using FtStatus = uint32_t;
using FtHandle = std::uintptr_t;

namespace ft {
inline constexpr FtStatus kOk = 0;
inline constexpr FtStatus kInvalidHandle = 1;
inline constexpr FtStatus kDeviceNotFound = 2;
inline constexpr FtStatus kDeviceNotOpened = 3;
inline constexpr FtStatus kIoError = 4;
inline constexpr FtStatus kInsufficientResources = 5;
inline constexpr FtStatus kInvalidParameter = 6;

inline constexpr uint32_t kFlagOpened = 0x1;  // device info flags, bit 0
inline constexpr uint32_t kPurgeRx = 1;
}  // namespace ft

struct TFtDeviceInfo {
    uint32_t Flags = 0;        // bit 0: opened by some process
    std::string SerialNumber;  // at most 15 characters
    std::string Description;   // at most 63 characters
    // Where the device is attached (the serial driver: its port's path); it stays the same
    // while the device stays plugged in. "" when the driver cannot tell.
    std::string Port{};
};

// Why an Open failed, or why a device is listed as opened, where the driver can tell: the
// port's path and the system's error number, and for a port in use the process that holds it
// when that is known. An empty path: the driver cannot say more than its status.
struct TOpenFailure {
    std::string Path{};
    int SystemError = 0;
    std::string HolderProgram{};  // "" when the holder is not known
    long HolderPid = 0;
};

// A device as a search sees it: its index in the driver's list, where it is attached, and
// whether some process holds it open.
struct TListedDevice {
    int Index = -1;
    std::string Port{};
    bool Opened = false;
};

class IFtdiDriver {
  public:
    virtual ~IFtdiDriver() = default;

    virtual FtStatus ListDeviceCount(uint32_t& count) = 0;
    virtual FtStatus CreateDeviceInfoList(uint32_t& count) = 0;
    virtual FtStatus GetDeviceInfoDetail(uint32_t index, TFtDeviceInfo& info) = 0;
    virtual FtStatus Open(int index, FtHandle& handle) = 0;
    virtual FtStatus Close(FtHandle handle) = 0;
    virtual FtStatus Purge(FtHandle handle, uint32_t mask) = 0;
    virtual FtStatus SetBaudRate(FtHandle handle, uint32_t baud) = 0;
    virtual FtStatus SetDataCharacteristics(FtHandle handle, uint8_t wordLength, uint8_t stopBits,
                                            uint8_t parity) = 0;
    virtual FtStatus SetFlowControl(FtHandle handle, uint16_t flow, uint8_t xon, uint8_t xoff) = 0;
    virtual FtStatus SetBreakOn(FtHandle handle) = 0;
    virtual FtStatus SetBreakOff(FtHandle handle) = 0;
    virtual FtStatus SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs) = 0;
    virtual FtStatus GetQueueStatus(FtHandle handle, uint32_t& rxBytes) = 0;
    virtual FtStatus Write(FtHandle handle, const uint8_t* data, uint32_t count,
                           uint32_t& written) = 0;
    // Blocks until count bytes arrived or the read time-out passed (through the clock).
    virtual FtStatus Read(FtHandle handle, uint8_t* data, uint32_t count, uint32_t& got) = 0;
    // The reason of the last Open that failed.
    virtual TOpenFailure LastOpenFailure() const { return {}; }
    // Why the device at index of the last CreateDeviceInfoList is flagged as opened: its
    // port, EBUSY and the holder, where the driver can tell.
    virtual TOpenFailure OpenedReason(uint32_t /*index*/) const { return {}; }
    // False when no device can have come or gone since the last call, so that a search that
    // found nothing can rest; drivers that cannot tell always answer true.
    virtual bool DevicesMayHaveChanged() { return true; }
};
