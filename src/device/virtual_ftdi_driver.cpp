/*
 * An in-process FTDI driver in which each plugged-in TDevice keeps a receive queue of bytes, each
 * stamped with the clock time it becomes readable, and a transmit-busy time that spaces writes at
 * the line rate. Every driver call first asks ScriptedFailure for a scripted status, then resolves
 * its handle through Lookup, which turns a pulled device into an I/O error. Purge, GetQueueStatus
 * and Read let the peer act up to the current clock before counting arrived bytes. Open indexes
 * the devices present at call time, while GetDeviceInfoDetail and OpenedReason read the snapshot
 * taken by the last CreateDeviceInfoList.
 */
#include "device/virtual_ftdi_driver.h"

#include <algorithm>
#include <cmath>

#include "core/clock.h"

namespace {
// The D2XX driver's rate after open.
constexpr uint32_t kRateAfterOpen = 9600;
// At the after-open rate of 9600 a byte takes 10 * 1000 / 9600 ≈ 1.04 ms.
constexpr double kBitsPerByte = 10.0;  // start bit, 8 data bits, stop bit
}  // namespace

// One virtual cable, which is also the IVirtualLine its peer uses to send bytes back and to read
// the current rate.
class TVirtualFtdiDriver::TDevice final : public IVirtualLine {
  public:
    TDevice(int id, std::string serialNumber, std::string description, IVirtualPeer* peer)
        : id_(id),
          serialNumber_(std::move(serialNumber)),
          description_(std::move(description)),
          peer_(peer) {}

    int Id() const { return id_; }
    const std::string& SerialNumber() const { return serialNumber_; }
    const std::string& Description() const { return description_; }
    bool present = true;
    bool openedElsewhere = false;
    TOpenFailure holder;   // who holds it elsewhere, as the serial driver would name it
    TOpenFailure refusal;  // SystemError 0: Open is not refused
    // Set only by OnOpen and cleared by OnClose; holding by another process is tracked apart in
    // openedElsewhere.
    bool open = false;
    bool breakOn = false;
    uint32_t readTimeoutMs = 0;

    // Returns the line to the driver's after-open state and drops bytes queued in an earlier
    // session, so a reopened device starts with an empty receive queue and an idle transmitter
    // before the peer is attached.
    void OnOpen() {
        open = true;
        breakOn = false;
        readTimeoutMs = 0;
        baud_ = kRateAfterOpen;
        rx_.clear();
        rxLastReadyMs_ = 0;
        txBusyUntilMs_ = 0;
        if (peer_ != nullptr) {
            peer_->Attach(this);
        }
    }

    // Detaching only while open means Pull followed by Close, or the destructor after Pull,
    // detaches the peer once.
    void OnClose() {
        if (open && peer_ != nullptr) {
            peer_->Detach();
        }
        open = false;
    }

    // Lets the peer act up to now.
    void AdvancePeer() {
        if (peer_ != nullptr) {
            peer_->Advance(Clock().NowMs());
        }
    }

    // Send appends nondecreasing ready times, so the readable bytes form a prefix of the queue.
    // With ready times 1.04, 2.08 and 3.13 and the clock at 2, the count is 1.
    uint32_t Arrived() const {
        const double now = static_cast<double>(Clock().NowMs());
        uint32_t n = 0;
        for (const auto& [byte, readyMs] : rx_) {
            if (readyMs > now) {
                break;
            }
            ++n;
        }
        return n;
    }

    // The queue must not be empty; callers take at most the count Arrived just returned.
    uint8_t TakeByte() {
        const uint8_t byte = rx_.front().first;
        rx_.pop_front();
        return byte;
    }

    // Drops what has arrived; bytes still on the line arrive later.
    void PurgeArrived() {
        // The count is taken once before popping, so only bytes readable now are dropped.
        for (uint32_t n = Arrived(); n > 0; --n) {
            rx_.pop_front();
        }
    }

    // Only later bytes use the new rate; bytes already queued keep their ready times.
    void SetBaud(uint32_t baud) {
        baud_ = baud;
        if (peer_ != nullptr) {
            peer_->BaudChanged(baud);
        }
    }

    void SetBreak(bool on) {
        breakOn = on;
        if (peer_ != nullptr) {
            peer_->Break(on, Clock().NowMs());
        }
    }

    // A write starts at the later of now and the end of the previous write. At 9600 with an idle
    // line at 100 ms, 3 bytes keep the line busy until 103.125 and reach the peer at 104; one more
    // byte written at 101 ends at 104.17 and reaches it at 105.
    void Transmit(const uint8_t* data, uint32_t count) {
        const double start = std::max(static_cast<double>(Clock().NowMs()), txBusyUntilMs_);
        txBusyUntilMs_ = start + count * ByteMs();
        if (peer_ != nullptr) {
            peer_->Receive(std::string(reinterpret_cast<const char*>(data), count),
                           static_cast<int64_t>(std::ceil(txBusyUntilMs_)));
        }
    }

    // IVirtualLine
    void Send(const std::string& bytes, int64_t startMs) override {
        // Peer bytes queue behind bytes still on the line. At 9600, "ab" sent at 0 becomes
        // readable at 1.04 and 2.08; "c" sent at 1 then starts at 2.08 and is readable at 3.13.
        double t = std::max(static_cast<double>(startMs), rxLastReadyMs_);
        for (char c : bytes) {
            t += ByteMs();
            rx_.emplace_back(static_cast<uint8_t>(c), t);
        }
        rxLastReadyMs_ = t;
    }
    uint32_t Baud() const override { return baud_; }

  private:
    // baud_ is never 0: it starts at 9600, OnOpen resets it to that, and SetBaudRate rejects 0.
    double ByteMs() const { return kBitsPerByte * 1000.0 / static_cast<double>(baud_); }

    int id_;
    std::string serialNumber_;
    std::string description_;
    IVirtualPeer* peer_;
    uint32_t baud_ = kRateAfterOpen;
    std::deque<std::pair<uint8_t, double>> rx_;  // byte, when it is readable
    double rxLastReadyMs_ = 0;
    double txBusyUntilMs_ = 0;
};

TVirtualFtdiDriver::TVirtualFtdiDriver() = default;

// Closing every device detaches each peer still attached; pulled devices are already closed and
// are not detached again.
TVirtualFtdiDriver::~TVirtualFtdiDriver() {
    for (auto& device : devices_) {
        device->OnClose();
    }
}

// Ids come from a counter and are never reused, and devices stay in devices_ after a pull, so an
// id keeps naming the same device.
int TVirtualFtdiDriver::PlugIn(std::string serialNumber, IVirtualPeer* peer,
                               std::string description) {
    devicesChanged_ = true;
    const int id = nextId_++;
    devices_.push_back(
        std::make_unique<TDevice>(id, std::move(serialNumber), std::move(description), peer));
    return id;
}

// The change flag is set even for an unknown or already pulled id. The device stays in devices_
// and handles_, so its handle keeps failing through Lookup until Close releases it.
void TVirtualFtdiDriver::Pull(int id) {
    devicesChanged_ = true;
    TDevice* device = FindDevice(id);
    if (device == nullptr || !device->present) {
        return;
    }
    device->present = false;
    device->OnClose();
}

// An unknown id is ignored, as in RefuseOpen.
void TVirtualFtdiDriver::SetOpenedElsewhere(int id, bool opened, TOpenFailure holder) {
    if (TDevice* device = FindDevice(id)) {
        device->openedElsewhere = opened;
        device->holder = std::move(holder);
    }
}

void TVirtualFtdiDriver::RefuseOpen(int id, std::string path, int systemError) {
    RefuseOpen(id, {.Path = std::move(path), .SystemError = systemError});
}

void TVirtualFtdiDriver::RefuseOpen(int id, TOpenFailure refusal) {
    if (TDevice* device = FindDevice(id)) {
        device->refusal = std::move(refusal);
    }
}

bool TVirtualFtdiDriver::IsPresent(int id) const {
    const TDevice* device = FindDevice(id);
    return device != nullptr && device->present;
}

bool TVirtualFtdiDriver::IsOpen(int id) const {
    const TDevice* device = FindDevice(id);
    return device != nullptr && device->open;
}

// A closed device keeps the last rate set on it, and 9600 before its first open.
uint32_t TVirtualFtdiDriver::BaudOf(int id) const {
    const TDevice* device = FindDevice(id);
    return device != nullptr ? device->Baud() : 0;
}

bool TVirtualFtdiDriver::BreakOn(int id) const {
    const TDevice* device = FindDevice(id);
    return device != nullptr && device->breakOn;
}

void TVirtualFtdiDriver::FailNext(TFtOperation op, FtStatus status) {
    failOnce_[op] = status;
}

void TVirtualFtdiDriver::FailAlways(TFtOperation op, FtStatus status) {
    failAlways_[op] = status;
}

void TVirtualFtdiDriver::ClearFailures() {
    failOnce_.clear();
    failAlways_.clear();
}

// The one-shot entry is checked and consumed first, so FailNext over a FailAlways of the same
// operation gives its status once, then the always status.
std::optional<FtStatus> TVirtualFtdiDriver::ScriptedFailure(TFtOperation op) {
    if (auto it = failOnce_.find(op); it != failOnce_.end()) {
        const FtStatus status = it->second;
        failOnce_.erase(it);
        return status;
    }
    if (auto it = failAlways_.find(op); it != failAlways_.end()) {
        return it->second;
    }
    return std::nullopt;
}

// In plug-in order, because devices_ is only appended to; this order defines Open's indexes.
std::vector<TVirtualFtdiDriver::TDevice*> TVirtualFtdiDriver::PresentDevices() const {
    std::vector<TDevice*> present;
    for (const auto& device : devices_) {
        if (device->present) {
            present.push_back(device.get());
        }
    }
    return present;
}

TVirtualFtdiDriver::TDevice* TVirtualFtdiDriver::FindDevice(int id) const {
    for (const auto& device : devices_) {
        if (device->Id() == id) {
            return device.get();
        }
    }
    return nullptr;
}

// device is set for a pulled device too, so callers that get kOk always have a present device.
FtStatus TVirtualFtdiDriver::Lookup(FtHandle handle, TDevice*& device) const {
    const auto it = handles_.find(handle);
    if (it == handles_.end()) {
        return ft::kInvalidHandle;
    }
    device = it->second;
    return device->present ? ft::kOk : ft::kIoError;
}

FtStatus TVirtualFtdiDriver::ListDeviceCount(uint32_t& count) {
    if (auto failure = ScriptedFailure(TFtOperation::ListDeviceCount)) {
        return *failure;
    }
    count = static_cast<uint32_t>(PresentDevices().size());
    return ft::kOk;
}

// Serial numbers are cut to 15 characters and descriptions to 63; a device counts as opened if
// open here or held elsewhere.
FtStatus TVirtualFtdiDriver::CreateDeviceInfoList(uint32_t& count) {
    if (auto failure = ScriptedFailure(TFtOperation::CreateDeviceInfoList)) {
        return *failure;
    }
    infoList_.clear();
    listedDevices_ = PresentDevices();
    for (const TDevice* device : listedDevices_) {
        TFtDeviceInfo info;
        info.Flags = (device->open || device->openedElsewhere) ? ft::kFlagOpened : 0;
        info.SerialNumber = device->SerialNumber().substr(0, 15);
        info.Description = device->Description().substr(0, 63);
        info.Port = "virtual/" + std::to_string(device->Id());
        infoList_.push_back(std::move(info));
    }
    count = static_cast<uint32_t>(infoList_.size());
    return ft::kOk;
}

// Devices pulled since the listing still answer from the snapshot.
FtStatus TVirtualFtdiDriver::GetDeviceInfoDetail(uint32_t index, TFtDeviceInfo& info) {
    if (auto failure = ScriptedFailure(TFtOperation::GetDeviceInfoDetail)) {
        return *failure;
    }
    if (index >= infoList_.size()) {
        return ft::kDeviceNotFound;
    }
    info = infoList_[index];
    return ft::kOk;
}

// An empty reason when the index is outside the snapshot, the device was pulled since, or nothing
// else holds it.
TOpenFailure TVirtualFtdiDriver::OpenedReason(uint32_t index) const {
    if (index >= listedDevices_.size() || !listedDevices_[index]->present ||
        !listedDevices_[index]->openedElsewhere) {
        return {};
    }
    return listedDevices_[index]->holder;
}

// Clearing lastOpenFailure_ first means only the refusal path leaves a reason. The index is among
// devices present now, so a plug-in or pull after listing can shift it away from the snapshot.
FtStatus TVirtualFtdiDriver::Open(int index, FtHandle& handle) {
    lastOpenFailure_ = {};
    if (auto failure = ScriptedFailure(TFtOperation::Open)) {
        return *failure;
    }
    const std::vector<TDevice*> present = PresentDevices();
    if (index < 0 || static_cast<size_t>(index) >= present.size()) {
        return ft::kDeviceNotFound;
    }
    TDevice* device = present[static_cast<size_t>(index)];
    if (device->open || device->openedElsewhere) {
        return ft::kDeviceNotOpened;
    }
    if (device->refusal.SystemError != 0) {
        lastOpenFailure_ = device->refusal;
        return ft::kDeviceNotOpened;
    }
    device->OnOpen();
    // Handles start at 1 and are never reused, so a stale handle gives kInvalidHandle.
    handle = nextHandle_++;
    handles_[handle] = device;
    return ft::kOk;
}

// Close skips Lookup, so the handle of a pulled device is still released with kOk.
FtStatus TVirtualFtdiDriver::Close(FtHandle handle) {
    if (auto failure = ScriptedFailure(TFtOperation::Close)) {
        return *failure;
    }
    const auto it = handles_.find(handle);
    if (it == handles_.end()) {
        return ft::kInvalidHandle;
    }
    it->second->OnClose();
    handles_.erase(it);
    return ft::kOk;
}

FtStatus TVirtualFtdiDriver::Purge(FtHandle handle, uint32_t mask) {
    if (auto failure = ScriptedFailure(TFtOperation::Purge)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    // Only the receive direction is modelled; the peer acts first so bytes due by now are dropped,
    // while bytes still on the line survive.
    if ((mask & ft::kPurgeRx) != 0) {
        device->AdvancePeer();
        device->PurgeArrived();
    }
    return ft::kOk;
}

FtStatus TVirtualFtdiDriver::SetBaudRate(FtHandle handle, uint32_t baud) {
    if (auto failure = ScriptedFailure(TFtOperation::SetBaudRate)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    // The handle is checked before the rate, so a bad handle wins over a rate of 0.
    if (baud == 0) {
        return ft::kInvalidParameter;
    }
    device->SetBaud(baud);
    return ft::kOk;
}

FtStatus TVirtualFtdiDriver::SetDataCharacteristics(FtHandle handle, uint8_t wordLength,
                                                    uint8_t stopBits, uint8_t parity) {
    if (auto failure = ScriptedFailure(TFtOperation::SetDataCharacteristics)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    // Only validated, never stored: 7 or 8 data bits, stop-bit code 0 or 2, parity code up to 4.
    const bool valid =
        (wordLength == 7 || wordLength == 8) && (stopBits == 0 || stopBits == 2) && parity <= 4;
    return valid ? ft::kOk : ft::kInvalidParameter;
}

// The flow settings are ignored; only the handle is checked.
FtStatus TVirtualFtdiDriver::SetFlowControl(FtHandle handle, uint16_t, uint8_t, uint8_t) {
    if (auto failure = ScriptedFailure(TFtOperation::SetFlowControl)) {
        return *failure;
    }
    TDevice* device = nullptr;
    return Lookup(handle, device);
}

FtStatus TVirtualFtdiDriver::SetBreakOn(FtHandle handle) {
    if (auto failure = ScriptedFailure(TFtOperation::SetBreakOn)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    device->SetBreak(true);
    return ft::kOk;
}

FtStatus TVirtualFtdiDriver::SetBreakOff(FtHandle handle) {
    if (auto failure = ScriptedFailure(TFtOperation::SetBreakOff)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    device->SetBreak(false);
    return ft::kOk;
}

// The write time-out is ignored because Write never waits.
FtStatus TVirtualFtdiDriver::SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t) {
    if (auto failure = ScriptedFailure(TFtOperation::SetTimeouts)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    device->readTimeoutMs = readMs;
    return ft::kOk;
}

FtStatus TVirtualFtdiDriver::GetQueueStatus(FtHandle handle, uint32_t& rxBytes) {
    if (auto failure = ScriptedFailure(TFtOperation::GetQueueStatus)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    device->AdvancePeer();
    if (!device->present) {  // the peer may pull its own cable
        return ft::kIoError;
    }
    rxBytes = device->Arrived();
    return ft::kOk;
}

// Returns at once with every byte written; the line time only moves txBusyUntilMs_ forward.
FtStatus TVirtualFtdiDriver::Write(FtHandle handle, const uint8_t* data, uint32_t count,
                                   uint32_t& written) {
    if (auto failure = ScriptedFailure(TFtOperation::Write)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    device->Transmit(data, count);
    written = count;
    return ft::kOk;
}

FtStatus TVirtualFtdiDriver::Read(FtHandle handle, uint8_t* data, uint32_t count, uint32_t& got) {
    if (auto failure = ScriptedFailure(TFtOperation::Read)) {
        return *failure;
    }
    TDevice* device = nullptr;
    if (FtStatus status = Lookup(handle, device); status != ft::kOk) {
        return status;
    }
    // The deadline is fixed at entry; with a time-out of 0 one pass is made. Running out of time
    // with fewer bytes than asked still returns kOk, with got telling how many.
    got = 0;
    const int64_t deadline = Clock().NowMs() + device->readTimeoutMs;
    for (;;) {
        device->AdvancePeer();
        if (!device->present) {
            return ft::kIoError;
        }
        for (uint32_t n = device->Arrived(); n > 0 && got < count; --n) {
            data[got++] = device->TakeByte();
        }
        if (got == count || Clock().NowMs() >= deadline) {
            return ft::kOk;
        }
        Clock().SleepMs(1);
    }
}

// The flag is cleared on every call; it starts true, so the first call answers true even with
// reporting on.
bool TVirtualFtdiDriver::DevicesMayHaveChanged() {
    const bool changed = !reportsChanges_ || devicesChanged_;
    devicesChanged_ = false;
    return changed;
}
