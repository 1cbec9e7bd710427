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
    state_ = TState::Searching;
}

void TFindUSBTask::TryCurrentKind() {
    const int index = medium_.FindDevice(std::string(DeviceSerialNumber(deviceKind_)));
    if (index < 0) {
        found_ = false;
        kindIndex_ = (kindIndex_ + 1) % kinds_.size();
        deviceKind_ = kinds_[kindIndex_];
        if (kindIndex_ == 0) {
            // The pump repeats the step at once: without a pause a search that finds
            // nothing would keep a core busy for as long as no device is attached.
            Clock().SleepMs(kCyclePauseMs);
        }
        return;
    }
    // A device that cannot be opened counts as found: the first presence check fails and
    // the search starts again.
    medium_.Open(index);
    medium_.SetBaud(baudRate_);
    medium_.SetOnError(savedOnError_);
    state_ = TState::Found;
    found_ = true;
    if (OnFound) {
        OnFound(*this);
    }
}
