#pragma once

#include <map>
#include <string>

#include "sim/wifi_firmware.h"

// The Wi-Fi radio's configuration: keys such as "wlan.ssid" or "ip.dhcp" with their values
// as the radio holds them (numbers in decimal, texts with blanks, addresses dotted).
using TWifiValues = std::map<std::string, std::string>;

// What the radio has after "factory RESET".
TWifiValues WifiFactoryDefaults();

// One "set" command line, parsed. Keywords may be abbreviated as the radio allows ("set u b
// 19200", "set wlan authen 4"); blanks inside a text arrive as the substitute character.
struct TWifiSet {
    std::string error;  // "ERR: Bad Args" or "ERR: ?-Cmd"; empty when the line is good
    std::string key;    // "wlan.ssid"; "uart.tx" switches the transmitter (not stored)
    std::string value;
};
TWifiSet ParseWifiSet(const std::string& line, const TWifiValues& current,
                      const TWifiFirmware& firmware);

int WifiInt(const TWifiValues& values, const std::string& key, int fallback = 0);
std::string WifiText(const TWifiValues& values, const std::string& key);
