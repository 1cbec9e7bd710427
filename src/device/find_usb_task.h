#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/media.h"
#include "model/device_type.h"

// Searches for a device behind which a sensor can be reached and opens it. Driven by the task
// pump while no device is open: every step tries one device kind by its serial number, so
// the kinds are tried in quick succession until one is plugged in.
//
// A device that is there but cannot be opened (the user may not use the port, another
// program holds it) counts as not found; the search goes on to the next device of the kind and
// says why once a round, not on every attempt. A port whose open failed waits before it is
// tried again, so the search keeps to the cables that are free.
class TFindUSBTask {
  public:
    enum class TState : uint8_t { Start = 0, Searching = 1, Found = 2 };
    using Notification = std::function<void(TFindUSBTask& task)>;

    // The pause after every kind was tried once in vain.
    static constexpr int kCyclePauseMs = 10;
    // After a failed open the port is tried again no sooner than this: every attempt costs
    // the serial backend a lock file written and removed. Other ports are tried meanwhile.
    static constexpr int kOpenRetryMs = 500;

    // Quorvane looks for every kind; Carbelin only for the programmer cable.
    static std::vector<TDeviceType> AllKinds();
    static std::vector<TDeviceType> ProgrammerOnly();

    // The medium must outlive the task.
    explicit TFindUSBTask(TMedia& medium, std::vector<TDeviceType> kinds = AllKinds());

    // The next step begins a new search.
    void Restart() { state_ = TState::Start; }
    // The pump's step: done becomes true once a device is open, and while the search rests
    // because no device can have come since a round that saw none (the medium says so);
    // otherwise it stays false, and the pump steps again at once.
    void Step(bool& done);

    // The rate applied after opening (the settings value "Baud").
    void SetBaudRate(int baud) { baudRate_ = baud; }
    int BaudRate() const { return baudRate_; }
    TState State() const { return state_; }
    // The kind being tried, then the kind found.
    TDeviceType DeviceKind() const { return deviceKind_; }
    bool Found() const { return found_; }
    // Why the device found last could not be opened, or who holds it; "" while there is no
    // such device.
    const std::string& OpenFailure() const { return openFailure_; }
    // A port whose open failed will be tried again: it may be free in a moment (another
    // program was opening it at the same time).
    bool RetryPending() const { return !retries_.empty(); }

    Notification OnSearching;    // a search begins
    Notification OnFound;        // a device was opened
    Notification OnOpenFailure;  // OpenFailure changed: a new reason, or "" when the device left

  private:
    // A port whose open failed: when it may be tried again, and why it failed.
    struct TRetry {
        int64_t AtMs = 0;
        std::string Reason;
    };

    void BeginSearch();
    void TryCurrentKind();
    // Opens the device unless it is held or waits for its retry; otherwise why it cannot be
    // used now ("" when nobody can tell).
    bool TryDevice(const TListedDevice& device, std::string& reason);
    void TryNextKind();
    void EndRound();
    void SetOpenFailure(const std::string& reason);

    TMedia& medium_;
    std::vector<TDeviceType> kinds_;
    TState state_ = TState::Start;
    TMedia::ErrorHandler savedOnError_;
    int baudRate_ = 19200;
    size_t kindIndex_ = 0;
    TDeviceType deviceKind_ = TDeviceType::None;
    bool found_ = false;
    std::string openFailure_;
    bool roundSawDevice_ = false;
    bool lastRoundEmpty_ = false;
    std::string roundReason_;                // the first reason given in this round
    std::map<std::string, TRetry> retries_;  // by port
    std::set<std::string> roundPorts_;       // the ports seen in this round
};
