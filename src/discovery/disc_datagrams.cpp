/*
 * Builds and reads the discovery datagrams. Every kind starts with the same four-byte header: the
 * signature plus one kind byte, produced by Header. Requests are numbered big-endian; a reply is
 * the header followed by XML text. The parsers accept a datagram only when its header matches the
 * expected kind exactly, and requests must also have their exact length.
 */
#include "discovery/disc_datagrams.h"

namespace {

constexpr char kSignature[] = {'\xC3', '\x3C', '\x00'};
constexpr char kKindRequest = '\x00';
constexpr char kKindRequestWithPort = '\xFF';
constexpr char kKindReply = '\x01';
constexpr size_t kHeaderLength = 4;

std::string Header(char kind) {
    std::string bytes(kSignature, sizeof(kSignature));
    bytes += kind;
    return bytes;
}

void AppendBigEndian16(std::string& bytes, uint16_t value) {
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value & 0xFF);
}

// Reads bytes at and at+1 without a bounds check; ParseDiscRequest tests the datagram's exact size
// before calling it.
uint16_t BigEndian16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                 static_cast<unsigned char>(bytes[at + 1]));
}

}  // namespace

std::string BuildDiscRequest(uint16_t sequence) {
    std::string bytes = Header(kKindRequest);
    AppendBigEndian16(bytes, sequence);
    return bytes;
}

std::string BuildDiscRequestWithPort(uint16_t sequence, uint16_t replyPort) {
    std::string bytes = Header(kKindRequestWithPort);
    AppendBigEndian16(bytes, sequence);
    AppendBigEndian16(bytes, replyPort);
    return bytes;
}

std::optional<std::string> ExtractReplyText(const std::string& datagram) {
    if (datagram.size() < kHeaderLength ||
        datagram.compare(0, kHeaderLength, Header(kKindReply)) != 0) {
        return std::nullopt;
    }
    // The text ends at the first zero byte after the header, or at the datagram's end. For
    // example, a 10-byte reply with no zero byte gives 6 characters, and a zero at index 7 gives
    // 3.
    const size_t end = datagram.find('\0', kHeaderLength);
    const size_t length = (end == std::string::npos ? datagram.size() : end) - kHeaderLength;
    return datagram.substr(kHeaderLength, std::min(length, kMaxReplyTextLength));
}

std::optional<TDiscRequest> ParseDiscRequest(const std::string& datagram) {
    // Sizes must match exactly: a 7-byte datagram with a request header matches neither kind and
    // is rejected.
    if (datagram.size() == 6 && datagram.compare(0, kHeaderLength, Header(kKindRequest)) == 0) {
        return TDiscRequest{BigEndian16(datagram, 4), std::nullopt};
    }
    if (datagram.size() == 8 &&
        datagram.compare(0, kHeaderLength, Header(kKindRequestWithPort)) == 0) {
        return TDiscRequest{BigEndian16(datagram, 4), BigEndian16(datagram, 6)};
    }
    return std::nullopt;
}

std::string BuildDiscReply(const std::string& xml) {
    return Header(kKindReply) + xml;
}
