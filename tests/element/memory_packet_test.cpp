/*
 * Tests the memory packet, 64 hex digits holding a length byte, 30 data bytes and a checksum. It
 * also tests calibration records spread over four such blocks and the local-time seconds stored in
 * them. ReadBack plays the board: it answers each block read with the last data written to that
 * block, or all F's when none was written. So a record write script can be decoded just as it
 * would be read from memory.
 */
#include <gtest/gtest.h>

#include "element/calib_record.h"
#include "element/element_script.h"
#include "element/memory_packet.h"

namespace {

std::string Hex(std::initializer_list<int> bytes) {
    // Upper-case digits, high nibble first, so 30 gives "1E".
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (int b : bytes) {
        hex += digits[(b >> 4) & 15];
        hex += digits[b & 15];
    }
    return hex;
}

std::string Padded(std::string hex) {
    // Fills to the 64 hex digits of a packet with zero digits, so the checksum byte is 00 unless
    // the given hex already reaches it.
    hex.resize(64, '0');
    return hex;
}

TEST(MemoryPacket, TextsUpToThirtyCharacters) {
    for (const std::string& text :
         std::vector<std::string>{"", "A", std::string(29, 'x'), std::string(30, 'y')}) {
        std::string packet;
        // Every text packet starts with length byte 30 ("1E") whatever the text, yet each text
        // from empty to 30 characters decodes back unchanged.
        ASSERT_EQ(EncodeTextPacket(text, packet), "");
        ASSERT_EQ(packet.size(), 64u);
        EXPECT_EQ(packet.substr(0, 2), "1E");
        std::string back;
        EXPECT_EQ(DecodeTextPacket(packet, back), "");
        EXPECT_EQ(back, text);
    }
    std::string packet;
    // 31 bytes exceed the 30 data bytes of a packet.
    EXPECT_EQ(EncodeTextPacket(std::string(31, 'z'), packet), "string too big for packet");
    EXPECT_EQ(EncodeBinaryPacket(std::string(31, '\1'), packet), "blob too big for packet");
}

TEST(MemoryPacket, LayoutAndChecksum) {
    std::string packet;
    ASSERT_EQ(EncodeBinaryPacket(std::string("\x01\xFF\x80", 3), packet), "");
    // Length 30, the data, zeros, then the sum 0x180 modulo 256.
    EXPECT_EQ(packet, Hex({30, 1, 255, 128}) + std::string(54, '0') + "80" + "");
    std::string bytes;
    // Asking for 3 bytes returns exactly the written bytes, the 0xFF and 0x80 ones included.
    ASSERT_EQ(DecodeBinaryPacket(packet, 3, bytes), "");
    EXPECT_EQ(bytes, std::string("\x01\xFF\x80", 3));
}

TEST(MemoryPacket, DamagedPackets) {
    struct Case {
        std::string hex;
        const char* error;
    } cases[] = {
        {std::string(64, 'F'), "Memory Packet: Not initialized"},
        {std::string(62, 'F'), "Memory Packet: Not ASCIIHex"},
        {std::string(66, '0'), "Memory Packet: Not ASCIIHex"},
        {"", "Memory Packet: Not ASCIIHex"},
        {Padded(Hex({0})), "Memory Packet: Invalid Length"},
        {Padded(Hex({31})), "Memory Packet: Invalid Length"},
        {Padded(Hex({255, 1})), "Memory Packet: Invalid Length"},
        {Padded(Hex({2, 0x41, 0x42, 0x84})), "Memory Packet: Bad Checksum"},
        {Padded(Hex({2, 0x41, 0x42, 0x83})), ""},
        // A pair that is not hexadecimal reads as 0, so the checksum tells.
        {Padded(Hex({2}) + "ZZ" + Hex({0x42, 0x83})), "Memory Packet: Bad Checksum"},
        {Padded(Hex({2}) + "ZZ" + Hex({0x42, 0x42})), ""},
    };
    // Both decoders must give the same error. All F's reads as never written, and 62, 66 or no
    // digits as not hex. Lengths 0, 31 and 255 are refused. The checksum covers only the data
    // bytes: 0x41+0x42 = 0x83, so 0x84 is bad.
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(DecodeTextPacket(c.hex, text), c.error) << c.hex;
        std::string bytes;
        EXPECT_EQ(DecodeBinaryPacket(c.hex, 13, bytes), c.error) << c.hex;
    }
}

TEST(MemoryPacket, TextWhoseChecksumIsFFh) {
    // 30 characters summing to 0x1FF: the checksum byte is FFh.
    std::string text(29, '\x11');
    // 29 * 0x11 = 0x1ED, so the last character 0x12 brings the sum to 0x1FF, whose low byte is FF.
    // A packet ending in FF but not all F's still decodes.
    text += static_cast<char>(0x1FF - 29 * 0x11);
    std::string packet;
    ASSERT_EQ(EncodeTextPacket(text, packet), "");
    EXPECT_EQ(packet.substr(62), "FF");
    std::string back;
    EXPECT_EQ(DecodeTextPacket(packet, back), "");
    EXPECT_EQ(back, text);
}

TEST(MemoryPacket, ShortPacketTextStopsAtItsLength) {
    std::string text;
    // Length 2 keeps "AB" and ignores the zero padding after it.
    ASSERT_EQ(DecodeTextPacket(Padded(Hex({2, 0x41, 0x42, 0x83})), text), "");
    EXPECT_EQ(text, "AB");
}

// 2024-03-05 14:30:15 local, as days since 1899-12-30.
constexpr double kWhen = 45356.0 + (14 * 3600 + 30 * 60 + 15) / 86400.0;
// The same moment as kWhen, in seconds on the local wall clock.
constexpr uint32_t kWhenSeconds = 1709649015;

std::vector<std::string> ReadBack(int type, const TCmdScript& writes) {
    // What the board answers to the reads after these writes.
    std::vector<std::string> replies;
    // The four blocks run on from FirstRecordBlock(type). A write's first 8 characters are the
    // write command for its block and the rest is its data, so the last write to a block wins.
    const int first = FirstRecordBlock(type);
    for (int i = 0; i < 4; ++i) {
        std::string data = std::string(64, 'F');
        for (const auto& item : writes) {
            if (item->Cmd.substr(0, 8) == MemoryWriteCommand(first + i, "")) {
                data = item->Cmd.substr(8);
            }
        }
        replies.push_back(MemoryReadCommand(first + i) + "=" + data);
    }
    return replies;
}

TEST(CalibRecord, LocalSecondsAreTheWallClock) {
    EXPECT_EQ(LocalSecondsSince1970(kWhen), kWhenSeconds);
    // Fractions of a second are cut off, not rounded.
    EXPECT_EQ(LocalSecondsSince1970(kWhen + 0.9 / 86400), kWhenSeconds);  // truncated
    // 25569 days is the zero of the seconds, and the no-next-calibration mark also maps to 0.
    EXPECT_EQ(LocalSecondsSince1970(25569.0), 0u);
    EXPECT_EQ(LocalSecondsSince1970(kNoNextCalibration), 0u);
    EXPECT_DOUBLE_EQ(DateFromLocalSeconds(kWhenSeconds, false), kWhen);
    // With the flag set, 0 seconds means no next calibration and reads back as the mark.
    EXPECT_EQ(DateFromLocalSeconds(0, true), kNoNextCalibration);
    // What a "no next calibration" mark wrapped to 32 bits reads back as.
    EXPECT_EQ(DateFromLocalSeconds(1221805696u, true), kNoNextCalibration);
}

TEST(CalibRecord, RoundTripOfBothTypes) {
    struct Case {
        int type;
        size_t byLength;
        double next;
    } cases[] = {{1, 30, kWhen + 180},
                 {2, 60, kNoNextCalibration},
                 {2, 90, kWhen + 365},
                 {1, 0, kWhen},
                 {2, 95, kWhen}};
    for (const auto& c : cases) {
        TSensCalibInfo info;
        info.Valid = true;
        info.CalMethod = c.type == 2 ? cmCompareValue : 0;
        info.CalibratedAt = kWhen;
        info.NextCalibration = c.next;
        info.CalValue = 1234;
        // Names of 0 to 95 letters cycling through a to z; 95 is cut to 90 on read-back.
        for (size_t i = 0; i < c.byLength; ++i) {
            info.CalibratedBy += static_cast<char>('a' + i % 26);
        }
        TCmdScript script;
        ASSERT_EQ(BuildCalibRecordWrite(c.type, info, script), "");
        // A valid record is always four block writes, even with an empty name; the method byte is
        // 3 for cmCompareValue.
        ASSERT_EQ(script.size(), 4u);
        EXPECT_EQ(script[0]->Cmd.substr(0, 8), c.type == 1 ? "%%EE000B" : "%%EE000F");
        EXPECT_EQ(script[0]->Kind, TCmdKind::Sensor);
        // Type byte, zero, method, then the seconds least significant byte first.
        EXPECT_EQ(script[0]->Cmd.substr(8, 16),
                  Hex({30, c.type - 1, 0, c.type == 2 ? 3 : 0, 0x77, 0x2C, 0xE7, 0x65}));

        TSensCalibInfo back;
        ASSERT_EQ(DecodeCalibRecord(c.type, ReadBack(c.type, script), back), "");
        TSensCalibInfo expected = info;
        // Only the first 90 bytes of the name are kept.
        expected.CalibratedBy = info.CalibratedBy.substr(0, 90);
        EXPECT_EQ(back, expected) << c.type << " " << c.byLength;
    }
}

// The 90 bytes of the name end before a character that does not fit whole.
TEST(CalibRecord, ANameIsCutOnACharacterBoundary) {
    const struct {
        std::string name;
        size_t kept;
    } cases[] = {{std::string(89, 'a') + "\xC3\xA9", 89},           // é across the end
                 {std::string(88, 'a') + "\xE2\x82\xAC", 88},       // € across the end
                 {std::string(88, 'a') + "\xC3\xA9" + "b", 90},     // é just fits
                 {std::string(87, 'a') + "\xF0\x9F\x98\x80", 87}};  // a four-byte one
    // é and € take 2 and 3 UTF-8 bytes. 89+2 would pass 90, so 89 are kept, and 88+3 likewise
    // keeps 88. 88+2 is exactly 90 and drops only the b, and 87+4 keeps 87.
    for (const auto& c : cases) {
        TSensCalibInfo info;
        info.Valid = true;
        info.CalibratedAt = kWhen;
        info.CalibratedBy = c.name;
        TCmdScript script;
        ASSERT_EQ(BuildCalibRecordWrite(2, info, script), "");
        TSensCalibInfo back;
        ASSERT_EQ(DecodeCalibRecord(2, ReadBack(2, script), back), "");
        EXPECT_EQ(back.CalibratedBy, c.name.substr(0, c.kept)) << c.kept;
    }
}

TEST(CalibRecord, MissingWrongAndDamagedRecords) {
    TCmdScript erase;
    // A record that is not valid is written as one block of all F's at type 2's first block, 000F.
    ASSERT_EQ(BuildCalibRecordWrite(2, TSensCalibInfo{}, erase), "");
    ASSERT_EQ(erase.size(), 1u);
    EXPECT_EQ(erase[0]->Cmd, "%%EE000F" + std::string(64, 'F'));
    TSensCalibInfo info;
    info.CalMethod = 3;
    // Reading it back clears Valid and resets CalMethod from 3 to 0.
    EXPECT_EQ(DecodeCalibRecord(2, ReadBack(2, erase), info), "");
    EXPECT_FALSE(info.Valid);
    EXPECT_EQ(info.CalMethod, 0);

    TCmdScript none;
    // Type 3 is refused and adds nothing to the script.
    EXPECT_EQ(BuildCalibRecordWrite(3, TSensCalibInfo{}, none), "CalibSet not supported");
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(DecodeCalibRecord(0, {}, info), "Bad Response");

    TSensCalibInfo valid;
    valid.Valid = true;
    valid.CalibratedBy = "Dana";
    TCmdScript type1;
    ASSERT_EQ(BuildCalibRecordWrite(1, valid, type1), "");
    // Type 1's blocks read as type 2: a record of the other type is not valid.
    std::vector<std::string> asType2 = ReadBack(1, type1);
    for (int i = 0; i < 4; ++i) {
        // Characters 6 and 7 of each reply are the last two digits of the block number. Renaming
        // them makes type 1's blocks answer type 2's reads, but their type byte still marks type
        // 1, so the record is not valid.
        asType2[static_cast<size_t>(i)].replace(6, 2,
                                                i == 0   ? "0F"
                                                : i == 1 ? "10"
                                                : i == 2 ? "11"
                                                         : "12");
    }
    EXPECT_EQ(DecodeCalibRecord(2, asType2, info), "");
    EXPECT_FALSE(info.Valid);

    // Text blocks never written are empty texts.
    std::vector<std::string> firstOnly = ReadBack(1, type1);
    // Block 12 is the second of type 1's blocks, which start at 000B. With it unwritten the name
    // decodes as empty while the record stays valid.
    firstOnly[1] = MemoryReadCommand(12) + "=" + std::string(64, 'F');
    EXPECT_EQ(DecodeCalibRecord(1, firstOnly, info), "");
    EXPECT_TRUE(info.Valid);
    EXPECT_EQ(info.CalibratedBy, "");

    std::vector<std::string> damaged = ReadBack(1, type1);
    // Character 20 lies inside the second reply's data, so flipping it breaks the checksum, and a
    // failed decode leaves the record not valid.
    damaged[1][20] = damaged[1][20] == '0' ? '1' : '0';
    EXPECT_EQ(DecodeCalibRecord(1, damaged, info), "Memory Packet: Bad Checksum");
    EXPECT_FALSE(info.Valid);

    std::vector<std::string> cut = ReadBack(1, type1);
    // 40 characters leave too few hex digits for a packet.
    cut[0].resize(40);
    EXPECT_EQ(DecodeCalibRecord(1, cut, info), "Memory Packet: Not ASCIIHex");
    // An empty reply list fails the same way, whereas type 0 is refused first with Bad Response.
    EXPECT_EQ(DecodeCalibRecord(1, {}, info), "Memory Packet: Not ASCIIHex");
}

}  // namespace
