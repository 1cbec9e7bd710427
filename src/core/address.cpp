/*
 * Parses and orders dotted IPv4 addresses. IsValidIp checks the text and NormalizeIp cleans the
 * groups and reverses their order. IpToNumber hands that reversed text to inet_addr, so the bytes
 * it stores come back with the first group in the top byte.
 */
#include "core/address.h"

#include <arpa/inet.h>

#include "core/text_utils.h"
#include "core/token.h"

bool InRange(int64_t value, int64_t lower, int64_t upper, bool inclusive) {
    return inclusive ? (lower <= value && value <= upper) : (lower < value && value < upper);
}

bool IsValidIp(const std::string& text) {
    const TToken groups(text, '.');
    if (groups.Count() != 4) {
        return false;
    }
    for (int i = 1; i <= 4; ++i) {
        const std::string group = Trim(groups.Token(i));
        if (group.empty()) {
            return false;
        }
        // Any number of leading zeros: "010" and "0000255" are decimal forms too.
        int value = 0;
        for (char c : group) {
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
            // Checked after each digit, so a long run such as "99999999999" stops before int can
            // overflow. "0000255" passes because its value stays 0 until the last three digits.
            if (!InRange(value, 0, 255, true)) {
                return false;
            }
        }
    }
    return true;
}

std::string NormalizeIp(const std::string& text) {
    const TToken groups(RemoveChar(text, ' '), '.');
    std::string result;
    for (int i = groups.Count(); i >= 1; --i) {
        std::string group = groups.Token(i);
        // At least one character is kept, so "000" becomes "0".
        while (group.size() > 1 && group[0] == '0') {
            group.erase(0, 1);
        }
        if (!result.empty() || i != groups.Count()) {
            result += '.';
        }
        result += group;
    }
    return result;
}

uint32_t IpToNumber(const std::string& text) {
    const in_addr_t address = inet_addr(NormalizeIp(text).c_str());
    // inet_addr stores the (reversed) groups in memory order; reading those bytes
    // little-end first puts the original first group in the top byte.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
