#pragma once

#include <cstdint>
#include <string>

#include "device/d2xx_usb.h"
#include "device/media.h"

// The serial medium over one FTDI chip: 8 data bits, 1 stop bit, no parity, no flow control;
// 19200 bit/s after every Open. Failed driver calls reach OnError (once each) with the
// device as sender.
class TMediaUSB : public TMedia {
  public:
    static constexpr int kRateAfterOpen = 19200;

    // The driver must outlive the medium.
    explicit TMediaUSB(IFtdiDriver& driver);
    ~TMediaUSB() override;

    // Has no effect.
    int Probe() override;
    int SetBaud(int baud) override;
    int ValidDeviceIndex(int index) override;
    int FindDevice(const std::string& serialNumber) override;
    std::vector<TListedDevice> ListDevices(const std::string& serialNumber) override {
        return device_.ListBySerialNumber(serialNumber);
    }
    std::string OpenedDeviceText(int index) const override { return device_.OpenedText(index); }
    int Open(int index) override;
    std::string LastOpenFailureText() const override { return device_.LastOpenFailureText(); }
    bool DevicesMayHaveChanged() override { return device_.DevicesMayHaveChanged(); }
    // Always 1.
    int Close() override;
    int Write(const std::string& bytes) override;
    // buffer receives the bytes delivered.
    int Read(std::string& buffer, int count, int& got) override;
    int PurgeRx() override;
    int RxCount() override;
    int SetTimeouts(int readMs, int writeMs) override;

    // Holds a break condition for durationMs (blocking, through the clock).
    void SendBreak(int durationMs);

    int BaudRate() const { return baudRate_; }

  private:
    TD2XXUSB device_;
    int baudRate_ = 0;
};
