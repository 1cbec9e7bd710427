/*
 * Packs data into the 64-digit hex image of a 32-byte memory block and checks such images. Byte 0
 * holds the data length, the data starts at byte 1, and the checksum follows the last data byte.
 * Encoding always writes a length of 30 with zero padding, so its checksum sits in byte 31.
 * Decoding rejects, in this order, a wrong digit count, an all-FF block, a bad length and a
 * checksum mismatch.
 */
#include "element/memory_packet.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/hex_text.h"

namespace {

using TPacket = std::array<uint8_t, kPacketBytes>;

uint8_t Checksum(const TPacket& packet, size_t length) {
    unsigned sum = 0;
    // Sums the data bytes from index 1, leaving out the length byte. Data 0xFF, 0x02 gives 0x101
    // mod 256, which is 1.
    for (size_t i = 1; i <= length; ++i) {
        sum += packet[i];
    }
    return static_cast<uint8_t>(sum % 256);
}

std::string Encode(const std::string& data, std::string& packetHex) {
    TPacket packet{};
    // The length is 30 even for shorter data; the padding zeros add nothing to the checksum.
    packet[0] = kPacketDataBytes;
    // Both callers limit the data to 30 bytes, so the copy stays within bytes 1 to 30.
    std::copy(data.begin(), data.end(), packet.begin() + 1);
    packet[kPacketDataBytes + 1] = Checksum(packet, kPacketDataBytes);
    packetHex = BytesToHex(std::string(packet.begin(), packet.end()));
    return {};
}

// Checks a packet and gives its bytes and data length.
std::string Decode(const std::string& packetHex, TPacket& packet, size_t& length) {
    // Only the digit count is checked here; a non-hex digit passes and counts as zero below.
    if (packetHex.size() != kPacketHexLength) {
        return "Memory Packet: Not ASCIIHex";
    }
    for (size_t i = 0; i < kPacketBytes; ++i) {
        const int high = HexDigitValue(packetHex[2 * i]);
        const int low = HexDigitValue(packetHex[2 * i + 1]);
        // A damaged pair counts as zero; the checksum then tells.
        packet[i] = high < 0 || low < 0 ? 0 : static_cast<uint8_t>(high * 16 + low);
    }
    // This comes before the length test, since a length byte of 0xFF would otherwise be reported
    // as an invalid length.
    if (std::all_of(packet.begin(), packet.end(), [](uint8_t b) { return b == 0xFF; })) {
        return "Memory Packet: Not initialized";
    }
    length = packet[0];
    if (length == 0 || length > kPacketDataBytes) {
        return "Memory Packet: Invalid Length";
    }
    // The checksum's place follows the length: length 5 puts it at byte 6. Lengths are at most 30,
    // so the index stays within the 32 bytes.
    if (Checksum(packet, length) != packet[length + 1]) {
        return "Memory Packet: Bad Checksum";
    }
    return {};
}

}  // namespace

std::string EncodeBinaryPacket(const std::string& bytes, std::string& packetHex) {
    if (bytes.size() > kPacketDataBytes) {
        return "blob too big for packet";
    }
    return Encode(bytes, packetHex);
}

std::string EncodeTextPacket(const std::string& text, std::string& packetHex) {
    if (text.size() > kPacketDataBytes) {
        return "string too big for packet";
    }
    return Encode(text, packetHex);
}

std::string DecodeBinaryPacket(const std::string& packetHex, size_t wanted, std::string& bytes) {
    bytes.clear();
    TPacket packet{};
    size_t length = 0;
    const std::string error = Decode(packetHex, packet, length);
    if (!error.empty()) {
        return error;
    }
    // The count is limited by `wanted` and 30 but not by the decoded length, so a short packet can
    // give its checksum and padding bytes too.
    const size_t count = std::min(wanted, kPacketDataBytes);
    bytes.assign(packet.begin() + 1, packet.begin() + 1 + static_cast<std::ptrdiff_t>(count));
    return {};
}

std::string DecodeTextPacket(const std::string& packetHex, std::string& text) {
    text.clear();
    TPacket packet{};
    size_t length = 0;
    const std::string error = Decode(packetHex, packet, length);
    if (!error.empty()) {
        return error;
    }
    // Only the data bytes: a shorter packet's checksum is no character.
    const auto begin = packet.begin() + 1;
    // The text ends at the first zero byte or at the decoded length, whichever comes first.
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(length), 0);
    text.assign(begin, end);
    return {};
}

std::string UninitializedPacket() {
    return std::string(kPacketHexLength, 'F');
}

bool PacketNeverWritten(const std::string& packetHex) {
    // Lower-case 'f' is also accepted, though UninitializedPacket writes only upper case.
    return packetHex.size() == kPacketHexLength &&
           std::all_of(packetHex.begin(), packetHex.end(),
                       [](char c) { return c == 'F' || c == 'f'; });
}
