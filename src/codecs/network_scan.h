#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/cmd_info.h"
#include "codecs/reply_list.h"
#include "model/security.h"

// One access point as the radio's scan reported it.
struct TNetworkView {
    std::string SSID;
    std::string MAC;  // upper case
    int32_t Channel = 0;
    std::string Security;       // display text
    int32_t RSSI = 0;           // dBm
    std::string Info;           // only firmware version number 9 reports it
    int32_t SecurityCode = -1;  // the radio's numeric code; -1 when not numeric
};

using TNetworkList = std::vector<TNetworkView>;

inline constexpr const char* kNoNetworksFound = "No Networks Found!";
inline constexpr const char* kScanParseError = "Error parsing FindNetworks response!";

// The column titles of a scan list.
const std::vector<std::string>& ScanColumnTitles();

// The radio commands of a scan for the Wi-Fi radio's firmware version number.
TCmdScript BuildScanScript(int firmwareVersion);

// The scan's reply lines: the kept lines as they are below version number 9; from 9 on the
// single kept text cut into lines, starting at its first line that begins with "SCAN".
// Nothing when the task kept no reply at all.
std::optional<std::vector<std::string>> PrepareScanLines(const TReplyList& replies,
                                                         int firmwareVersion);

// Appends a row for every well-formed network line; a short, garbled or cut-off line gives
// no row. Returns the number of rows added.
int ParseScanLines(int firmwareVersion, const std::vector<std::string>& lines,
                   TNetworkList& networks);

// Repeats dropped, sorted by MAC, SSID, RSSI and channel (descending), so the strongest
// reading of each access point and network name is left.
TNetworkList FilterNetworks(const TNetworkList& all);

// The radio's numeric security codes (unlisted codes read as "Unknown").
std::string ScanSecurityName(int code);
TAuthenType ScanSecurityType(int code);
// The mode whose display name for the firmware version matches the text (any case);
// atOpen when none does.
TAuthenType SecurityTypeFromText(const std::string& text, int firmwareVersion);
// The security of a chosen row: by code from version number 10 on, else by its text.
TAuthenType NetworkSecurityType(const TNetworkView& network, int firmwareVersion);
