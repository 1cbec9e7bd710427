/*
 * Wraps a driver interface for FTDI chips: each operation passes its status through Checked, which
 * reports a non-OK status through OnError with a text naming the operation and hands the same
 * status back. The handle filled in by Open is used by every later call; Close clears it. Open
 * also keeps a readable failure reason for callers. The two serial-number lookups walk the
 * driver's device info list and, unlike the other calls, report nothing through OnError.
 */
#include "device/d2xx_usb.h"

#include <cstring>

#include "device/open_failure.h"

TD2XXUSB::TD2XXUSB(IFtdiDriver& driver) : driver_(driver) {}

TD2XXUSB::~TD2XXUSB() {
    // Only a handle still set is closed; 0 means nothing is open.
    if (handle_ != 0) {
        Close();
    }
}

std::string TD2XXUSB::ErrorText(const std::string& operation, FtStatus status) {
    const char* suffix = nullptr;
    switch (status) {
        case ft::kInvalidHandle:
            suffix = " - Invalid Handle...";
            break;
        case ft::kDeviceNotFound:
            suffix = " - Device Not Found....";
            break;
        case ft::kDeviceNotOpened:
            suffix = " - Device Not Opened...";
            break;
        case ft::kIoError:
            suffix = " - General IO Error...";
            break;
        case ft::kInsufficientResources:
            suffix = " - Insufficient Resources...";
            break;
        case ft::kInvalidParameter:
            suffix = " - Invalid Parameter ...";
            break;
        default:
            // Statuses not listed here give an empty text, so ReportError then calls OnError with
            // "" for such a non-OK status.
            return std::string();
    }
    return operation + suffix;
}

void TD2XXUSB::ReportError(const std::string& operation, FtStatus status) {
    // Without an OnError handler a failure is only seen in the returned status.
    if (status != ft::kOk && OnError) {
        OnError(this, ErrorText(operation, status));
    }
}

FtStatus TD2XXUSB::Checked(const char* operation, FtStatus status) {
    ReportError(operation, status);
    return status;
}

int TD2XXUSB::DeviceCount() {
    uint32_t count = 0;
    // -1 when the driver fails, after the failure has gone to OnError.
    if (Checked("GetFTDeviceCount", driver_.ListDeviceCount(count)) != ft::kOk) {
        return -1;
    }
    return static_cast<int>(count);
}

FtStatus TD2XXUSB::Open(int index) {
    // The index is recorded even when the open fails.
    deviceIndex_ = index;
    const FtStatus status = driver_.Open(index, handle_);
    // The reason is cleared before it is set, so a successful open leaves none; the driver's own
    // reason comes first, and the status text is the fallback.
    openFailure_.clear();
    if (status != ft::kOk) {
        openFailure_ = OpenFailureText(driver_.LastOpenFailure());
        if (openFailure_.empty()) {
            openFailure_ = ErrorText("FT_Open", status);
        }
    }
    return Checked("FT_Open", status);
}

FtStatus TD2XXUSB::Close() {
    const FtStatus status = driver_.Close(handle_);
    // The handle is dropped even when the driver's close failed, so no later call uses it and the
    // destructor does not close twice.
    handle_ = 0;
    return Checked("FT_Close", status);
}

FtStatus TD2XXUSB::PurgeRx() {
    return Checked("FT_Purge RX", driver_.Purge(handle_, ft::kPurgeRx));
}

FtStatus TD2XXUSB::SetBaudRate(uint32_t baud) {
    return Checked("FT_SetBaudRate", driver_.SetBaudRate(handle_, baud));
}

FtStatus TD2XXUSB::SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
    return Checked("FT_SetDataCharacteristics",
                   driver_.SetDataCharacteristics(handle_, wordLength, stopBits, parity));
}

FtStatus TD2XXUSB::SetFlowControl(uint16_t flow, uint8_t xon, uint8_t xoff) {
    return Checked("FT_SetFlowControl", driver_.SetFlowControl(handle_, flow, xon, xoff));
}

FtStatus TD2XXUSB::SetBreakOn() {
    return Checked("FT_SetBreakOn", driver_.SetBreakOn(handle_));
}

FtStatus TD2XXUSB::SetBreakOff() {
    return Checked("FT_SetBreakOff", driver_.SetBreakOff(handle_));
}

FtStatus TD2XXUSB::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
    return Checked("FT_SetTimeouts", driver_.SetTimeouts(handle_, readMs, writeMs));
}

FtStatus TD2XXUSB::GetQueueStatus(uint32_t& rxBytes) {
    return Checked("FT_GetQueueStatus", driver_.GetQueueStatus(handle_, rxBytes));
}

int TD2XXUSB::Write(const uint8_t* data, uint32_t count) {
    uint32_t written = 0;
    // -1 on failure, otherwise the driver's written count, not count itself.
    if (Checked("FT_Write", driver_.Write(handle_, data, count, written)) != ft::kOk) {
        return -1;
    }
    return static_cast<int>(written);
}

FtStatus TD2XXUSB::Read(uint8_t* data, uint32_t count, uint32_t& got) {
    return Checked("FT_Read", driver_.Read(handle_, data, count, got));
}

// Returns the first device with this serial number whose opened flag differs from wantNotOpened:
// with true, the first closed device; with false, the first open one. A driver failure is returned
// as it is; no match gives kDeviceNotFound and leaves index unchanged.
FtStatus TD2XXUSB::FindBySerialNumber(int& index, const std::string& serialNumber,
                                      bool wantNotOpened) {
    uint32_t count = 0;
    if (const FtStatus status = driver_.CreateDeviceInfoList(count); status != ft::kOk) {
        return status;
    }
    for (uint32_t i = 0; i < count; ++i) {
        TFtDeviceInfo info;
        if (const FtStatus status = driver_.GetDeviceInfoDetail(i, info); status != ft::kOk) {
            return status;
        }
        // The chip's serial number is a zero-terminated text.
        if (std::strcmp(info.SerialNumber.c_str(), serialNumber.c_str()) != 0) {
            continue;
        }
        const bool opened = (info.Flags & ft::kFlagOpened) != 0;
        if (opened != wantNotOpened) {
            index = static_cast<int>(i);
            return ft::kOk;
        }
    }
    return ft::kDeviceNotFound;
}

std::vector<TListedDevice> TD2XXUSB::ListBySerialNumber(const std::string& serialNumber) {
    std::vector<TListedDevice> devices;
    uint32_t count = 0;
    // A driver failure ends the list quietly with the devices found so far, so an empty vector can
    // mean either no match or a failure.
    if (driver_.CreateDeviceInfoList(count) != ft::kOk) {
        return devices;
    }
    for (uint32_t i = 0; i < count; ++i) {
        TFtDeviceInfo info;
        if (driver_.GetDeviceInfoDetail(i, info) != ft::kOk) {
            return devices;
        }
        if (std::strcmp(info.SerialNumber.c_str(), serialNumber.c_str()) == 0) {
            devices.push_back(
                {static_cast<int>(i), info.Port, (info.Flags & ft::kFlagOpened) != 0});
        }
    }
    return devices;
}

std::string TD2XXUSB::OpenedText(int index) const {
    // A negative index gives an empty text without asking the driver; otherwise the driver's
    // OpenedReason for that index is turned into text by OpenFailureText.
    return index < 0 ? "" : OpenFailureText(driver_.OpenedReason(static_cast<uint32_t>(index)));
}
