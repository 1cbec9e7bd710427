#pragma once

#include <cstddef>
#include <string>

// The image of one 32-byte memory block of the measuring board as 64 upper-case hexadecimal
// digits: a length byte, the data, the checksum (sum of the data bytes modulo 256), zeros.
// A block of 32 FFh bytes has never been written.

inline constexpr size_t kPacketBytes = 32;
inline constexpr size_t kPacketDataBytes = 30;
inline constexpr size_t kPacketHexLength = 2 * kPacketBytes;

// 30 data bytes: the given ones padded with zeros. Error "blob too big for packet".
std::string EncodeBinaryPacket(const std::string& bytes, std::string& packetHex);
// The characters padded with zeros. Error "string too big for packet".
std::string EncodeTextPacket(const std::string& text, std::string& packetHex);

// The first `wanted` data bytes (at most 30) of a packet. Errors: "Memory Packet: Not
// ASCIIHex", "Memory Packet: Not initialized", "Memory Packet: Invalid Length", "Memory
// Packet: Bad Checksum".
std::string DecodeBinaryPacket(const std::string& packetHex, size_t wanted, std::string& bytes);
// The text of a packet: its data up to the first zero byte. Errors as above.
std::string DecodeTextPacket(const std::string& packetHex, std::string& text);

// A block that was never written, as the board reads it back and as an erase writes it.
std::string UninitializedPacket();
// Whether the digits are those of a block that was never written (in either letter case).
bool PacketNeverWritten(const std::string& packetHex);
