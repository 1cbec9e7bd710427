/*
 * Checks the text helpers behind sensor replies and settings: channel masks, prefixed and fixed
 * hex fields, float hex, line and field splitting, and byte lookup.
 */
#include <gtest/gtest.h>

#include "model/hex_fields.h"

namespace {

// Channels 1, 6 and 11 set bits 0, 5 and 10, giving 0x421. Each invalid text here (channel 14, 0,
// -1, an empty item or a non-number) gives that same mask, while empty text gives 0.
TEST(ChannelMask, ParseTexts) {
    struct Case {
        const char* text;
        int mask;
    } cases[] = {
        {"1,6,11", 0x421},
        {"1,14", 0x421},
        {"", 0},
        {"13", 0x1000},
        {"0", 0x421},
        {"1,,2", 0x421},
        {"a", 0x421},
        {"2.5", 0x421},
        {"1,2,3", 0x7},
        {"-1", 0x421},
        {"1,2,3,4,5,6,7,8,9,10,11", 0x7FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseChannelMask(c.text), c.mask) << "'" << c.text << "'";
    }
}

TEST(ChannelMask, TextAndShortForms) {
    // Masks covering channels 1 to 13 or 1 to 11 get the range form when asked for; 0x421 is
    // listed even then.
    EXPECT_EQ(ChannelMaskText(0x1FFF, true), "1 - 13");
    EXPECT_EQ(ChannelMaskText(0x1FFF, false), "1,2,3,4,5,6,7,8,9,10,11,12,13");
    EXPECT_EQ(ChannelMaskText(0x7FF, true), "1 - 11");
    EXPECT_EQ(ChannelMaskText(0x7FF, false), "1,2,3,4,5,6,7,8,9,10,11");
    EXPECT_EQ(ChannelMaskText(0, true), "");
    EXPECT_EQ(ChannelMaskText(0x421, true), "1,6,11");
    // Bits above channel 13 are dropped first, so the short form still applies.
    EXPECT_EQ(ChannelMaskText(0xFFFF, true), "1 - 13");
    EXPECT_EQ(ParseChannelMask(ChannelMaskText(0x1234, false)), 0x1234);
}

TEST(HexFields, PrefixedAndFixedForms) {
    // The digits follow the first 0x anywhere in the text; with no prefix or no valid digits the
    // default comes back.
    EXPECT_EQ(ParseHexPrefixed("mask=0x1FFF", -1), 0x1FFF);
    EXPECT_EQ(ParseHexPrefixed("0x", 7), 7);
    EXPECT_EQ(ParseHexPrefixed("0xZZ", 7), 7);
    EXPECT_EQ(ParseHexPrefixed("1FFF", 7), 7);
    EXPECT_EQ(Hex16(0x1ABCD), "ABCD");
    EXPECT_EQ(Hex16(-1), "FFFF");
    EXPECT_EQ(Hex16(10), "000A");
    EXPECT_EQ(FixedHex("AB", 4), "41420000");
    EXPECT_EQ(FixedHex("ABCDE", 2), "4142");
    EXPECT_EQ(FixedHex("", 0), "");
    // Hex17 pads with spaces, byte 20, up to 17 bytes (34 digits) and cuts longer text there.
    EXPECT_EQ(Hex17("AB"), "4142202020202020202020202020202020");
    EXPECT_EQ(Hex17(std::string(20, 'A')).size(), 34u);
    // Each digit pair becomes one byte, and a non-hex pair such as ZZ becomes a zero byte, so five
    // pairs give five bytes.
    EXPECT_EQ(HexToText("414200ZZ43"), std::string("AB\0\0C", 5));
    // A sensor's text field ends at its first zero byte.
    EXPECT_EQ(HexToSensorText("414200ZZ43"), "AB");
    EXPECT_EQ(HexToSensorText("25000000"), "%");
    EXPECT_EQ(HexToSensorText("4142"), "AB");
    EXPECT_EQ(HexToSensorText(""), "");
    EXPECT_EQ(HexToText("41$1420x"), std::string("A\0B\0", 4));  // prefixes are no digits
    EXPECT_EQ(HexToText(""), "");
}

TEST(HexFields, Floats) {
    // The digits are the big-endian IEEE single-precision bytes, and lower-case digits parse too.
    EXPECT_EQ(FloatToHex(1.0), "3F800000");
    EXPECT_EQ(FloatToHex(-2.5), "C0200000");
    EXPECT_FLOAT_EQ(HexToFloat("3F800000"), 1.0f);
    EXPECT_FLOAT_EQ(HexToFloat("c0200000"), -2.5f);
    EXPECT_FLOAT_EQ(HexToFloat(FloatToHex(0.030525031)), 0.030525031f);
    // Anything other than eight hex digits throws EConvertError.
    EXPECT_THROW(HexToFloat("3F80000"), EConvertError);
    EXPECT_THROW(HexToFloat("3F80000G"), EConvertError);
}

TEST(HexFields, SplittingAndBytes) {
    EXPECT_EQ(SplitCrLfLines("a\r\n\r\nb\r\nrest"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitCrLfLines("no end").empty());
    EXPECT_EQ(SplitText("a,b,", ','), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_TRUE(SplitText("", ',').empty());
    EXPECT_EQ(ReplaceChar("a b c", ' ', '$'), "a$b$c");
    // Positions are 1-based and name the pair's first digit: 3 reads FA, 4 runs past the end, and
    // 0 is rejected.
    EXPECT_EQ(HexByteAt("00FA", 3), 0xFA);
    EXPECT_EQ(HexByteAt("00FA", 4), -1);
    EXPECT_EQ(HexByteAt("00FZ", 3), -1);
    EXPECT_EQ(HexByteAt("00FA", 0), -1);
}

}  // namespace
