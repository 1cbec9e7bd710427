/*
 * Checks the discovery datagram helpers on their own, without sockets: requests are built and read
 * back, reply text is taken out of a datagram, device type codes are looked up, and numbers in
 * replies are read. Each helper is fed edge cases where a wrong length, kind, case or range must
 * be refused.
 */
#include "discovery/disc_datagrams.h"

#include <gtest/gtest.h>

#include "discovery/device_types.h"
#include "discovery/disc_resp.h"

namespace {

TEST(DiscDatagrams, RequestsAreBigEndianWithTheirKind) {
    EXPECT_EQ(BuildDiscRequest(0), std::string("\xC3\x3C\x00\x00\x00\x00", 6));
    EXPECT_EQ(BuildDiscRequest(0x1234), std::string("\xC3\x3C\x00\x00\x12\x34", 6));
    // Sequence and reply port each take two big-endian bytes, so 0xFFFF gives FF FF and 6767
    // (0x1A6F) gives 1A 6F.
    EXPECT_EQ(BuildDiscRequestWithPort(0xFFFF, 6767),
              std::string("\xC3\x3C\x00\xFF\xFF\xFF\x1A\x6F", 8));
}

TEST(DiscDatagrams, DevicesReadRequestsAndRefuseAnythingElse) {
    const auto plain = ParseDiscRequest(BuildDiscRequest(513));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Sequence, 513);
    EXPECT_FALSE(plain->ReplyPort);
    const auto withPort = ParseDiscRequest(BuildDiscRequestWithPort(2, 6768));
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->ReplyPort, 6768);
    // One trailing byte is enough to refuse: a request must have exactly its kind's length.
    EXPECT_FALSE(ParseDiscRequest(BuildDiscRequest(1) + "x"));
    EXPECT_FALSE(ParseDiscRequest(BuildDiscReply("<DI")));
    EXPECT_FALSE(ParseDiscRequest(""));
}

struct ExtractCase {
    const char* Name;
    std::string Datagram;
    std::optional<std::string> Text;
};

class ExtractReplyTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractReplyTest, Text) {
    EXPECT_EQ(ExtractReplyText(GetParam().Datagram), GetParam().Text);
}

const std::string kReplyHeader("\xC3\x3C\x00\x01", 4);

// The 8188-byte body plus the 4-byte header fills a whole 8192-byte receive, yet only the first
// 2048 characters come back. A datagram whose header is cut short, or whose kind is a request,
// yields no text at all, which is not the same as the empty text of a bare header.
INSTANTIATE_TEST_SUITE_P(
    Disc, ExtractReplyTest,
    testing::Values(
        ExtractCase{"Reply", kReplyHeader + "<DISC/>", "<DISC/>"},
        ExtractCase{"HeaderOnly", kReplyHeader, ""},
        ExtractCase{"EndsAtZeroByte", kReplyHeader + std::string("<A/>\0junk", 9), "<A/>"},
        ExtractCase{"CutAt2048", kReplyHeader + std::string(8188, 'x'), std::string(2048, 'x')},
        ExtractCase{"Short", std::string("\xC3\x3C\x00", 3), std::nullopt},
        ExtractCase{"OwnRequest", BuildDiscRequest(7), std::nullopt},
        ExtractCase{"OwnRequestWithPort", BuildDiscRequestWithPort(7, 6767), std::nullopt},
        ExtractCase{"WrongSignature", std::string("\xC3\x3D\x00\x01<A/>", 8), std::nullopt},
        ExtractCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DeviceTypes, CodesMatchExactly) {
    EXPECT_EQ(DeviceTypeFromCode("MGR"), 3);
    EXPECT_EQ(DeviceTypeFromCode("mgr"), 0);
    EXPECT_EQ(DeviceTypeFromCode(" MGR"), 0);
    EXPECT_EQ(DeviceTypeFromCode("??"), 0);
    EXPECT_EQ(DeviceTypeFromCode(""), 0);
    // Index 0 holds no code. Every other code is two characters except index 3, and each must map
    // back to its own index.
    for (size_t i = 1; i < kDeviceTypes.size(); ++i) {
        const std::string code = kDeviceTypes[i].Code;
        EXPECT_EQ(code.size(), i == 3 ? 3u : 2u) << code;
        EXPECT_EQ(DeviceTypeFromCode(code), i);
    }
    EXPECT_STREQ(DeviceTypeCaption(0), "???");
    EXPECT_STREQ(DeviceTypeCaption(200), "???");
}

// Only an optional sign followed by digits that fit in int32 counts. Anything else gives 0,
// including 2147483648, one past the maximum.
TEST(DiscNumbers, DecimalIntegersOnly) {
    const std::pair<const char*, int32_t> cases[] = {
        {"42", 42},        {"-7", -7}, {"+7", 7}, {"2147483647", 2147483647},
        {"2147483648", 0}, {" 1", 0},  {"1 ", 0}, {"0x10", 0},
        {"1.5", 0},        {"", 0},    {"-", 0}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(DiscNumber(text), value) << text;
    }
}

}  // namespace
