/*
 * Reads the name=value reply lines a command task collected, and fields inside sensor payloads.
 * When a line, field or number is missing or does not parse, it returns the caller's fallback or
 * an empty string instead of failing.
 */
#include "codecs/reply_list.h"

#include <charconv>

#include "core/hex_text.h"

std::string ReplyValue(const TReplyList& replies, const std::string& name) {
    for (const std::string& line : replies) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, equals, name) == 0 &&
            equals == name.size()) {
            return line.substr(equals + 1);
        }
    }
    return "";
}

bool HasReply(const TReplyList& replies, const std::string& name) {
    for (const std::string& line : replies) {
        const size_t equals = line.find('=');
        // A line with an empty value still counts, which DecodeWifiNetwork relies on for
        // "EAP_User". npos never equals a name length, so lines without '=' never match.
        if (equals == name.size() && line.compare(0, equals, name) == 0) {
            return true;
        }
    }
    return false;
}

std::string CharsAt(const std::string& text, int position, int count) {
    // For example, CharsAt("ABCDEF", 5, 4) gives "EF", while position 0 or a position past the end
    // gives "".
    if (position < 1 || count <= 0 || static_cast<size_t>(position) > text.size()) {
        return "";
    }
    return text.substr(static_cast<size_t>(position - 1), static_cast<size_t>(count));
}

int64_t HexField(const std::string& payload, int position, int count, int64_t fallback) {
    const std::string digits = CharsAt(payload, position, count);
    // A field cut short by the end of the payload reads as the fallback, not as fewer digits.
    if (static_cast<int>(digits.size()) != count) {
        return fallback;
    }
    for (char c : digits) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex) {
            return fallback;
        }
    }
    try {
        return ParseHex(digits);
    } catch (const EConvertError&) {
        return fallback;
    }
}

int64_t DecimalOr(const std::string& text, int64_t fallback) {
    if (text.empty()) {
        return fallback;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // A leading '+' is skipped, and from_chars accepts '-'. Trailing characters ("12a") or a value
    // out of int64_t range give the fallback.
    if (*first == '+') {
        ++first;
    }
    int64_t value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last) {
        return fallback;
    }
    return value;
}
