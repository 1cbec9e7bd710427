// The texts the Wi-Fi radio prints for "get", "show", "scan", "ls" and "ver": name=value
// lines ended by CR LF in the layout of each firmware generation.
#include <cstdio>

#include "core/text_utils.h"
#include "sim/wifi_radio.h"

namespace {

// Forms one "name=value" line ended by CR LF.
std::string Line(const std::string& name, const std::string& value) {
    return name + "=" + value + "\r\n";
}

std::string HexValue(int value) {
    char text[16];
    // Prints lowercase hex without padding, so 255 gives "0xff". A negative value is printed
    // through its unsigned form.
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

std::string RateText(int code) {
    static const char* const kMbps[] = {"1", "2", "5.5", "11", "",   "",   "",   "",
                                        "6", "9", "12",  "18", "24", "36", "48", "54"};
    // Codes 4 to 7 and codes outside 0 to 15 have no rate text and print "?". For example, 3 gives
    // "3, 11 Mb" and 5 gives "5, ? Mb".
    const std::string mbps = code >= 0 && code < 16 ? kMbps[code] : "";
    return std::to_string(code) + ", " + (mbps.empty() ? "?" : mbps) + " Mb";
}

const char* DhcpName(int mode) {
    static const char* const kNames[] = {"OFF", "ON", "AUTOIP", "CACHE", "SERVER"};
    // A mode outside 0 to 4 is printed as "ON".
    return mode >= 0 && mode <= 4 ? kNames[mode] : "ON";
}

std::string Padded(std::string text, size_t width) {
    // Pads with blanks or cuts the text to exactly width characters, which keeps the scan columns
    // aligned.
    text.resize(width, ' ');
    return text;
}

// The scan's security column: display texts for the older layouts, codes for the newest.
std::string ScanSecurityText(const std::string& security, int versionNumber) {
    // Version 9 uses its own names. For any version, a security the code does not list, such as
    // "WPA2" or "MIXED", falls to the last WPA2 text.
    const std::string s = UpperCase(security);
    if (versionNumber == 9) {
        if (s == "OPEN")
            return "Open";
        if (s == "WEP")
            return "WEP";
        if (s == "WPA" || s == "WPA-ENT")
            return "WPAv1";
        if (s == "WPA2-ENT")
            return "WPA2Ent";
        return "WPA2PSK";
    }
    if (s == "OPEN")
        return "Open";
    if (s == "WEP")
        return "WEP";
    if (s == "WPA" || s == "WPA-ENT")
        return "WPA";
    if (s == "WPA2-ENT")
        return "WPA2ENT";
    return "WPA2";
}

int ScanSecurityCode(const std::string& security) {
    const std::string s = UpperCase(security);
    if (s == "OPEN")
        return 0;
    if (s == "WEP")
        return 1;
    if (s == "WPA")
        return 2;
    if (s == "MIXED")
        return 3;
    if (s == "WPA-ENT")
        return 6;
    if (s == "WPA2-ENT")
        return 8;
    // Any unlisted security, including "WPA2", gives code 4.
    return 4;
}

}  // namespace

std::string TWifiRadio::VersionLine() const {
    // The family follows the same scenario flag that chooses the image file names.
    const char* family = scenario_.ccxImages ? "wifly-EZX" : "wifly-GSX";
    return std::string(family) + " Ver " + firmware_.Text() + " Build r1057, Jan 06 2014 on " +
           scenario_.module;
}

std::string TWifiRadio::GetIp(int64_t atMs) const {
    const int v = firmware_.Number();
    const TWifiNetwork::TStatus s = network_.Status(atMs);
    const bool dhcp = WifiInt(working_, "ip.dhcp", 1) != 0;
    const std::string ip = dhcp ? s.ip : WifiText(working_, "ip.address");
    const std::string mask = dhcp ? s.mask : WifiText(working_, "ip.netmask");
    const std::string gateway = dhcp ? s.gateway : WifiText(working_, "ip.gateway");
    // IF reads UP only once the link has an address.
    std::string text = Line("IF", s.hasAddress ? "UP" : "DOWN") +
                       Line("DHCP", DhcpName(WifiInt(working_, "ip.dhcp", 1))) +
                       Line("IP", ip + ":" + WifiText(working_, "ip.localport")) +
                       Line("NM", mask) + Line("GW", gateway);
    // Generations below 9 end after PROTO and BACKUP, and only 7 and 8 add the DNS and name lines.
    if (v < 9) {
        if (v >= 7) {
            // The lease's DNS is shown only under DHCP with an address, otherwise the configured
            // one.
            text += Line("DNS", dhcp && s.hasAddress ? s.dns : WifiText(working_, "dns.address"));
            text += Line("Name1", WifiText(working_, "ip.name1"));
            text += Line("Name2", WifiText(working_, "ip.name2"));
        }
        // The line the connection wait looks for ends every generation's listing.
        return text + Line("PROTO", "UDP,") + Line("BACKUP", "0.0.0.0");
    }
    std::string host = WifiText(working_, "ip.host");
    // Without a host address, the configured name is resolved once connected, which gives the
    // scenario host or a dotted address.
    if ((host.empty() || host == "0.0.0.0") && s.hasAddress) {
        host = network_.Resolve(WifiText(working_, "dns.name"));
    }
    if (host.empty()) {
        host = "0.0.0.0";
    }
    return text + Line("HOST", host + ":" + WifiText(working_, "ip.remote")) +
           Line("PROTO", "UDP,") + Line("MTU", "1524") +
           Line("FLAGS", HexValue(WifiInt(working_, "ip.flags"))) + Line("TCPMODE", "0x0") +
           Line("BACKUP", "0.0.0.0");
}

std::string TWifiRadio::GetWlan() const {
    const int v = firmware_.Number();
    std::string key;
    const std::string digits = WifiText(working_, "wlan.key");
    // The key is read in pairs of hex digits, and an odd last digit is dropped. A leading zero
    // becomes a blank: "0A1b" prints " a 1b ".
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        // The radio prints each key byte as "%2x ".
        const std::string pair = digits.substr(i, 2);
        key +=
            (pair[0] == '0' ? std::string(" ") + LowerCase(pair.substr(1)) : LowerCase(pair)) + " ";
    }
    std::string text = Line("SSID", WifiText(working_, "wlan.ssid")) +
                       Line("Chan", WifiText(working_, "wlan.channel")) +
                       Line("ExtAnt", WifiText(working_, "wlan.ext_antenna")) +
                       Line("Join", WifiText(working_, "wlan.join")) +
                       Line("Auth", firmware_.AuthName(WifiInt(working_, "wlan.auth")));
    // The mask line appears only from generation 6 on.
    if (v > 5) {
        text += Line("Mask", HexValue(WifiInt(working_, "wlan.mask")));
    }
    // Below 9 the rate is shown as raw hex, from 9 on with its rate text.
    text += Line("Rate", v < 9 ? HexValue(WifiInt(working_, "wlan.rate"))
                               : RateText(WifiInt(working_, "wlan.rate")));
    text += Line("Linkmon", WifiText(working_, "wlan.linkmon"));
    text += Line("Passphrase", WifiText(working_, "wlan.phrase"));
    // Keynum and Key appear from generation 2 on, and the EAP lines below only from 14.
    if (v > 1) {
        text += Line("Keynum", WifiText(working_, "wlan.num"));
        text += Line("Key", key);
    }
    if (v >= 14) {
        const std::string user = WifiText(working_, "wlan.user");
        text += Line("EAP_User", user);
        text += Line("EAP_Id", WifiText(working_, "wlan.id"));
    }
    return text;
}

std::string TWifiRadio::Get(const std::string& group, int64_t atMs) const {
    const int v = firmware_.Number();
    const auto& w = working_;
    // Execute has already lowercased the group name.
    if (group == "ip") {
        return GetIp(atMs);
    }
    if (group == "wlan") {
        return GetWlan();
    }
    if (group == "mac") {
        return firmware_.MacLine(scenario_.mac);
    }
    if (group == "dns") {
        return Line("DNS", WifiText(w, "dns.address")) + Line("Name", WifiText(w, "dns.name")) +
               Line("Backup", WifiText(w, "dns.backup")) + Line("Lease", "86400");
    }
    if (group == "opt" || group == "option") {
        return Line("JoinTmr", WifiText(w, "opt.jointmr")) +
               Line("Replace", HexValue(WifiInt(w, "opt.replace"))) +
               Line("DeviceId", WifiText(w, "opt.deviceid")) +
               Line("Format", HexValue(WifiInt(w, "opt.format"))) +
               Line("Signal", WifiText(w, "opt.signal")) +
               Line("Average", WifiText(w, "opt.average"));
    }
    if (group == "sys") {
        return Line("SleepTmr", WifiText(w, "sys.sleep")) +
               Line("WakeTmr", WifiText(w, "sys.wake")) +
               Line("Trigger", HexValue(WifiInt(w, "sys.trigger"))) +
               Line("Autoconn", WifiText(w, "sys.autosleep")) +
               Line("IoFunc", HexValue(WifiInt(w, "sys.iofunc"))) +
               Line("IoMask", HexValue(WifiInt(w, "sys.mask"))) +
               Line("PrintLvl", HexValue(WifiInt(w, "sys.printlvl")));
    }
    if (group == "comm") {
        return Line("Comm", "0") + Line("Size", WifiText(w, "comm.size")) +
               Line("Time", WifiText(w, "comm.time")) +
               Line("Match", HexValue(WifiInt(w, "comm.match"))) +
               Line("Idle", WifiText(w, "comm.idle")) + Line("REMOTE", WifiText(w, "comm.remote"));
    }
    if (group == "time") {
        return Line("ENA", WifiText(w, "time.enable")) + Line("ADDR", WifiText(w, "time.address")) +
               Line("port", WifiText(w, "time.port"));
    }
    if (group == "broadcast") {
        return Line("IP", WifiText(w, "broadcast.address")) +
               Line("Port", WifiText(w, "broadcast.port")) +
               Line("Interval", HexValue(WifiInt(w, "broadcast.interval")));
    }
    if (group == "uart") {
        return Line("Baudrate", WifiText(w, "uart.baud")) + Line("Flow", "0x0") +
               Line("Mode", HexValue(WifiInt(w, "uart.mode")));
    }
    // Only generation 1 has the key group. Its pairs are printed as stored, without the
    // zero-to-blank form of GetWlan.
    if (group == "keys" && v == 1) {
        std::string text = Line("ACTIVEKEY", WifiText(w, "wlan.num"));
        for (int n = 1; n <= 4; ++n) {
            const std::string k = WifiText(w, "wlan.key" + std::to_string(n));
            std::string spaced;
            for (size_t i = 0; i + 1 < k.size(); i += 2) {
                spaced += k.substr(i, 2) + " ";
            }
            text += Line("KEY" + std::to_string(n), spaced);
        }
        return text;
    }
    // The empty text makes Execute answer "ERR: Bad Args".
    return {};
}

std::string TWifiRadio::ShowNet(int64_t atMs) const {
    const TWifiNetwork::TStatus s = network_.Status(atMs);
    const bool dhcp = WifiInt(working_, "ip.dhcp", 1) != 0;
    // Unauthenticated gives FAIL. Otherwise an address gives OK, a DHCP setup without one (pending
    // or failed) gives FAIL, and a static setup gives OK.
    const std::string dhcpState = !s.authenticated ? "FAIL"
                                  : s.hasAddress   ? "OK"
                                  : dhcp           ? "FAIL"
                                                   : "OK";
    // Until association, the configured SSID stands in for the access point's.
    return Line("SSID", s.associated ? s.ssid : WifiText(working_, "wlan.ssid")) +
           Line("Chan", std::to_string(s.channel)) + Line("Assoc", s.associated ? "OK" : "FAIL") +
           Line("Rate", RateText(WifiInt(working_, "wlan.rate"))) +
           Line("Auth", s.authenticated ? "OK" : "FAIL") +
           Line("Mode", firmware_.AuthName(WifiInt(working_, "wlan.auth"))) +
           Line("DHCP", dhcpState) + Line("Boot", std::to_string(s.connectMs)) +
           Line("Time", "OK") + Line("Links", s.hasAddress ? "1" : "0");
}

std::string TWifiRadio::ScanResults() const {
    const int v = firmware_.Number();
    const auto& aps = network_.AccessPoints();
    // From 9 on the results follow the prompt, on a line of their own.
    std::string text = v >= 9 ? "\r\n" : "";
    // The count covers every access point of the scenario, whatever its SSID or channel.
    text += "SCAN:Found " + std::to_string(aps.size()) + "\r\n";
    int index = 1;
    for (const auto& ap : aps) {
        char row[160];
        const std::string mac = ap.mac;
        if (v >= 10) {
            // From generation 10 on, rows are comma-separated codes. For example, entry 1 on
            // channel 6 at -45 dBm with code 4 prints "01,06,-45,04,1104,28,00,<mac>,<ssid>".
            std::snprintf(row, sizeof row, "%02d,%02d,%d,%02d,1104,28,00,%s,%s", index, ap.channel,
                          ap.rssi, ScanSecurityCode(ap.security), mac.c_str(), ap.ssid.c_str());
        } else if (v == 9) {
            // Generation 9 uses fixed columns: the SSID padded or cut to 22 characters and the
            // security text to 8.
            std::snprintf(row, sizeof row, "%2d%s%2d%5d%s%s %-10s", index,
                          Padded(ap.ssid, 22).c_str(), ap.channel, ap.rssi,
                          Padded(ScanSecurityText(ap.security, v), 8).c_str(), mac.c_str(),
                          "infra");
        } else if (v >= 4) {
            std::snprintf(row, sizeof row, " %2d %s  %-5ddBm %s (%s)", ap.channel, mac.c_str(),
                          ap.rssi, ScanSecurityText(ap.security, v).c_str(), ap.ssid.c_str());
        } else if (v == 3) {
            // Generations 3 and below print no security column. Version number 0 also falls to the
            // last layout.
            std::snprintf(row, sizeof row, " %2d %s  %4d     (%s)", ap.channel, mac.c_str(),
                          ap.rssi, ap.ssid.c_str());
        } else {
            std::snprintf(row, sizeof row, " %2d     %s  %4d     (%s)", ap.channel, mac.c_str(),
                          ap.rssi, ap.ssid.c_str());
        }
        text += std::string(row) + "\r\n";
        ++index;
    }
    // Only generations from 9 on close the list with "END:".
    if (v >= 9) {
        text += "END:\r\n";
    }
    return text;
}

std::string TWifiRadio::Directory() const {
    // The wide layout, with wider size and flag columns, starts at generation 14.
    const bool wide = firmware_.WideDirectory();
    std::string text = wide ? "FL#   SIZ FLAGS\r\n" : "FL# SIZ FLAGS\r\n";
    for (const auto& f : files_) {
        char row[96];
        if (wide) {
            // Every file shows the same flags value, 3.
            std::snprintf(row, sizeof row, "%3d %4d %4d %s", f.number, f.sectors, 3,
                          f.name.c_str());
        } else {
            std::snprintf(row, sizeof row, "%3d %3d %2d %s", f.number, f.sectors, 3,
                          f.name.c_str());
        }
        text += std::string(row) + "\r\n";
    }
    // The free space is a fixed figure, and Boot shows the image chosen by "boot image".
    return text + "\r\nFree Space = 1012 sectors\r\n\r\nBoot=" + std::to_string(bootImage_) +
           ", Backup=0\r\n";
}
