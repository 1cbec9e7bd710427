#include "device/find_usb_task.h"

#include <string>

#include "core/clock.h"
#include "device/device_ids.h"

std::vector<TDeviceType> TFindUSBTask::AllKinds() {
    return {TDeviceType::UsbProgrammer, TDeviceType::Counter, TDeviceType::Beacon};
}

std::vector<TDeviceType> TFindUSBTask::ProgrammerOnly() {
    return {TDeviceType::UsbProgrammer};
}

TFindUSBTask::TFindUSBTask(TMedia& medium, std::vector<TDeviceType> kinds)
    : medium_(medium), kinds_(kinds.empty() ? AllKinds() : std::move(kinds)) {}

void TFindUSBTask::Step(bool& done) {
    done = false;
    switch (state_) {
        case TState::Start:
            BeginSearch();
            break;
        case TState::Searching:
            // After a round that saw nothing, nothing new can be found until a device comes:
            // the step rests (the pump's timer asks again) instead of listing the devices.
            if (kindIndex_ == 0 && lastRoundEmpty_ && !medium_.DevicesMayHaveChanged()) {
                done = true;
                break;
            }
            TryCurrentKind();
            break;
        case TState::Found:
            done = true;
            break;
    }
}

void TFindUSBTask::BeginSearch() {
    // Failed look-ups and opens while searching are not a lost device.
    savedOnError_ = medium_.OnError();
    medium_.SetOnError(nullptr);
    // A handle abandoned when the device was lost would keep a device that is still attached
    // flagged as opened, and the search would never find it again.
    medium_.Close();
    if (OnSearching) {
        OnSearching(*this);
    }
    kindIndex_ = 0;
    deviceKind_ = kinds_[kindIndex_];
    roundSawDevice_ = false;
    lastRoundEmpty_ = false;
    roundReason_.clear();
    roundPorts_.clear();
    // This round looks at every device there is now: earlier changes are seen by it.
    medium_.DevicesMayHaveChanged();
    openFailure_.clear();
    state_ = TState::Searching;
}

void TFindUSBTask::TryCurrentKind() {
    for (const TListedDevice& device :
         medium_.ListDevices(std::string(DeviceSerialNumber(deviceKind_)))) {
        roundSawDevice_ = true;
        std::string reason;
        if (TryDevice(device, reason)) {
            return;
        }
        if (roundReason_.empty()) {
            roundReason_ = reason;
        }
    }
    TryNextKind();
}

bool TFindUSBTask::TryDevice(const TListedDevice& device, std::string& reason) {
    // Drivers that cannot say where a device sits keep it at its index.
    const std::string port = device.Port.empty() ? std::to_string(device.Index) : device.Port;
    roundPorts_.insert(port);
    if (device.Opened) {
        // Another program has it: looked at again every round, so it is taken once freed.
        reason = medium_.OpenedDeviceText(device.Index);
        return false;
    }
    const int64_t now = Clock().NowMs();
    if (const auto retry = retries_.find(port);
        retry != retries_.end() && now < retry->second.AtMs) {
        reason = retry->second.Reason;
        return false;
    }
    if (medium_.Open(device.Index) < 0) {
        // Reported as found, the device would be lost at the first presence check and found
        // again, once a second for as long as it stays attached.
        reason = medium_.LastOpenFailureText();
        retries_[port] = {now + kOpenRetryMs, reason};
        return false;
    }
    retries_.erase(port);
    medium_.SetBaud(baudRate_);
    medium_.SetOnError(savedOnError_);
    state_ = TState::Found;
    found_ = true;
    openFailure_.clear();
    roundReason_.clear();
    if (OnFound) {
        OnFound(*this);
    }
    return true;
}

void TFindUSBTask::TryNextKind() {
    found_ = false;
    kindIndex_ = (kindIndex_ + 1) % kinds_.size();
    deviceKind_ = kinds_[kindIndex_];
    if (kindIndex_ == 0) {
        EndRound();
    }
}

void TFindUSBTask::EndRound() {
    // Said once a round, so that two devices that fail for different reasons do not take
    // turns on every step; "" once the device that could not be opened is gone.
    SetOpenFailure(roundSawDevice_ ? roundReason_ : "");
    roundReason_.clear();
    std::erase_if(retries_,
                  [this](const auto& retry) { return !roundPorts_.contains(retry.first); });
    roundPorts_.clear();
    lastRoundEmpty_ = !roundSawDevice_;
    roundSawDevice_ = false;
    // The pump repeats the step at once: without a pause a search that finds nothing would
    // keep a core busy for as long as no device is attached.
    Clock().SleepMs(kCyclePauseMs);
}

void TFindUSBTask::SetOpenFailure(const std::string& reason) {
    if (reason == openFailure_) {
        return;
    }
    openFailure_ = reason;
    if (OnOpenFailure) {
        OnOpenFailure(*this);
    }
}
