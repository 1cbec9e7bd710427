/*
 * Adapts TD2XXUSB's status-returning calls to TMedia's integer results: 1 or -1 for Open, always 1
 * for Close, 0, -2 or -1 for Read, and raw driver statuses for SetBaud and SetTimeouts. Negative
 * ints are clamped to zero before the unsigned driver calls. Failures reach the handler set on
 * TMedia through the wrapper's OnError, which the constructor forwards.
 */
#include "device/media_usb.h"

#include <algorithm>

#include "core/clock.h"

TMediaUSB::TMediaUSB(IFtdiDriver& driver) : device_(driver) {
    device_.OnError = [this](const TD2XXUSB* sender, const std::string& text) {
        RaiseError(sender, text);
    };
}

TMediaUSB::~TMediaUSB() {
    // Cleared first so that a failing Close in the wrapper's destructor, which runs after this
    // body, cannot call into a medium already being destroyed.
    device_.OnError = nullptr;
}

int TMediaUSB::Probe() {
    return -1;
}

int TMediaUSB::SetBaud(int baud) {
    baudRate_ = baud;
    device_.SetBaudRate(static_cast<uint32_t>(std::max(baud, 0)));
    device_.SetDataCharacteristics(8, 0, 0);
    // Only the flow-control status is returned; earlier failures still reach OnError.
    return static_cast<int>(device_.SetFlowControl(0, 0, 0));
}

int TMediaUSB::ValidDeviceIndex(int index) {
    return index >= 0 && index < device_.DeviceCount() ? index : -1;
}

int TMediaUSB::FindDevice(const std::string& serialNumber) {
    int index = -1;
    if (device_.FindBySerialNumber(index, serialNumber, true) != ft::kOk) {
        return -1;
    }
    return index;
}

int TMediaUSB::Open(int index) {
    if (device_.Open(index) != ft::kOk) {
        return -1;
    }
    SetBaud(kRateAfterOpen);
    return 1;
}

int TMediaUSB::Close() {
    device_.Close();
    return 1;
}

int TMediaUSB::Write(const std::string& bytes) {
    return device_.Write(reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<uint32_t>(bytes.size()));
}

int TMediaUSB::Read(std::string& buffer, int count, int& got) {
    const uint32_t wanted = static_cast<uint32_t>(std::max(count, 0));
    buffer.assign(wanted, '\0');
    uint32_t delivered = 0;
    const FtStatus status =
        device_.Read(reinterpret_cast<uint8_t*>(buffer.data()), wanted, delivered);
    // A driver claiming more than asked is capped so resize never grows the buffer; e.g. wanted 4
    // and delivered 3 gives got 3 and a result of -2.
    delivered = std::min(delivered, wanted);
    buffer.resize(delivered);
    got = static_cast<int>(delivered);
    if (status != ft::kOk) {
        return -1;
    }
    return delivered < wanted ? -2 : 0;
}

int TMediaUSB::PurgeRx() {
    return device_.PurgeRx() != ft::kOk ? -1 : 0;
}

int TMediaUSB::RxCount() {
    uint32_t count = 0;
    if (device_.GetQueueStatus(count) != ft::kOk) {
        return -1;
    }
    return static_cast<int>(count);
}

int TMediaUSB::SetTimeouts(int readMs, int writeMs) {
    return static_cast<int>(device_.SetTimeouts(static_cast<uint32_t>(std::max(readMs, 0)),
                                                static_cast<uint32_t>(std::max(writeMs, 0))));
}

void TMediaUSB::SendBreak(int durationMs) {
    device_.SetBreakOn();
    Clock().SleepMs(durationMs);
    device_.SetBreakOff();
}
