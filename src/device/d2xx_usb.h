#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/ftdi_driver.h"

// One FTDI chip reached through a driver: keeps the handle of the open device, forwards each
// operation and turns every failed call into one error text for OnError. No retries.
class TD2XXUSB {
  public:
    // sender: this wrapper, whose call failed.
    using ErrorHandler = std::function<void(const TD2XXUSB* sender, const std::string& text)>;

    // The driver must outlive this object.
    explicit TD2XXUSB(IFtdiDriver& driver);
    // Closes the device when it is open.
    ~TD2XXUSB();
    TD2XXUSB(const TD2XXUSB&) = delete;
    TD2XXUSB& operator=(const TD2XXUSB&) = delete;

    // Attached devices, or -1.
    int DeviceCount();
    bool DevicesMayHaveChanged() { return driver_.DevicesMayHaveChanged(); }
    FtStatus Open(int index);
    // Why the last Open failed: the driver's reason, else the status's error text.
    const std::string& LastOpenFailureText() const { return openFailure_; }
    // Forgets the handle whatever the driver says, so a later Open starts clean.
    FtStatus Close();
    FtStatus PurgeRx();
    FtStatus SetBaudRate(uint32_t baud);
    FtStatus SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity);
    FtStatus SetFlowControl(uint16_t flow, uint8_t xon, uint8_t xoff);
    FtStatus SetBreakOn();
    FtStatus SetBreakOff();
    FtStatus SetTimeouts(uint32_t readMs, uint32_t writeMs);
    FtStatus GetQueueStatus(uint32_t& rxBytes);
    // Bytes written, or -1.
    int Write(const uint8_t* data, uint32_t count);
    FtStatus Read(uint8_t* data, uint32_t count, uint32_t& got);
    // 0 with the index of the first device with this serial number that is not open (or
    // that is open, when wantNotOpened is false); else a non-zero status. Never raises
    // OnError: a missing cable is the normal case while searching.
    FtStatus FindBySerialNumber(int& index, const std::string& serialNumber, bool wantNotOpened);
    // Every device with this serial number, free or opened, in the driver's order; none when
    // the driver cannot list them. Never raises OnError.
    std::vector<TListedDevice> ListBySerialNumber(const std::string& serialNumber);
    // Why the device at index of the last listing is opened, in words for the user ("" when
    // the driver cannot tell).
    std::string OpenedText(int index) const;
    // Raises OnError with ErrorText when the status is non-zero.
    void ReportError(const std::string& operation, FtStatus status);

    // The operation name followed by the status's text; empty for statuses above 6.
    static std::string ErrorText(const std::string& operation, FtStatus status);

    FtHandle Handle() const { return handle_; }
    int DeviceIndex() const { return deviceIndex_; }

    ErrorHandler OnError;

  private:
    FtStatus Checked(const char* operation, FtStatus status);

    IFtdiDriver& driver_;
    FtHandle handle_ = 0;
    int deviceIndex_ = 0;
    std::string openFailure_;
};
