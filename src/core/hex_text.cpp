/*
 * Converts between hexadecimal text and numbers or bytes: ParseHex strips a "$" or "0x" prefix and
 * hands the rest to ParseHexDigits, which HexToBytes also calls pair by pair, while BytesToHex
 * turns each byte's two nibbles back into upper-case digits.
 */
#include "core/hex_text.h"

#include <cctype>

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

int64_t ParseHexDigits(const std::string& digits) {
    // At most 16 digits fit in 64 bits, and an empty text is refused too.
    if (digits.empty() || digits.size() > 16) {
        throw EConvertError("'" + digits + "' is not a valid hexadecimal value");
    }
    uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) {
            throw EConvertError("'" + digits + "' is not a valid hexadecimal value");
        }
        // Each digit adds one nibble: "1F" gives 1*16+15 = 31, and sixteen "F"s come out as -1
        // after the cast.
        value = value << 4 | static_cast<uint64_t>(d);
    }
    return static_cast<int64_t>(value);
}

int64_t ParseHex(const std::string& text) {
    size_t prefix = 0;
    if (!text.empty() && text[0] == '$') {
        prefix = 1;
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        prefix = 2;
    }
    try {
        return ParseHexDigits(text.substr(prefix));
    } catch (const EConvertError&) {
        throw EConvertError("'" + text + "' is not a valid hexadecimal value");
    }
}

bool IsHexText(const std::string& text, bool caseSensitive) {
    if (text.size() % 2 != 0) {
        return false;
    }
    for (char c : text) {
        // Upper-casing folds lower-case letters into A-F unless caseSensitive is set.
        const char u =
            caseSensitive ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::string HexToBytes(const std::string& hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2 + 1);
    for (size_t i = 0; i < hex.size(); i += 2) {
        // An odd last digit is parsed alone: "ABC" gives the bytes 0xAB and 0x0C.
        bytes += static_cast<char>(ParseHexDigits(hex.substr(i, 2)));
    }
    return bytes;
}

std::string BytesToHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}
