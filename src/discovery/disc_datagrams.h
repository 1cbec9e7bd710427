#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The discovery datagrams: a three-byte signature, a kind byte, then the kind's body.
// Multi-byte numbers are big-endian.

inline constexpr uint16_t kDiscPortA = 6767;
inline constexpr uint16_t kDiscPortB = 6768;
// Longest reply text read from a datagram; the rest is cut off.
inline constexpr size_t kMaxReplyTextLength = 2048;

// The 6-byte request.
std::string BuildDiscRequest(uint16_t sequence);
// The 8-byte request that names the port replies should go to.
std::string BuildDiscRequestWithPort(uint16_t sequence, uint16_t replyPort);
// A request as a device reads it.
struct TDiscRequest {
    uint16_t Sequence = 0;
    std::optional<uint16_t> ReplyPort;  // only in the 8-byte request
};
std::optional<TDiscRequest> ParseDiscRequest(const std::string& datagram);

// The reply datagram: the signature, the reply kind and the XML text.
std::string BuildDiscReply(const std::string& xml);
// The reply's XML text (up to the first zero byte, at most kMaxReplyTextLength characters),
// or nothing when the datagram is not a reply.
std::optional<std::string> ExtractReplyText(const std::string& datagram);
