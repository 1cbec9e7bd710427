/*
 * Maps a firmware version text to a generation number from 0 to 16 and chooses the reply forms of
 * that generation. TWifiFirmware computes the number once in its constructor, and every other
 * method branches on it.
 */
#include "sim/wifi_firmware.h"

#include <cmath>
#include <cstdlib>

int WifiVersionNumber(const std::string& versionText) {
    std::string text = versionText;
    // Everything from the last dash on is dropped, and then one trailing lowercase letter, so
    // "2.21a-x" becomes "2.21".
    if (const size_t dash = text.rfind('-'); dash != std::string::npos) {
        text = text.substr(0, dash);
    }
    if (!text.empty() && text.back() >= 'a' && text.back() <= 'z') {
        text.pop_back();
    }
    // The version is scaled by 1000 and rounded, then counted against the ascending bounds. For
    // example, "4.41" gives 4410, which first falls below 4750, the fourteenth bound, so the
    // number is 14. Text that atof cannot read gives 0.
    const int v = static_cast<int>(std::lround(std::atof(text.c_str()) * 1000));
    static const int kUpperBounds[] = {840,  850,  1150, 1180, 1210, 1230, 1250, 2100,
                                       2260, 2270, 2320, 2360, 4000, 4750, 4810};
    if (v <= 0) {
        return 0;
    }
    int number = 1;
    for (int bound : kUpperBounds) {
        if (v < bound) {
            return number;
        }
        ++number;
    }
    return 16;
}

TWifiFirmware::TWifiFirmware(std::string versionText)
    : text_(std::move(versionText)), number_(WifiVersionNumber(text_)) {}

std::string TWifiFirmware::RebootReply() const {
    return number_ < 5 ? "Rebooting...\r\n" : "*Reboot*";
}

std::string TWifiFirmware::MacLine(const std::string& mac) const {
    return (number_ < 9 ? "MAC=" : "Mac Addr=") + mac + "\r\n";
}

std::string TWifiFirmware::AuthName(int code) const {
    if (number_ <= 8) {
        // Generations up to 8 use four names and later ones use five. Codes outside either range
        // give "UNKNOWN".
        static const char* const kOld[] = {"OPEN", "WPA-PSK", "WPA2-PSK", "WEP-128"};
        return code >= 0 && code <= 3 ? kOld[code] : "UNKNOWN";
    }
    static const char* const kNew[] = {"OPEN", "WEP", "WPA1", "MIXED", "WPA2"};
    return code >= 0 && code <= 4 ? kNew[code] : "UNKNOWN";
}

std::string TWifiFirmware::AuthCategory(int code) const {
    const std::string name = AuthName(code);
    // The names of both generations are folded into shared categories. "OPEN", "WEP", "MIXED",
    // "WPA2" and "UNKNOWN" pass through unchanged.
    if (name == "WPA-PSK" || name == "WPA1") {
        return "WPA";
    }
    if (name == "WPA2-PSK") {
        return "WPA2";
    }
    if (name == "WEP-128") {
        return "WEP";
    }
    return name;
}
