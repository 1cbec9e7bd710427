#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The replies a command task collected, read as name=value lines: sensor replies are
// "%%" + code + "=" + payload, Wi-Fi radio replies are the lines the radio printed,
// Digi replies are the AT command + "=" + reply.
using TReplyList = std::vector<std::string>;

// The value of the first line whose name (the text before its first "=") equals the name
// exactly; "" when there is none.
std::string ReplyValue(const TReplyList& replies, const std::string& name);
// True when some line carries the name.
bool HasReply(const TReplyList& replies, const std::string& name);

// Reading fields of a sensor payload; positions count characters from 1.
// The hexadecimal number of count characters at position, or fallback when they are
// missing or do not parse.
int64_t HexField(const std::string& payload, int position, int count, int64_t fallback);
// The byte (two digits) and the word (four digits) at a position.
inline int64_t ByteAt(const std::string& payload, int position, int64_t fallback) {
    return HexField(payload, position, 2, fallback);
}
inline int64_t WordAt(const std::string& payload, int position, int64_t fallback) {
    return HexField(payload, position, 4, fallback);
}
// The characters position .. position + count - 1, cut at the end of the text.
std::string CharsAt(const std::string& text, int position, int count);
// A decimal whole number, or fallback when the text is not one.
int64_t DecimalOr(const std::string& text, int64_t fallback);
