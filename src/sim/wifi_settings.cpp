/*
 * Turns one radio "set" command line into a stored key and a value in the form the radio keeps it,
 * and supplies the factory value table and the lookups that read values back. A static table lists
 * group words, and under each the keywords with the stored key and a kind. ParseWifiSet splits the
 * line, matches the group and then the keyword with the radio's abbreviation rules, and converts
 * the value according to its kind. The current values and the firmware decide which character
 * stands for a blank and whether addresses arrive blank-separated. Every refusal comes back as
 * error text, never as an exception.
 */
#include "sim/wifi_settings.h"

#include <cstdio>
#include <set>
#include <vector>

#include "core/hex_text.h"
#include "core/text_utils.h"

namespace {

// How a value is checked and rewritten: Number is parsed and stored in decimal; Switch is a number
// that must be 0 or 1; Text gets its blanks restored; ClearableText does the same, but a lone "0"
// empties it; Address is trimmed and may be turned dotted; WepKey must be 26 hex digits.
enum class TKind { Number, Text, ClearableText, Address, WepKey, Switch };

// word is what the user types and is matched in lower case; key is the name the value is stored
// under.
struct TKeyword {
    const char* word;
    const char* key;
    TKind kind;
};

struct TGroup {
    const char* word;
    std::vector<TKeyword> keys;
};

// Built once, on the first call. A keyword may store under another group's key: "ip x" writes
// dns.address, and both "sys replace" and "option replace" write opt.replace. Table order matters,
// because Match's four-letter rule returns the first entry that fits.
const std::vector<TGroup>& Groups() {
    static const std::vector<TGroup> groups = {
        {"wlan",
         {{"ssid", "wlan.ssid", TKind::Text},
          {"channel", "wlan.channel", TKind::Number},
          {"auth", "wlan.auth", TKind::Number},
          {"phrase", "wlan.phrase", TKind::Text},
          {"key", "wlan.key", TKind::WepKey},
          {"num", "wlan.num", TKind::Number},
          {"mask", "wlan.mask", TKind::Number},
          {"rate", "wlan.rate", TKind::Number},
          {"join", "wlan.join", TKind::Number},
          {"ext_antenna", "wlan.ext_antenna", TKind::Number},
          {"user", "wlan.user", TKind::ClearableText},
          {"id", "wlan.id", TKind::ClearableText},
          {"password", "wlan.password", TKind::ClearableText},
          {"linkmon", "wlan.linkmon", TKind::Number}}},
        {"ip",
         {{"address", "ip.address", TKind::Address},
          {"dhcp", "ip.dhcp", TKind::Number},
          {"gateway", "ip.gateway", TKind::Address},
          {"netmask", "ip.netmask", TKind::Address},
          {"localport", "ip.localport", TKind::Number},
          {"remote", "ip.remote", TKind::Number},
          {"host", "ip.host", TKind::Address},
          {"protocol", "ip.protocol", TKind::Number},
          {"flags", "ip.flags", TKind::Number},
          {"x", "dns.address", TKind::Address},
          {"1", "ip.name1", TKind::ClearableText},
          {"2", "ip.name2", TKind::ClearableText}}},
        {"dns",
         {{"address", "dns.address", TKind::Address},
          {"name", "dns.name", TKind::ClearableText},
          {"backup", "dns.backup", TKind::ClearableText}}},
        {"sys",
         {{"printlvl", "sys.printlvl", TKind::Number},
          {"trigger", "sys.trigger", TKind::Number},
          {"iofunc", "sys.iofunc", TKind::Number},
          {"autosleep", "sys.autosleep", TKind::Number},
          {"sleep", "sys.sleep", TKind::Number},
          {"wake", "sys.wake", TKind::Number},
          {"join", "sys.join", TKind::Number},
          {"mask", "sys.mask", TKind::Number},
          {"replace", "opt.replace", TKind::Number}}},
        {"comm",
         {{"size", "comm.size", TKind::Number},
          {"time", "comm.time", TKind::Number},
          {"idle", "comm.idle", TKind::Number},
          {"remote", "comm.remote", TKind::ClearableText},
          {"match", "comm.match", TKind::Number}}},
        {"uart",
         {{"baud", "uart.baud", TKind::Number},
          {"mode", "uart.mode", TKind::Number},
          {"tx", "uart.tx", TKind::Switch}}},
        {"time",
         {{"address", "time.address", TKind::Address},
          {"port", "time.port", TKind::Number},
          {"enable", "time.enable", TKind::Number}}},
        {"option",
         {{"replace", "opt.replace", TKind::Number},
          {"deviceid", "opt.deviceid", TKind::ClearableText},
          {"average", "opt.average", TKind::Number},
          {"signal", "opt.signal", TKind::Number},
          {"format", "opt.format", TKind::Number},
          {"jointmr", "opt.jointmr", TKind::Number}}},
        {"broadcast",
         {{"interval", "broadcast.interval", TKind::Number},
          {"address", "broadcast.address", TKind::Address},
          {"port", "broadcast.port", TKind::Number}}},
        {"factory", {{"1", "factory.flag", TKind::Number}}},
    };
    return groups;
}

// A typed word names a keyword when it is the keyword, an unambiguous abbreviation of it,
// or shares its first four letters (the radio reads no further).
template <typename T>
const T* Match(const std::vector<T>& entries, const std::string& typed) {
    const std::string word = LowerCase(typed);
    if (word.empty()) {
        return nullptr;
    }
    // An exact match wins at once, even when the word also begins other entries. Otherwise a
    // prefix counts only when exactly one entry starts with it: in "wlan", "p" begins both
    // "phrase" and "password" and is refused, while "pass" names "password" alone.
    const T* prefixMatch = nullptr;
    int prefixCount = 0;
    for (const T& entry : entries) {
        const std::string name = entry.word;
        if (name == word) {
            return &entry;
        }
        if (StartsWith(name, word)) {
            prefixMatch = &entry;
            ++prefixCount;
        }
    }
    if (prefixCount == 1) {
        return prefixMatch;
    }
    // Example: "authen" is neither equal to nor a prefix of any wlan word, but its first four
    // letters equal those of "auth", so "auth" is returned.
    if (word.size() >= 4) {
        for (const T& entry : entries) {
            const std::string name = entry.word;
            if (name.size() >= 4 && name.compare(0, 4, word, 0, 4) == 0) {
                return &entry;
            }
        }
    }
    return nullptr;
}

// Takes a signed decimal, or hex after "0x" or "0X", and the whole text must be used: "0x1F" gives
// 31, while "12abc" and a bare "0x" are refused. A value that does not fit in long long makes
// stoll throw, and the catch turns that into false.
bool ParseNumber(const std::string& text, long long& value) {
    if (text.empty()) {
        return false;
    }
    try {
        size_t used = 0;
        if (StartsWith(LowerCase(text), "0x")) {
            value = std::stoll(text.substr(2), &used, 16);
            return used + 2 == text.size() && used > 0;
        }
        value = std::stoll(text, &used, 10);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Older firmware takes addresses as four numbers separated by blanks.
std::string DottedAddress(const std::string& text) {
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d%c", &a, &b, &c, &d, &tail) == 4) {
        return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
               std::to_string(d);
    }
    return text;
}

// Firmware below 8 always uses '$'. Later firmware uses the character whose code the radio's
// opt.replace holds, and falls back to '$' when that value is missing or unreadable. Example:
// "my$net" becomes "my net".
std::string WithBlanks(const std::string& text, const TWifiValues& current,
                       const TWifiFirmware& firmware) {
    const char substitute =
        firmware.Number() < 8 ? '$' : static_cast<char>(WifiInt(current, "opt.replace", '$'));
    std::string result = text;
    for (char& c : result) {
        if (c == substitute) {
            c = ' ';
        }
    }
    return result;
}

}  // namespace

// uart.tx has no entry, since the switch is not stored. The 26 zeros of wlan.key have the same
// length that ParseWifiSet demands of a key.
TWifiValues WifiFactoryDefaults() {
    return {
        {"wlan.ssid", "roving1"},
        {"wlan.channel", "0"},
        {"wlan.auth", "0"},
        {"wlan.phrase", "rubygirl"},
        {"wlan.key", std::string(26, '0')},
        {"wlan.num", "1"},
        {"wlan.mask", "8191"},
        {"wlan.rate", "12"},
        {"wlan.join", "1"},
        {"wlan.ext_antenna", "0"},
        {"wlan.user", ""},
        {"wlan.id", ""},
        {"wlan.password", ""},
        {"wlan.linkmon", "0"},
        {"ip.dhcp", "1"},
        {"ip.address", "0.0.0.0"},
        {"ip.netmask", "255.255.255.0"},
        {"ip.gateway", "0.0.0.0"},
        {"ip.localport", "2000"},
        {"ip.remote", "2000"},
        {"ip.host", "0.0.0.0"},
        {"ip.protocol", "2"},
        {"ip.flags", "7"},
        {"ip.name1", ""},
        {"ip.name2", ""},
        {"dns.address", "0.0.0.0"},
        {"dns.name", "dns1"},
        {"dns.backup", "backup2"},
        {"sys.printlvl", "1"},
        {"sys.trigger", "1"},
        {"sys.iofunc", "0"},
        {"sys.autosleep", "0"},
        {"sys.sleep", "0"},
        {"sys.wake", "0"},
        {"sys.join", "0"},
        {"sys.mask", "8688"},
        {"comm.size", "64"},
        {"comm.time", "10"},
        {"comm.idle", "0"},
        {"comm.remote", "*HELLO*"},
        {"comm.match", "0"},
        {"uart.baud", "9600"},
        {"uart.mode", "0"},
        {"time.address", "0.0.0.0"},
        {"time.port", "123"},
        {"time.enable", "0"},
        {"opt.replace", "36"},
        {"opt.deviceid", "WiFly-GSX"},
        {"opt.average", "5"},
        {"opt.signal", "0"},
        {"opt.format", "0"},
        {"opt.jointmr", "1000"},
        {"broadcast.interval", "7"},
        {"broadcast.address", "255.255.255.255"},
        {"broadcast.port", "55555"},
        {"factory.flag", "0"},
    };
}

// The first word is never checked. Each refusal gives "ERR: Bad Args".
TWifiSet ParseWifiSet(const std::string& line, const TWifiValues& current,
                      const TWifiFirmware& firmware) {
    TWifiSet result;
    // "set" <group> <keyword> <value, the rest of the line>
    std::vector<std::string> words;
    // Up to three words are cut at single blanks, so two blanks in a row yield an empty word,
    // which then matches nothing. Example: "set wlan ssid my$net" gives "set", "wlan" and "ssid",
    // with "my$net" as rest.
    size_t pos = 0;
    for (int i = 0; i < 3 && pos <= line.size(); ++i) {
        const size_t blank = line.find(' ', pos);
        words.push_back(
            line.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos));
        // Once no blank is left, pos is set one past the end. This stops the loop and leaves rest
        // empty.
        pos = blank == std::string::npos ? line.size() + 1 : blank + 1;
    }
    const std::string rest = pos <= line.size() ? line.substr(pos) : std::string();
    // The first word is always taken, so this refuses a line with no blank at all, such as "set"
    // alone.
    if (words.size() < 2) {
        result.error = "ERR: Bad Args";
        return result;
    }
    const TGroup* group = Match(Groups(), words[1]);
    if (group == nullptr) {
        result.error = "ERR: Bad Args";
        return result;
    }
    const TKeyword* keyword = nullptr;
    std::string value;
    // "factory" has no keyword: its third word is the value of its only entry, and anything after
    // that word is ignored. "set factory 1" stores "1" under factory.flag.
    if (std::string(group->word) == "factory") {
        keyword = &group->keys.front();
        value = words.size() > 2 ? words[2] : std::string();
    } else {
        keyword = words.size() > 2 ? Match(group->keys, words[2]) : nullptr;
        // The rest of the line is kept as typed, including its blanks. Only the number and address
        // kinds trim it.
        value = rest;
    }
    if (keyword == nullptr) {
        result.error = "ERR: Bad Args";
        return result;
    }
    // The key is set before the value is checked, so a refused value still reports which key it
    // was meant for.
    result.key = keyword->key;
    switch (keyword->kind) {
        case TKind::Number:
        case TKind::Switch: {
            // The value is stored in decimal, so "0x10" becomes "16" and "+5" becomes "5". The
            // Switch range is checked on the parsed number, so "0x1" passes.
            long long number = 0;
            if (!ParseNumber(Trim(value), number)) {
                result.error = "ERR: Bad Args";
                return result;
            }
            static const std::set<long long> kRates = {2400,  4800,   9600,   19200,  38400,
                                                       57600, 115200, 230400, 460800, 921600};
            if (result.key == "uart.baud" && kRates.count(number) == 0) {
                result.error = "ERR: Bad Args";
                return result;
            }
            if (keyword->kind == TKind::Switch && number != 0 && number != 1) {
                result.error = "ERR: Bad Args";
                return result;
            }
            result.value = std::to_string(number);
            break;
        }
        case TKind::Text:
            result.value = WithBlanks(value, current, firmware);
            break;
        case TKind::ClearableText:
            // Only the exact text "0" clears the value; the comparison is made before trimming and
            // before blanks are restored.
            result.value = value == "0" ? std::string() : WithBlanks(value, current, firmware);
            break;
        case TKind::Address:
            // When the firmware wants blanks, a blank-separated address is stored dotted; any
            // other text is kept after trimming.
            result.value = firmware.BlankAddresses() ? DottedAddress(Trim(value)) : Trim(value);
            break;
        case TKind::WepKey: {
            // "set wlan key <26 digits>", or on the first generation "set wlan key <n> <13
            // pairs separated by blanks>".
            std::string digits = RemoveChar(value, ' ');
            // Only on firmware 1, a leading digit from 1 to 4 followed by a blank picks a key
            // slot: "2 01 23 ..." stores under "wlan.key2", and its digits come from after that
            // blank.
            if (firmware.Number() == 1 && !value.empty() && value[0] >= '1' && value[0] <= '4' &&
                value.size() > 1 && value[1] == ' ') {
                result.key = std::string("wlan.key") + value[0];
                digits = RemoveChar(value.substr(2), ' ');
            }
            if (digits.size() != 26 || !IsHexText(digits, false)) {
                result.error = "ERR: Bad Args";
                return result;
            }
            // Stored in upper case, so the same key typed in either case is stored the same way.
            result.value = UpperCase(digits);
            break;
        }
    }
    return result;
}

// A missing key, or text that cannot be read or does not fit in an int, gives the fallback. stoi
// reads only leading digits, so "12abc" gives 12.
int WifiInt(const TWifiValues& values, const std::string& key, int fallback) {
    auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
    try {
        return std::stoi(it->second);
    } catch (const std::exception&) {
        return fallback;
    }
}

// A missing key reads as "", the same as a cleared text.
std::string WifiText(const TWifiValues& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}
