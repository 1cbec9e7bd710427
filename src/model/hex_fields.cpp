/*
 * Converts between the hexadecimal text of sensor replies and script fields and the values it
 * carries: channel masks, fixed-width byte texts, 16-bit numbers and single-precision floats.
 * Positions are 1-based to match the reply layouts. HexByteAt reports a bad byte as -1, while
 * HexToFloat throws EConvertError, so callers choose between tolerant and strict reading. Channel
 * masks hold channel n in bit n-1, limited to channels 1 .. 13.
 */
#include "model/hex_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/hex_text.h"
#include "core/text_utils.h"
#include "core/token.h"

namespace {
constexpr int kMaxChannel = 13;
constexpr int kAllChannels = 0x1FFF;
constexpr int kChannels1To11 = 0x7FF;

// Accepts one or two digits after trimming, in 1 .. 13: " 6 " and "06" give 6, while "0", "14",
// "6a" and a blank item fail.
bool IsWholeChannel(const std::string& item, int& channel) {
    const std::string digits = Trim(item);
    if (digits.empty() || digits.size() > 2) {
        return false;
    }
    channel = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        channel = channel * 10 + (c - '0');
    }
    return channel >= 1 && channel <= kMaxChannel;
}
}  // namespace

std::string ChannelMaskText(int mask, bool shortForms) {
    // Bits above channel 13 are dropped first, so 0x3FFF also reads as "1 - 13" in the short form.
    mask &= kAllChannels;
    if (shortForms && mask == kAllChannels) {
        return "1 - 13";
    }
    if (shortForms && mask == kChannels1To11) {
        return "1 - 11";
    }
    std::string text;
    for (int channel = 1; channel <= kMaxChannel; ++channel) {
        if (mask & (1 << (channel - 1))) {
            if (!text.empty()) {
                text += ',';
            }
            text += std::to_string(channel);
        }
    }
    return text;
}

int ParseChannelMask(const std::string& text) {
    int mask = 0;
    // One bad item discards the whole list rather than being skipped: "1,6" gives 0x21, but "1,x"
    // gives 0x421.
    for (const std::string& item : SplitText(text, ',')) {
        int channel = 0;
        if (!IsWholeChannel(item, channel)) {
            return kDefaultChannelMask;
        }
        mask |= 1 << (channel - 1);
    }
    return mask;
}

int64_t ParseHexPrefixed(const std::string& text, int64_t defaultValue) {
    const auto pos = text.find("0x");
    if (pos == std::string::npos) {
        return defaultValue;
    }
    try {
        return ParseHex(text.substr(pos + 2, 100));
    } catch (const EConvertError&) {
        return defaultValue;
    }
}

std::string Hex16(int value) {
    char digits[5];
    // Masking to 16 bits wraps other values: -1 gives "FFFF" and 0x12345 gives "2345".
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value) & 0xFFFFu);
    return digits;
}

std::string FixedHex(const std::string& text, int n) {
    // A negative n counts as 0 and gives an empty result. "AB" with n 3 becomes the bytes 'A',
    // 'B', 0 before conversion.
    std::string bytes = text.substr(0, n > 0 ? n : 0);
    bytes.resize(n > 0 ? n : 0, '\0');
    return BytesToHex(bytes);
}

std::string HexToText(const std::string& hex) {
    std::string text;
    text.reserve(hex.size() / 2 + 1);
    // With an odd length the last piece handed to ParseHexDigits is the single leftover digit.
    for (size_t i = 0; i < hex.size(); i += 2) {
        try {
            text += static_cast<char>(ParseHexDigits(hex.substr(i, 2)));
        } catch (const EConvertError&) {
            text += '\0';
        }
    }
    return text;
}

std::string HexToSensorText(const std::string& hex) {
    std::string text = HexToText(hex);
    // find returns npos when there is no zero byte, and min then keeps the whole text.
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::string Hex17(const std::string& text) {
    return BytesToHex(PadRight(text.substr(0, 17), 17, ' '));
}

std::string FloatToHex(double x) {
    const float single = static_cast<float>(x);
    uint32_t bits = 0;
    // The value is first rounded to single precision and its bits are then copied out unchanged:
    // 1.0 gives "3F800000".
    std::memcpy(&bits, &single, sizeof bits);
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", bits);
    return digits;
}

float HexToFloat(const std::string& hex) {
    if (hex.size() != 8 || !IsHexText(hex, false)) {
        throw EConvertError("'" + hex + "' is not a valid hexadecimal value");
    }
    const uint32_t bits = static_cast<uint32_t>(ParseHex(hex));
    float single = 0.0f;
    // Copies the 32 bits back into a float, so "3F800000" gives 1.0.
    std::memcpy(&single, &bits, sizeof single);
    return single;
}

std::string ReplaceChar(const std::string& text, char from, char to) {
    std::string result = text;
    for (char& c : result) {
        if (c == from) {
            c = to;
        }
    }
    return result;
}

std::vector<std::string> SplitCrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        // Only text ended by CR LF forms lines: "a\r\n\r\nb" gives "a" and "", and "b" is dropped.
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
    const TToken tokens(text, separator);
    std::vector<std::string> pieces;
    // TToken numbers its tokens from 1.
    for (int i = 1; i <= tokens.Count(); ++i) {
        pieces.push_back(tokens.Token(i));
    }
    return pieces;
}

int HexByteAt(const std::string& text, int position) {
    // The pair needs two characters from the position on, so position 5 of a 5-character text
    // gives -1.
    if (position < 1 || static_cast<size_t>(position) + 1 > text.size()) {
        return -1;
    }
    const std::string pair = text.substr(position - 1, 2);
    if (!IsHexText(pair, false)) {
        return -1;
    }
    return static_cast<int>(ParseHex(pair));
}
