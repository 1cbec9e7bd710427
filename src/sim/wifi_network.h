#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/wifi_firmware.h"
#include "sim/wifi_settings.h"

// The radio's link to the access points of the scenario: a join (association,
// authentication, then DHCP or the static address) runs on the clock from the moment it
// starts, so every query at a later time sees how far it got.
class TWifiNetwork {
  public:
    struct TStatus {
        bool associated = false;
        bool authenticated = false;
        bool hasAddress = false;
        bool dhcpFailed = false;
        int channel = 0;
        int rssi = 0;
        std::string ssid;
        std::string ip = "0.0.0.0";
        std::string mask = "0.0.0.0";
        std::string gateway = "0.0.0.0";
        std::string dns = "0.0.0.0";
        int64_t connectMs = 0;  // how long the join took
    };

    explicit TWifiNetwork(const TScenario& scenario) : scenario_(scenario) {}

    // Starts joining with the configuration; faults decide whether association or DHCP
    // will fail.
    void Join(const TWifiValues& config, const TWifiFirmware& firmware, int64_t atMs,
              bool neverAssociates, bool dhcpFails);
    void Leave() { joining_ = false; }
    bool Joining() const { return joining_; }
    TStatus Status(int64_t nowMs) const;
    // The address of a name or dotted address as the radio's resolver sees it ("" when not).
    std::string Resolve(const std::string& name) const;
    // Whether a ping to the address is answered (needs an address of our own).
    bool Reachable(const std::string& address, int64_t nowMs) const;
    const std::vector<TSimAccessPoint>& AccessPoints() const { return scenario_.networks; }

  private:
    const TScenario& scenario_;
    bool joining_ = false;
    int64_t startMs_ = 0;
    int apIndex_ = -1;
    bool authOk_ = false;
    bool dhcp_ = true;
    bool dhcpFails_ = false;
    std::string staticIp_, staticMask_, staticGateway_, staticDns_;
};
