/*
 * Converts a sensor calibration or adjustment record between TSensCalibInfo and the element's
 * memory blocks. The first block holds a 13-byte binary part: the record type minus one, a zero
 * byte, the method, two 32-bit little-endian second counts for the calibration date and the next
 * one, and a 16-bit value. The following blocks carry the calibrated-by name as text, split into
 * pieces of kPacketDataBytes. Encoding fills packets through EncodeBinaryPacket and
 * EncodeTextPacket. Decoding finds each block's reply by its read command, takes never-written
 * blocks as empty and fills info only when the type byte matches.
 */
#include "element/calib_record.h"

#include <algorithm>
#include <cmath>

#include "core/text_utils.h"
#include "element/element_script.h"
#include "element/memory_packet.h"
#include "engine/error_texts.h"

namespace {

constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 in days since 1899-12-30
constexpr double kSecondsPerDay = 86400.0;
constexpr size_t kBinaryDataBytes = 13;

// What a record written with "no next calibration" held before such dates became 0: the
// mark's seconds wrapped to 32 bits.
uint32_t WrappedNoDateSeconds() {
    // The product is cast to 64 bits before the cast to 32, so the result is the low 32 bits of
    // the full count.
    const auto seconds =
        static_cast<int64_t>((kNoNextCalibration - kUnixEpochDay) * kSecondsPerDay);
    return static_cast<uint32_t>(seconds);
}

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        // Byte i takes bits 8i to 8i+7, lowest first: 0x12345678 with count 4 is stored as 78 56
        // 34 12; with count 2 the higher bits are ignored.
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

uint32_t GetLittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    // Reads from the highest byte down, shifting left each time, which reverses PutLittleEndian.
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// The 64 digits stored for a block read, or less when the reply was missing or cut.
std::string StoredBlock(const std::vector<std::string>& replies, int block) {
    // The first reply that starts with the block's read command and '=' wins; substr returns fewer
    // than 64 characters when the reply is shorter.
    const std::string key = MemoryReadCommand(block) + "=";
    for (const std::string& reply : replies) {
        if (StartsWith(reply, key)) {
            return reply.substr(key.size(), 64);
        }
    }
    return {};
}

}  // namespace

uint32_t LocalSecondsSince1970(TElementDateTime when) {
    // Rounded to the millisecond first, so that a date made of whole seconds survives the
    // floating-point form.
    const double ms = std::round((when - kUnixEpochDay) * kSecondsPerDay * 1000.0);
    // !(ms >= 0.0) also catches NaN; dates before 1970 or past the 32-bit range become 0.
    if (!(ms >= 0.0) || ms / 1000.0 > 4294967295.0) {
        return 0;
    }
    return static_cast<uint32_t>(std::floor(ms / 1000.0));
}

TElementDateTime DateFromLocalSeconds(uint32_t seconds, bool noDateAllowed) {
    // With noDateAllowed, 0 and the wrapped mark both read as kNoNextCalibration; without it, 0
    // reads as the epoch day, and 86400 gives kUnixEpochDay + 1.
    if (noDateAllowed && (seconds == 0 || seconds == WrappedNoDateSeconds())) {
        return kNoNextCalibration;
    }
    return kUnixEpochDay + seconds / kSecondsPerDay;
}

std::string EncodeCalibRecord(int recordType, const TSensCalibInfo& info,
                              std::array<std::string, kRecordBlocks>& packets) {
    std::string binary(kBinaryDataBytes, '\0');
    // Decoding checks for this same recordType - 1 value.
    binary[0] = static_cast<char>(recordType - 1);
    binary[1] = 0;
    // For an adjustment record this byte is written as 0; for a calibration record it is
    // CalMethod.
    binary[2] = static_cast<char>(recordType == kAdjustmentRecord ? 0 : info.CalMethod);
    PutLittleEndian(binary, 3, LocalSecondsSince1970(info.CalibratedAt), 4);
    PutLittleEndian(binary, 7, LocalSecondsSince1970(info.NextCalibration), 4);
    // Only the low 16 bits of CalValue are stored.
    PutLittleEndian(binary, 11, static_cast<uint32_t>(info.CalValue) & 0xFFFF, 2);
    std::string error = EncodeBinaryPacket(binary, packets[0]);
    if (!error.empty()) {
        return error;
    }
    // The name is UTF-8: a cut inside a character would leave the record an invalid text.
    size_t byLength = std::min(info.CalibratedBy.size(), kCalibratedByLength);
    // byLength steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx), so a
    // two-byte character that straddles the limit is dropped whole.
    while (byLength > 0 && byLength < info.CalibratedBy.size() &&
           (static_cast<unsigned char>(info.CalibratedBy[byLength]) & 0xC0) == 0x80) {
        --byLength;
    }
    const std::string by = info.CalibratedBy.substr(0, byLength);
    // Block i carries the name from byte (i-1)*kPacketDataBytes onward; blocks past the end of the
    // name are encoded with empty text, so every name block is produced.
    for (size_t i = 1; i < kRecordBlocks; ++i) {
        const size_t from = (i - 1) * kPacketDataBytes;
        error =
            EncodeTextPacket(from < by.size() ? by.substr(from, kPacketDataBytes) : "", packets[i]);
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}

std::string DecodeCalibRecord(int recordType, const std::vector<std::string>& replies,
                              TSensCalibInfo& info) {
    // Reset first, so each early return leaves info as a default-constructed record.
    info = TSensCalibInfo{};
    if (recordType != kAdjustmentRecord && recordType != kCalibrationRecord) {
        return errortext::kBadResponse;
    }
    const int first = FirstRecordBlock(recordType);
    const std::string firstBlock = StoredBlock(replies, first);
    // A record never written reads as the empty record; so does a name block never written.
    if (PacketNeverWritten(firstBlock)) {
        return {};
    }
    std::string binary;
    std::string error = DecodeBinaryPacket(firstBlock, kBinaryDataBytes, binary);
    if (!error.empty()) {
        return error;
    }
    std::string by;
    for (int i = 1; i < kRecordBlocks; ++i) {
        const std::string block = StoredBlock(replies, first + i);
        std::string text;
        error = DecodeTextPacket(block, text);
        // A decode error is ignored only for a never-written block, so a name shorter than the
        // blocks still reads.
        if (!error.empty() && !PacketNeverWritten(block)) {
            return error;
        }
        by += text;
    }
    const auto typeByte = static_cast<uint8_t>(binary[0]);
    // A type byte for the other record kind, or a non-zero second byte, gives the empty record
    // with no error, just as a never-written record does.
    if (typeByte != recordType - 1 || binary[1] != 0) {
        return {};
    }
    const auto method = static_cast<uint8_t>(binary[2]);
    info.AutoCal = recordType == kAdjustmentRecord ? method : 0;
    info.CalMethod = recordType == kAdjustmentRecord ? 0 : method;
    // Only the next-calibration date can decode to kNoNextCalibration; a zero calibration date
    // reads as the epoch day.
    info.CalibratedAt = DateFromLocalSeconds(GetLittleEndian(binary, 3, 4), false);
    info.NextCalibration = DateFromLocalSeconds(GetLittleEndian(binary, 7, 4), true);
    // The two bytes are read unsigned, giving 0 to 65535.
    info.CalValue = static_cast<int32_t>(GetLittleEndian(binary, 11, 2));
    info.CalibratedBy = by;
    info.Valid = true;
    return {};
}
