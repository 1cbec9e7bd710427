#include "engine/sensor_frame.h"

#include <gtest/gtest.h>

#include "engine/sensor_identity.h"

namespace {

TEST(SensorFrame, CrcVectors) {
    struct Case {
        const char* command;
        const char* framed;
    };
    const Case cases[] = {
        {"%%D0", "%%D0FE63"},
        {"%%313233343536373839", "%%313233343536373839C244"},
        {"%%", "%%FFFF"},
        // An odd last digit is not covered.
        {"%%D0F", "%%D0FFE63"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppendCrc(c.command), c.framed);
    }
}

TEST(SensorFrame, CrcRegister) {
    // CRC-16/MAXIM: the register before inversion, transmitted low byte first.
    EXPECT_EQ(Crc16("313233343536373839", 18, 0), 0xBB3D);
    EXPECT_EQ(CrcToWire(0xBB3D), 0xC244);
    EXPECT_EQ(Crc16("", 0, 0), 0);
    // A pair that is not hexadecimal ends the computation with 0.
    EXPECT_EQ(Crc16("31ZZ33", 6, 0), 0);
    // Only the given length counts.
    EXPECT_EQ(Crc16("313233343536373839FFFF", 18, 0), 0xBB3D);
}

TEST(SensorFrame, ReplyCheck) {
    const std::string good = AppendCrc("%%0102A0");
    struct Case {
        std::string reply;
        bool ok;
    };
    const Case cases[] = {
        {good + "\r", true},
        {good, true},
        {good + "\rXYZ%%", true},  // trailing bytes after the CR are cut
        {good.substr(0, good.size() - 1) + "0\r", good.back() == '0'},
        {"%%0102A0ZZZZ\r", false},  // non-hexadecimal digits count as 0
        {"%%\r", false},
        {"", false},
        {"AB" + good.substr(2) + "\r", true},  // the "%%" itself is not checked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplyCrcOk(c.reply), c.ok) << c.reply;
    }
}

TEST(SensorFrame, ReplyKey) {
    EXPECT_EQ(SensorReplyKey("%%D0"), "D0");
    EXPECT_EQ(SensorReplyKey("%%B0"), "B0");
    EXPECT_EQ(SensorReplyKey("%%EF000B"), "EF000B");
    EXPECT_EQ(SensorReplyKey("%%EE000BFFFF"), "EE");
}

TEST(SensorIdentity, VersionIsD3) {
    struct Case {
        const char* version;
        bool d3;
    };
    const Case cases[] = {
        {"D0003000", true}, {"DF123FFF", true},  {"D0002000", false}, {"E0003000", false},
        {"", false},        {"D0003G00", false}, {"d0003000", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SensorVersionIsD3(c.version), c.d3) << c.version;
    }
}

TEST(SensorIdentity, SerialNumber) {
    struct Case {
        const char* id;
        bool asSent;
        const char* serial;
    };
    const Case cases[] = {
        {"0012345607XXXX", true, "12345604"},   // last byte masked with 0xFC
        {"0012345607XXXX", false, "04563412"},  // byte groups reversed
        {"00123456FF", true, "123456FC"},
        {"00123456$7", true, "123456$7"},  // a garbled pair keeps its characters
        {"001234", false, "1234"},         // fewer than 8 characters: unchanged
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SensorSerialNumber(c.id, c.asSent), c.serial) << c.id;
    }
}

}  // namespace
