/*
 * Builds and checks the measuring board's "%%" frames and masks their secrets for the log.
 * AppendCrc and ReplyCrcOk both run Crc16 over the payload after "%%" and pass the register
 * through CrcToWire, so sent and received check digits come from the same computation.
 * SensorReplyLine then turns a checked reply into a keyed line. The masking helpers keep the first
 * few characters and replace the rest with "*".
 */
#include "engine/sensor_frame.h"

#include <cstdio>

#include "core/hex_text.h"

namespace {

// The four trailing digits as a number; anything not hexadecimal counts as 0.
uint16_t ParseCrcDigits(const std::string& digits) {
    uint16_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) {
            return 0;
        }
        // Each digit shifts in four bits, so four digits fill the 16 bits; for example, "1A2B"
        // gives 0x1A2B.
        value = static_cast<uint16_t>(value << 4 | d);
    }
    return value;
}
}  // namespace

uint16_t Crc16(const std::string& hex, int length, uint16_t start) {
    uint16_t reg = start;
    // Rounds down to whole pairs within both length and the text, so an odd last digit is skipped.
    const int usable = std::min<int>(length, static_cast<int>(hex.size())) / 2 * 2;
    for (int i = 0; i < usable; i += 2) {
        const int hi = HexDigitValue(hex[i]);
        const int lo = HexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return 0;
        }
        unsigned byte = static_cast<unsigned>(hi << 4 | lo);
        for (int bit = 0; bit < 8; ++bit) {
            // This is the reflected form of polynomial 0x8005: each byte is processed low bit
            // first, starting from the caller's start value.
            if (((reg ^ byte) & 1) != 0) {
                reg = static_cast<uint16_t>((reg >> 1) ^ 0xA001);
            } else {
                reg = static_cast<uint16_t>(reg >> 1);
            }
            byte >>= 1;
        }
    }
    return reg;
}

uint16_t CrcToWire(uint16_t crc) {
    const uint16_t inverted = crc ^ 0xFFFF;
    // Example: register 0x1234 inverts to 0xEDCB and is swapped to 0xCBED, so the low byte's
    // digits print first.
    return static_cast<uint16_t>((inverted << 8) | (inverted >> 8));
}

std::string AppendCrc(const std::string& command) {
    // A command of two characters or fewer has an empty payload. The register then stays at 0 and
    // is sent as "FFFF".
    const std::string payload = command.size() > 2 ? command.substr(2) : std::string();
    char digits[8];
    std::snprintf(
        digits, sizeof digits, "%.4X",
        static_cast<unsigned>(CrcToWire(Crc16(payload, static_cast<int>(payload.size()), 0))));
    return command + digits;
}

std::string SensorReplyLine(const std::string& command, const std::string& reply) {
    // With no carriage return, the whole reply is taken as the frame.
    const std::string frame = reply.substr(0, reply.find('\r'));
    if (frame.size() < 6) {
        return {};
    }
    // Example: frame "%%0123ABCD" (10 characters) gives "%%" + key + "=0123", dropping the two
    // leading and four trailing characters.
    return frame.substr(0, 2) + SensorReplyKey(command) + "=" + frame.substr(2, frame.size() - 6);
}

bool ReplyCrcOk(const std::string& reply) {
    const std::string frame = reply.substr(0, reply.find('\r'));
    const int length = static_cast<int>(frame.size());
    if (length < 6) {
        return false;
    }
    const std::string payload = frame.substr(2, length - 6);
    const uint16_t expected = CrcToWire(Crc16(payload, static_cast<int>(payload.size()), 0));
    // Check digits that are not hexadecimal read as 0, so such a frame passes only when the
    // computed value is also 0.
    return expected == ParseCrcDigits(frame.substr(length - 4));
}

std::string SensorReplyKey(const std::string& command) {
    // The start is clamped to the command's length, so a short command gives a short or empty code
    // instead of throwing. For example, "%%EF1234AB" gives key "EF1234".
    const std::string code = command.substr(std::min<size_t>(2, command.size()), 2);
    if (code == "EF") {
        return command.substr(2, 6);
    }
    return code;
}

namespace {
// Everything after the first keep characters but the line ends: a stray carriage return
// inside a reply must not end the masking before the password it echoes.
std::string MaskFrom(const std::string& text, size_t keep) {
    std::string masked = text;
    for (size_t i = keep; i < masked.size(); ++i) {
        if (masked[i] != '\r' && masked[i] != '\n') {
            masked[i] = '*';
        }
    }
    return masked;
}
}  // namespace

bool CarriesSecret(const std::string& command) {
    // rfind from position 0 tests only for the prefix.
    return command.rfind("%%FA", 0) == 0 || command.rfind("%%FB", 0) == 0;
}

std::string MaskSecretCommand(const std::string& command) {
    return MaskFrom(command, 4);
}

std::string MaskSecretReply(const std::string& reply) {
    return MaskFrom(reply, 2);
}
