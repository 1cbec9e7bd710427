/*
 * Checks the address and hexadecimal-text helpers against tables of inputs and expected results.
 * The address helpers decide which dotted IPv4 texts are valid, normalize them, turn them into
 * numbers and test range bounds. The hex helpers check and parse hex text and convert between
 * bytes and hex. Each helper is called directly, and no state is shared between the tests.
 */
#include <gtest/gtest.h>

#include "core/address.h"
#include "core/hex_text.h"

TEST(AddressTest, IsValidIp) {
    // clang-format off
    const std::vector<std::pair<std::string, bool>> cases = {
        {"10.0.0.1", true},     {"10. 0.0.1", true},   {" 192.168.1.254 ", true},
        {"0.0.0.0", true},      {"255.255.255.255", true},
        {"10.0.0", false},      {"256.0.0.1", false},  {"1.2.3.4.", false},
        {"1..3.4", false},      {"a.b.c.d", false},    {"1.2.3.-4", false},
        {"", false},            {"1.2.3. ", false},
        // Leading zeros are decimal forms too; the value decides.
        {"010.001.000.255", true}, {"0010.0.0.00255", true},
        {"256.1.1.1", false},   {"1..2.3", false},     {"1.2.3.0256", false},
        {"1.2.3.99999999999", false}, {"$10.0.0.1", false}, {"+1.2.3.4", false},
    };
    // clang-format on
    for (const auto& [text, valid] : cases) {
        // Quoting the text in the failure message makes stray leading or trailing spaces visible.
        EXPECT_EQ(IsValidIp(text), valid) << "'" << text << "'";
    }
}

TEST(AddressTest, NormalizeIpReversesAndStripsZeros) {
    // Each octet loses its leading zeros, so "010" becomes "10" and "001" becomes "1". The four
    // octets then come out last first.
    EXPECT_EQ(NormalizeIp("192.168.001.010"), "10.1.168.192");
    EXPECT_EQ(NormalizeIp(" 10. 0.000.1"), "1.0.0.10");
}

TEST(AddressTest, IpToNumberKeepsNaturalOrder) {
    EXPECT_LT(IpToNumber("9.0.0.0"), IpToNumber("10.0.0.0"));
    EXPECT_LT(IpToNumber("10.0.0.255"), IpToNumber("10.0.1.0"));
    // The first octet lands in the high byte (192 is C0 and 168 is A8), so numeric order follows
    // address order. Text that is not an address maps to all ones.
    EXPECT_EQ(IpToNumber("192.168.1.2"), 0xC0A80102u);
    EXPECT_EQ(IpToNumber("not an address"), 0xFFFFFFFFu);
}

TEST(AddressTest, InRangeBounds) {
    // The fourth argument decides whether the lower bound itself counts: 5 lies in 5..10 only when
    // it is true. 6 passes either way, and 11 is above the upper bound.
    EXPECT_TRUE(InRange(5, 5, 10, true));
    EXPECT_FALSE(InRange(5, 5, 10, false));
    EXPECT_TRUE(InRange(6, 5, 10, false));
    EXPECT_FALSE(InRange(11, 5, 10, true));
}

TEST(HexTextTest, IsHexText) {
    // The second argument demands uppercase letters. "ABC" fails even though each of its letters
    // is a hex digit, while empty text passes.
    EXPECT_TRUE(IsHexText("0a1B", false));
    EXPECT_FALSE(IsHexText("0a1B", true));
    EXPECT_TRUE(IsHexText("0A1B", true));
    EXPECT_FALSE(IsHexText("ABC", false));
    EXPECT_TRUE(IsHexText("", true));
    EXPECT_FALSE(IsHexText("0G", false));
}

TEST(HexTextTest, ParseHexForms) {
    EXPECT_EQ(ParseHex("FF"), 255);
    // ParseHex accepts a leading "$" or "0x" before the digits. A prefix with nothing after it,
    // empty text, or a letter that is not hex throws EConvertError.
    EXPECT_EQ(ParseHex("$1a"), 26);
    EXPECT_EQ(ParseHex("0x10"), 16);
    EXPECT_THROW(ParseHex("xyz"), EConvertError);
    EXPECT_THROW(ParseHex(""), EConvertError);
    EXPECT_THROW(ParseHex("0x"), EConvertError);
}

TEST(HexTextTest, BytesRoundTrip) {
    EXPECT_EQ(BytesToHex(std::string("\x00\x7f\xff%", 4)), "007FFF25");
    EXPECT_EQ(HexToBytes("007FFF25"), std::string("\x00\x7f\xff%", 4));
    // With an odd count, the last single digit becomes a byte of its own: "414" gives 0x41 ("A")
    // and then 0x04.
    EXPECT_EQ(HexToBytes("414"), std::string("A\x04"));
    EXPECT_THROW(HexToBytes("4G"), EConvertError);
    // A pair is two digits: the prefixes ParseHex accepts make it a conversion error.
    for (const char* hex : {"$1", "41$F", "0x", "4 "}) {
        // ParseHexDigits is held to the same two-digit rule as HexToBytes, so "$", "0x" and a
        // trailing space are rejected by both.
        EXPECT_THROW(HexToBytes(hex), EConvertError) << hex;
        EXPECT_THROW(ParseHexDigits(hex), EConvertError) << hex;
    }
}
