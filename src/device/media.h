#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/ftdi_driver.h"

class TD2XXUSB;

// The byte channel between the program and the sensor's configuration port.
// Results: -1 for a failed driver call; see each operation for the rest.
class TMedia {
  public:
    // Raised with the failing driver call's text and the driver wrapper that made the call; the
    // window treats it as device loss.
    using ErrorHandler = std::function<void(const TD2XXUSB* sender, const std::string& text)>;

    virtual ~TMedia() = default;

    virtual int Probe() = 0;
    // Line rate in bit/s with 8N1 and no flow control; returns the last driver status.
    virtual int SetBaud(int baud) = 0;
    // The index when it is below the driver's device count, else -1.
    virtual int ValidDeviceIndex(int index) = 0;
    // Index of the not-yet-open device with this serial number, else -1 (never raises OnError).
    virtual int FindDevice(const std::string& serialNumber) = 0;
    // Every device with this serial number, free or held by some process, for a search that
    // passes over the ones it cannot use now (never raises OnError). Without a listing of its
    // own, the medium gives the device FindDevice finds.
    virtual std::vector<TListedDevice> ListDevices(const std::string& serialNumber) {
        const int index = FindDevice(serialNumber);
        return index < 0 ? std::vector<TListedDevice>{}
                         : std::vector<TListedDevice>{{.Index = index}};
    }
    // Why the device at index of the last listing is held, in words for the user, naming the
    // holder where known; "" when the medium cannot tell.
    virtual std::string OpenedDeviceText(int /*index*/) const { return ""; }
    // Opens the device and applies 19200 bit/s: 1, or -1.
    virtual int Open(int index) = 0;
    // Why the last Open failed, in words for the user; "" when the medium cannot tell.
    virtual std::string LastOpenFailureText() const { return ""; }
    // False when no device can have come or gone since the last call (true when unknown).
    virtual bool DevicesMayHaveChanged() { return true; }
    virtual int Close() = 0;
    // The number of bytes written, or -1.
    virtual int Write(const std::string& bytes) = 0;
    // 0 when all count bytes arrived, -2 when fewer did, -1 when the driver failed.
    virtual int Read(std::string& buffer, int count, int& got) = 0;
    // 0, or -1.
    virtual int PurgeRx() = 0;
    // Bytes waiting, or -1.
    virtual int RxCount() = 0;
    // Driver read and write time-outs in ms; the driver status.
    virtual int SetTimeouts(int readMs, int writeMs) = 0;

    void SetOnError(ErrorHandler handler) { onError_ = std::move(handler); }
    const ErrorHandler& OnError() const { return onError_; }

  protected:
    void RaiseError(const TD2XXUSB* sender, const std::string& text) const {
        if (onError_) {
            onError_(sender, text);
        }
    }

  private:
    ErrorHandler onError_;
};
