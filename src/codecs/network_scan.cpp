/*
 * Finds Wi-Fi access points and turns the radio's reply into rows. BuildScanScript makes the
 * commands, PrepareScanLines cuts the kept reply into lines, ParseScanLines reads each line in its
 * firmware version's layout, and FilterNetworks drops repeats and orders the rows. Every step
 * branches on the firmware version number, so all of them need the same one. The security helpers
 * then map a chosen row's code or text to an authentication type.
 */
#include "codecs/network_scan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/text_utils.h"
#include "codecs/script_builder.h"
#include "model/hex_fields.h"

namespace {

constexpr int kOldScanTimeoutMs = 5000;
constexpr int kScanTimeoutMs = 3100;
constexpr int kLeaveTimeoutMs = 1000;
constexpr size_t kMacLength = 17;
// From this version number on the scan's rows are comma-separated.
constexpr int kCommaRows = 10;
// Fields of a comma-separated row up to the SSID, which may itself hold commas.
constexpr size_t kSsidField = 8;

struct TScanSecurity {
    int code;
    const char* name;
    TAuthenType type;
};

constexpr TScanSecurity kScanSecurities[] = {
    {-1, "Unknown", atOpen},
    {0, "Open", atOpen},
    {1, "WEP", atWEP},
    {2, "WPA-PSK", atWPAPSK},
    {3, "WPA/WPA2-PSK", atWPA2PSK},
    {4, "WPA2-PSK", atWPA2PSK},
    {6, "WPA-Enterprise", atWPA2Enterprise},
    {8, "WPA2-Enterprise", atWPA2Enterprise},
};

// Codes not in the table, such as 5 or 7, fall back to the first entry, Unknown, which reads as
// atOpen.
const TScanSecurity& ScanSecurity(int code) {
    for (const TScanSecurity& s : kScanSecurities) {
        if (s.code == code) {
            return s;
        }
    }
    return kScanSecurities[0];
}

int NumberOr(const std::string& text, int fallback) {
    return static_cast<int>(DecimalOr(Trim(text), fallback));
}

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// "00:1A:2B:3C:4D:5E": a row whose address is cut off or garbled names no access point.
bool IsMacAddress(const std::string& mac) {
    if (mac.size() != kMacLength) {
        return false;
    }
    // Positions 2, 5, 8, 11 and 14 must be colons, and the rest hex digits of either case.
    for (size_t i = 0; i < mac.size(); ++i) {
        const bool separator = i % 3 == 2;
        if (separator ? mac[i] != ':' : !IsHexDigit(mac[i])) {
            return false;
        }
    }
    return true;
}

bool IsNumber(const std::string& text) {
    constexpr int64_t kNone = INT64_MIN;
    return DecimalOr(Trim(text), kNone) != kNone;
}

// Characters from position to the end, 1-based.
std::string CharsFrom(const std::string& line, int position) {
    return CharsAt(line, position, static_cast<int>(line.size()));
}

// The old layouts: SSID in parentheses from a fixed column, no security column.
bool ParseParenthesisRow(const std::string& line, int ssidAt, int macAt, int rssiAt, int rssiLen,
                         TNetworkView& row) {
    // The row counts as read only when its RSSI text is a number. The layout has no security
    // column, hence "na".
    row.SSID = Trim(StripParentheses(CharsFrom(line, ssidAt)));
    row.MAC = CharsAt(line, macAt, static_cast<int>(kMacLength));
    row.Channel = NumberOr(CharsAt(line, 2, 2), 0);
    row.Security = "na";
    const std::string rssi = Trim(CharsAt(line, rssiAt, rssiLen));
    row.RSSI = NumberOr(rssi, 0);
    return IsNumber(rssi);
}

bool ParseSecurityTextRow(const std::string& line, TNetworkView& row) {
    const size_t open = line.find('(');
    // Without a parenthesis the SSID reads "na". The security is the text between "dBm " and the
    // parenthesis; when either is missing, or the parenthesis comes first, it takes the SSID's
    // text.
    row.SSID = open == std::string::npos ? "na" : Trim(StripParentheses(line.substr(open)));
    row.MAC = CharsAt(line, 5, static_cast<int>(kMacLength));
    row.Channel = NumberOr(CharsAt(line, 2, 2), 0);
    const size_t dbm = line.find("dBm ");
    if (dbm == std::string::npos || open == std::string::npos || open < dbm) {
        row.Security = row.SSID;
    } else {
        row.Security = Trim(line.substr(dbm + 4, open - dbm - 4));
    }
    const std::string rssi = Trim(CharsAt(line, 24, 5));
    row.RSSI = NumberOr(rssi, 0);
    return IsNumber(rssi);
}

bool ParseFixedColumnRow(const std::string& line, TNetworkView& row) {
    // Version 9 fixes every column: SSID 3-24, channel 25-26, RSSI 27-31, security 32-39, MAC
    // 40-56 and the info text 58-67.
    row.SSID = Trim(CharsAt(line, 3, 22));
    row.Channel = NumberOr(CharsAt(line, 25, 2), 0);
    const std::string rssi = Trim(CharsAt(line, 27, 5));
    row.RSSI = NumberOr(rssi, 0);
    row.Security = Trim(CharsAt(line, 32, 8));
    row.MAC = Trim(CharsAt(line, 40, static_cast<int>(kMacLength)));
    row.Info = Trim(CharsAt(line, 58, 10));
    return IsNumber(rssi);
}

bool ParseCommaRow(const std::string& line, TNetworkView& row) {
    const std::vector<std::string> fields = SplitText(line, ',');
    // At least nine fields are needed. Counted from 0, field 1 is the channel, 2 the RSSI, 3 the
    // security code and 7 the MAC.
    if (fields.size() <= kSsidField) {
        return false;
    }
    // An SSID may hold commas: everything after the eighth comma is the name.
    size_t ssidStart = 0;
    // At least eight commas exist here, so find never misses, and each pass steps past one. For
    // example, "1,6,-48,4,a,b,c,00:1A:2B:3C:4D:5E,My,Net" gives the SSID "My,Net".
    for (size_t k = 0; k < kSsidField; ++k) {
        ssidStart = line.find(',', ssidStart) + 1;
    }
    row.SSID = line.substr(ssidStart);
    row.Channel = NumberOr(fields[1], 0);
    row.MAC = fields[7];
    // A non-numeric code stays -1 and so reads as Unknown.
    row.SecurityCode = NumberOr(fields[3], -1);
    row.Security = ScanSecurityName(row.SecurityCode);
    row.RSSI = NumberOr(fields[2], 0);
    return IsNumber(fields[2]);
}

bool ParseRow(int v, const std::string& line, TNetworkView& row) {
    bool numbersRead = false;
    if (v == 3) {
        numbersRead = ParseParenthesisRow(line, 33, 5, 24, 4, row);
    } else if (v >= 4 && v <= 8) {
        numbersRead = ParseSecurityTextRow(line, row);
    } else if (v == 9) {
        numbersRead = ParseFixedColumnRow(line, row);
    } else if (v >= kCommaRows && v <= 16) {
        numbersRead = ParseCommaRow(line, row);
    } else {
        // Any other version, below 3 or above 16, takes the version 3 layout shifted four columns
        // right.
        numbersRead = ParseParenthesisRow(line, 37, 9, 28, 4, row);
    }
    row.MAC = UpperCase(row.MAC);
    // A row needs a numeric RSSI, a channel above 0 and a well-formed MAC after upper-casing; any
    // other line gives no row.
    return numbersRead && row.Channel > 0 && IsMacAddress(row.MAC);
}

// Compares MAC, then SSID, both regardless of case, then RSSI, then channel.
bool LessForFilter(const TNetworkView& a, const TNetworkView& b) {
    const std::string macA = UpperCase(a.MAC);
    const std::string macB = UpperCase(b.MAC);
    if (macA != macB) {
        return macA < macB;
    }
    const std::string ssidA = UpperCase(a.SSID);
    const std::string ssidB = UpperCase(b.SSID);
    if (ssidA != ssidB) {
        return ssidA < ssidB;
    }
    if (a.RSSI != b.RSSI) {
        return a.RSSI < b.RSSI;
    }
    return a.Channel < b.Channel;
}

}  // namespace

const std::vector<std::string>& ScanColumnTitles() {
    static const std::vector<std::string> titles = {"SSID", "MAC", "CHANNEL", "SECURITY",
                                                    "RSSI (dBm)"};
    return titles;
}

TCmdScript BuildScanScript(int firmwareVersion) {
    TCmdScript script;
    TScriptBuilder add(script);
    // Below version 9 the radio restarts into command mode, and the scan's lines are kept as
    // separate replies within a 5000 ms time-out.
    if (firmwareVersion < 9) {
        add.Directive("!REBOOT");
        add.Directive("!DELAY 500");
        add.Directive("2MODEMCMD");
        add.Radio("scan", true, kOldScanTimeoutMs);
    } else {
        // The two commands before the scan pass false, so the scan's reply is the one
        // PrepareScanLines reads.
        add.Radio("set wlan join 0", false, kLeaveTimeoutMs);
        add.Radio("leave", false, kLeaveTimeoutMs);
        add.Directive("!DELAY 3000");
        // The results follow the prompt: the reply is everything until the time-out.
        add.RadioUntilTimeout("scan", true, kScanTimeoutMs);
    }
    return script;
}

std::optional<std::vector<std::string>> PrepareScanLines(const TReplyList& replies,
                                                         int firmwareVersion) {
    // No kept reply gives nothing, which differs from an empty list of lines.
    if (replies.empty()) {
        return std::nullopt;
    }
    if (firmwareVersion < 9) {
        return replies;
    }
    // Only the last reply is split, because from version 9 the scan keeps a single text holding
    // all its lines.
    std::vector<std::string> lines = SplitCrLfLines(replies.back());
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return StartsWith(l, "SCAN"); });
    // Without any SCAN line, find_if returns the end and every line is erased, giving an empty
    // list rather than nothing.
    lines.erase(lines.begin(), first);
    return lines;
}

int ParseScanLines(int firmwareVersion, const std::vector<std::string>& lines,
                   TNetworkList& networks) {
    const int v = firmwareVersion;
    int added = 0;
    int expected = 1;
    // Below version 10 the first line is skipped. The loop stops at the first empty line.
    for (size_t i = v < kCommaRows ? 1 : 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            break;
        }
        if (StartsWith(line, "SCAN:Found ") && line.size() > 11) {
            // The count in columns 12-15 of "SCAN:Found N" ends the parse when it is 0 or
            // unreadable; otherwise that line is skipped.
            if (NumberOr(CharsAt(line, 12, 4), 0) == 0) {
                break;
            }
            continue;
        }
        if (StartsWith(line, "SCAN,") || StartsWith(line, "<") || StartsWith(line, "Num")) {
            continue;
        }
        if (v >= 9) {
            // From version 9 on, a row must carry the next number, 1, 2, 3 and so on, in its first
            // two columns. A line with another number is skipped without advancing, and the count
            // advances even when ParseRow then rejects the row.
            if (NumberOr(CharsAt(line, 1, 2), -1) != expected) {
                continue;
            }
            ++expected;
        }
        TNetworkView row;
        if (ParseRow(v, line, row)) {
            networks.push_back(row);
            ++added;
        }
    }
    return added;
}

TNetworkList FilterNetworks(const TNetworkList& all) {
    TNetworkList rows;
    for (const TNetworkView& row : all) {
        // The first pass drops a row that repeats the one before it in SSID, channel and MAC
        // exactly, in reported order.
        const bool repeat = !rows.empty() && rows.back().SSID == row.SSID &&
                            rows.back().Channel == row.Channel && rows.back().MAC == row.MAC;
        if (!repeat) {
            rows.push_back(row);
        }
    }
    if (rows.size() > 1) {
        // Swapping the arguments sorts in descending order, so for each MAC and SSID the highest
        // RSSI comes first. The stable sort keeps the input order of full ties.
        std::stable_sort(
            rows.begin(), rows.end(),
            [](const TNetworkView& a, const TNetworkView& b) { return LessForFilter(b, a); });
    }
    TNetworkList filtered;
    for (const TNetworkView& row : rows) {
        // The second pass keeps only the first row of each MAC and SSID run, whatever its channel.
        // For example, readings of -70 and -50 dBm leave -50.
        const bool repeat =
            !filtered.empty() && filtered.back().SSID == row.SSID && filtered.back().MAC == row.MAC;
        if (!repeat) {
            filtered.push_back(row);
        }
    }
    return filtered;
}

std::string ScanSecurityName(int code) {
    return ScanSecurity(code).name;
}

TAuthenType ScanSecurityType(int code) {
    return ScanSecurity(code).type;
}

TAuthenType SecurityTypeFromText(const std::string& text, int firmwareVersion) {
    const std::string wanted = UpperCase(text);
    // The first type whose display name matches wins.
    for (int type = 0; type < kAuthenTypeCount; ++type) {
        if (UpperCase(SecurityModule(type, firmwareVersion).DisplayName) == wanted) {
            return static_cast<TAuthenType>(type);
        }
    }
    return atOpen;
}

TAuthenType NetworkSecurityType(const TNetworkView& network, int firmwareVersion) {
    // Version 9 rows carry text rather than codes, so they take the text path.
    return firmwareVersion >= kCommaRows ? ScanSecurityType(network.SecurityCode)
                                         : SecurityTypeFromText(network.Security, firmwareVersion);
}
