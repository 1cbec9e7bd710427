/*
 * Turns the radio's name=value status replies and the "%%A0" battery payload into the texts of the
 * Status page. DecodeWifiStatus reads fields by name through ReplyValue and fills the caller's
 * TWifiStatusInfo in place. It returns which optional lines (DNS, resolved address, DHCP lease)
 * the firmware version makes visible, and it uses DecodeBattery for the battery fields and
 * LeaseEnd for a cached lease. DecodeDigiStatus fills only the battery fields. A field that a path
 * does not assign keeps the text it held before the call.
 */
#include "codecs/status_decoders.h"

#include <cstdio>

#include "core/text_utils.h"

namespace {

constexpr const char* kNoAddress = "0.0.0.0";
constexpr const char* kNotAvailable = "na";

std::string UpTo(const std::string& text, char c) {
    return text.substr(0, text.find(c));
}

// The value of the n-th line (from 0) carrying the name; "" when there are fewer.
std::string NthReplyValue(const TReplyList& replies, const std::string& name, int n) {
    for (const std::string& line : replies) {
        // A line must hold the exact name followed by "=", so "DHCPX=1" never matches "DHCP". n is
        // counted down only for matching lines because of short-circuiting, so n = 1 returns the
        // second "DHCP=" line.
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
            line[name.size()] == '=' && n-- == 0) {
            return line.substr(name.size() + 1);
        }
    }
    return "";
}

// The lease end of a cached DHCP address from "DHCP=OK,renew=<seconds>".
std::string LeaseEnd(const std::string& value, const QDateTime& now) {
    const std::string marker = ",renew=";
    const size_t at = value.find(marker);
    if (at == std::string::npos) {
        return "";
    }
    // value is what follows "DHCP=", such as "OK,renew=3600", which gives now plus 3600 seconds.
    // The -1 fallback and any negative count both give no lease text.
    const int64_t seconds = DecimalOr(Trim(value.substr(at + marker.size())), -1);
    if (seconds < 0) {
        return "";
    }
    return now.addSecs(seconds).toString("MM/dd/yyyy hh:mm:ss").toStdString();
}

std::string ConnectionText(bool authOk, bool assocOk) {
    if (authOk && assocOk) {
        return "Assoc/Authen - Connected";
    }
    if (authOk) {
        return "Authenticated - not Connected";
    }
    if (assocOk) {
        return "Associated - not Connected";
    }
    // Neither part succeeded: the shared failure text, which IsFailedStatusText recognises.
    return kStatusFailed;
}

}  // namespace

bool IsFailedStatusText(const std::string& text) {
    return text == kStatusFailed;
}

TBatteryEstimate DecodeBattery(const std::string& a0Payload, const QDateTime& now) {
    // Three hexadecimal fields read by HexField at positions 1, 7 and 13, with widths 6, 6 and 4.
    // Each defaults to -1, and a capacity of zero is refused as well, so the division below never
    // divides by zero.
    const int64_t sent = HexField(a0Payload, 1, 6, -1);
    const int64_t capacity = HexField(a0Payload, 7, 6, -1);
    const int64_t period = HexField(a0Payload, 13, 4, -1);
    if (sent < 0 || capacity <= 0 || period < 0) {
        return {kNotAvailable, kNotAvailable};
    }
    // Example: 200 reports sent of a 1600-report capacity gives 100 - 12.5 = 87.5, shown as
    // "87.500%". More reports sent than the capacity would go negative, so the life is clamped to
    // 0, which shows as "Expired".
    double life = 100.0 - static_cast<double>(sent) / static_cast<double>(capacity) * 100.0;
    if (life < 0) {
        life = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%3.3f%%", life);
    TBatteryEstimate estimate;
    estimate.Life = text;
    if (life > 0) {
        // The reports left times the period in seconds: 1400 reports at a 60-second period puts
        // the date 84000 seconds from now.
        estimate.Expires =
            now.addSecs((capacity - sent) * period).toString("MM/dd/yyyy").toStdString();
    } else {
        estimate.Expires = "Expired";
    }
    return estimate;
}

TWifiStatusLines DecodeWifiStatus(const TReplyList& replies, int firmwareVersion,
                                  bool forceSensorCfg, const QDateTime& now,
                                  TWifiStatusInfo& status) {
    const int v = firmwareVersion;
    auto value = [&](const char* name) { return ReplyValue(replies, name); };
    TWifiStatusLines lines;
    const std::string dhcp = value("DHCP");
    // A reply of "OPEN" is shown as "OFF". The lease is cleared on every call, so a lease from an
    // earlier status does not linger.
    status.DHCP = dhcp == "OPEN" ? "OFF" : dhcp;
    status.DHCPLease.clear();
    // Only a DHCP reply other than "FAIL" clears this; a missing DHCP line reads as "" and counts
    // as not FAIL.
    bool failed = true;
    if (dhcp != "FAIL") {
        status.IP = UpTo(value("IP"), ':');
        status.Mask = value("NM");
        if (status.IP != kNoAddress) {
            status.GW = value("GW");
            // Firmware gates the extra lines. Version 7 and later show DNS. Versions 7 and 8
            // resolve through ADDR when Name1 is set. Version 9 and later resolve through HOST,
            // unless Backup is "backup2", and show a lease for a cached DHCP address.
            if (v >= 7) {
                lines.DNS = true;
                const std::string dns = value("DNS");
                status.DNS = dns == kNoAddress ? "" : dns;
            }
            if ((v == 7 || v == 8) && !value("Name1").empty()) {
                const std::string address = value("ADDR");
                lines.Resolved = true;
                status.ResolvedIP =
                    address.empty() || address == kNoAddress ? "not resolved" : address;
            }
            if (v >= 9) {
                if (!value("Name").empty() && value("Backup") != "backup2") {
                    const std::string host = UpTo(value("HOST"), ':');
                    lines.Resolved = true;
                    status.ResolvedIP = host == kNoAddress ? kStatusFailed : host;
                }
                if (dhcp == "CACHE") {
                    // The first "DHCP=" line is the mode itself, so the renew time sits on the
                    // second.
                    status.DHCPLease = LeaseEnd(NthReplyValue(replies, "DHCP", 1), now);
                    lines.DHCPLease = !status.DHCPLease.empty();
                }
            }
        } else {
            status.IP = kStatusFailed;
            status.GW = kNoAddress;
            status.DNS.clear();
            status.ResolvedIP.clear();
        }
        failed = false;
    }
    const bool authOk = value("Auth") != "FAIL";
    const bool assocOk = value("Assoc") != "FAIL";
    status.Connection = ConnectionText(authOk, assocOk);
    // A failed authentication or association wipes the addresses only while DHCP is in use. With
    // the mapped "OFF", the configured addresses stay shown.
    if (!(authOk && assocOk) && status.DHCP != "OFF") {
        failed = true;
    }
    status.RSSI = StripParentheses(value("RSSI"));
    const std::string channel = value("Chan");
    // No channel is shown when authentication failed or the radio reports channel 0.
    status.Channel = authOk && channel != "0" ? channel : "none";
    if (failed) {
        status.DHCP = kStatusFailed;
        status.IP = kNoAddress;
        status.Mask = kNoAddress;
        status.GW = kNoAddress;
        status.DNS.clear();
        status.ResolvedIP.clear();
    }
    // Below firmware 3, and unless forced, the battery texts keep their previous values.
    if (v >= 3 || forceSensorCfg) {
        const TBatteryEstimate battery = DecodeBattery(value("%%A0"), now);
        status.EstBattLife = battery.Life;
        status.EstBattExpired = battery.Expires;
    }
    status.ConnectTime.clear();
    return lines;
}

void DecodeDigiStatus(const TReplyList& replies, const QDateTime& now, TDigiStatusInfo& status) {
    const TBatteryEstimate battery = DecodeBattery(ReplyValue(replies, "%%A0"), now);
    status.EstBattLife = battery.Life;
    status.EstBattExpired = battery.Expires;
}
