/*
 * Simulates the radio's association with the scenario's access points as a timeline. Join picks
 * the strongest matching access point and decides, at that moment, whether authentication will
 * pass and how the address will come. Status then compares the query time with the join's start
 * plus the scenario's association and DHCP delays. Resolve and Reachable answer names and pings
 * from that status. The class keeps a reference to the scenario, so the scenario must outlive it.
 */
#include "sim/wifi_network.h"

#include "core/text_utils.h"

namespace {

// Whether a radio of this security category and secret gets through the access point.
bool Authenticates(const TSimAccessPoint& ap, const std::string& category,
                   const TWifiValues& config) {
    // The access point's security is compared case-insensitively, while the category comes from
    // TWifiFirmware::AuthCategory.
    const std::string security = UpperCase(ap.security);
    if (security == "OPEN") {
        return category == "OPEN";
    }
    if (security == "WEP") {
        // WEP keys are hex digits, so they match regardless of letter case.
        return category == "WEP" && UpperCase(WifiText(config, "wlan.key")) == UpperCase(ap.secret);
    }
    if (security == "WPA2-ENT") {
        // Enterprise access points need a user name that is neither empty nor the all-underscore
        // placeholder, and a password equal to the secret.
        return category == "WPA2" && !WifiText(config, "wlan.user").empty() &&
               WifiText(config, "wlan.user") != "________" &&
               WifiText(config, "wlan.password") == ap.secret;
    }
    const bool wpaFamily = category == "WPA" || category == "WPA2" || category == "MIXED";
    // A "MIXED" access point accepts any WPA-family radio. A "WPA" or "WPA2" access point accepts
    // the same category or a "MIXED" radio, so a "WPA" radio fails on a "WPA2" access point.
    const bool matches =
        security == "MIXED" ? wpaFamily : (category == security || category == "MIXED");
    return matches && WifiText(config, "wlan.phrase") == ap.secret;
}

}  // namespace

void TWifiNetwork::Join(const TWifiValues& config, const TWifiFirmware& firmware, int64_t atMs,
                        bool neverAssociates, bool dhcpFails) {
    // joining_ is set even when no access point will be found, so Status reports an unassociated
    // radio rather than an idle one.
    joining_ = true;
    startMs_ = atMs;
    apIndex_ = -1;
    const std::string ssid = WifiText(config, "wlan.ssid");
    const int channel = WifiInt(config, "wlan.channel");
    // The default mask sets bits 0 to 12. Channel c tests bit c-1, so channels 1 to 13 are
    // allowed.
    const int mask = WifiInt(config, "wlan.mask", 0x1FFF);
    // With the NoAssociation fault the search is skipped and apIndex_ stays -1.
    for (size_t i = 0; i < scenario_.networks.size() && !neverAssociates; ++i) {
        const TSimAccessPoint& ap = scenario_.networks[i];
        // A fixed channel overrides the mask. Channel 0 means any channel whose bit is set, for
        // example channel 6 needs 0x20.
        const bool channelAllowed =
            channel != 0 ? ap.channel == channel : (mask & (1 << (ap.channel - 1))) != 0;
        if (ap.ssid != ssid || !channelAllowed) {
            continue;
        }
        // The strongest signal wins, and on equal RSSI the access point listed first is kept.
        if (apIndex_ < 0 || ap.rssi > scenario_.networks[apIndex_].rssi) {
            apIndex_ = static_cast<int>(i);
        }
    }
    // Authentication is fixed at join time, so later "set" commands take effect only on the next
    // Join.
    authOk_ =
        apIndex_ >= 0 && Authenticates(scenario_.networks[apIndex_],
                                       firmware.AuthCategory(WifiInt(config, "wlan.auth")), config);
    // A missing ip.dhcp counts as DHCP, and any nonzero value turns it on.
    dhcp_ = WifiInt(config, "ip.dhcp", 1) != 0;
    dhcpFails_ = dhcpFails;
    staticIp_ = WifiText(config, "ip.address");
    staticMask_ = WifiText(config, "ip.netmask");
    staticGateway_ = WifiText(config, "ip.gateway");
    staticDns_ = WifiText(config, "dns.address");
}

TWifiNetwork::TStatus TWifiNetwork::Status(int64_t nowMs) const {
    TStatus status;
    if (!joining_ || apIndex_ < 0 || nowMs < startMs_ + scenario_.associateMs) {
        return status;
    }
    const TSimAccessPoint& ap = scenario_.networks[apIndex_];
    status.associated = true;
    status.authenticated = authOk_;
    status.channel = ap.channel;
    status.rssi = ap.rssi;
    status.ssid = ap.ssid;
    if (!authOk_) {
        return status;
    }
    // A static address is available as soon as association ends, so connectMs counts only the
    // association delay.
    if (!dhcp_) {
        status.hasAddress = true;
        status.ip = staticIp_;
        status.mask = staticMask_;
        status.gateway = staticGateway_;
        status.dns = staticDns_;
        status.connectMs = scenario_.associateMs;
        return status;
    }
    // With the DhcpFails fault no address ever comes. dhcpFailed turns true only once the DHCP
    // delay has run out.
    if (dhcpFails_) {
        status.dhcpFailed = nowMs >= startMs_ + scenario_.associateMs + scenario_.dhcpMs;
        return status;
    }
    // Example: start 1000, associateMs 500 and dhcpMs 1500 give a lease from 3000 on, with
    // connectMs 2000.
    if (nowMs >= startMs_ + scenario_.associateMs + scenario_.dhcpMs) {
        status.hasAddress = true;
        status.ip = scenario_.leaseIp;
        status.mask = scenario_.leaseMask;
        status.gateway = scenario_.leaseGateway;
        status.dns = scenario_.leaseDns;
        status.connectMs = scenario_.associateMs + scenario_.dhcpMs;
    }
    return status;
}

std::string TWifiNetwork::Resolve(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    // Text made only of digits and dots is returned as is. Any other name resolves to the
    // scenario's single host address.
    const bool dotted = name.find_first_not_of("0123456789.") == std::string::npos;
    return dotted ? name : scenario_.hostAddress;
}

bool TWifiNetwork::Reachable(const std::string& address, int64_t nowMs) const {
    const TStatus status = Status(nowMs);
    if (!status.hasAddress || address.empty() || address == "0.0.0.0") {
        return false;
    }
    // Only the gateway, DNS server, scenario host and the radio's own address answer.
    return address == status.gateway || address == status.dns || address == scenario_.hostAddress ||
           address == status.ip;
}
