/*
 * Checks the extended-sensor reply decoders: the fixed-layout setup reply in its first and second
 * generations and its faults, the two-channel scaling reply, and the type names. Each decoder
 * returns an empty string on success or the error text.
 */
#include <gtest/gtest.h>

#include "model/extended_io.h"
#include "model/hex_fields.h"

namespace {

// Channel codes 3F/2C, types 1/2, poll 4 (60 s), display 10, stop 3, battery 5,
// speaker and attention on.
const std::string kHead = "3F2C0102040A030581";
const std::string kSerial = "3132333435363738";  // "12345678"

TEST(ExtendedIO, FirstGenerationReplyAtTheLengthLimit) {
    TOEMAdvSensorSetup setup;
    setup.ChannelName = {"old", "old"};
    // 18 head digits plus 16 serial digits make 34, the first-generation length; one digit fewer
    // is rejected and the setup is left as it was.
    const std::string reply = kHead + kSerial;
    ASSERT_EQ(reply.size(), 34u);
    EXPECT_EQ(DecodeExtendedIO(1, reply, setup), "");
    EXPECT_TRUE(setup.UsesExtended);
    EXPECT_EQ(setup.ExEEU[0], 0x3F);
    EXPECT_EQ(setup.ExEEU[1], 0x2C);
    EXPECT_EQ(setup.ExIOType[0], 1);
    EXPECT_EQ(setup.ExIOType[1], 2);
    EXPECT_EQ(setup.ProbePollTime, 60);
    EXPECT_EQ(setup.DisplayOnTime, 10);
    EXPECT_EQ(setup.XmitStop, 3);
    EXPECT_EQ(setup.BatteryLow, 5);
    EXPECT_TRUE(setup.SpeakerEnable);
    EXPECT_TRUE(setup.AttentionEnable);
    EXPECT_EQ(setup.ProbeSerialNumber, "12345678");
    // A first-generation reply carries no names, so earlier channel names are cleared.
    EXPECT_EQ(setup.ChannelName[0], "");

    TOEMAdvSensorSetup shorter;
    shorter.ExEEU[0] = 9;
    EXPECT_EQ(DecodeExtendedIO(1, reply.substr(0, 33), shorter), "%%F4 Bad Response");
    EXPECT_EQ(shorter.ExEEU[0], 9);
}

TEST(ExtendedIO, SecondGenerationNamesAndSerial) {
    // Each 7-byte name is 14 hex digits, so two names add 28 digits after the 18-digit head.
    const std::string names = FixedHex("Chan1", 7) + FixedHex("Chan2", 7);
    TOEMAdvSensorSetup setup;
    EXPECT_EQ(DecodeExtendedIO(2, kHead + names + kSerial, setup), "");
    EXPECT_EQ(setup.ChannelName[0], "Chan1");
    EXPECT_EQ(setup.ChannelName[1], "Chan2");
    EXPECT_EQ(setup.ProbeSerialNumber, "12345678");

    // A serial number whose first byte is FF reads as not assigned.
    EXPECT_EQ(DecodeExtendedIO(2, kHead + names + "FF00000000000000", setup), "");
    EXPECT_EQ(setup.ProbeSerialNumber, "not assigned");
    // A second-generation reply must reach the serial number at 47.
    EXPECT_EQ(DecodeExtendedIO(2, kHead + kSerial, setup), "%%F4Bad Response");
    // A failed decode leaves UsesExtended off even though the call before had set it.
    EXPECT_FALSE(setup.UsesExtended);
}

TEST(ExtendedIO, FaultsAndUnsupportedType) {
    struct Case {
        std::string reply;
        const char* error;
    } cases[] = {
        {"3F2C0102040A0305ZZ" + kSerial, "%%F4Bad Response"},
        {"3F2C0002040A030581" + kSerial, "Utility does not support Pass-thru I/O type!"},
        {kHead + "FF" + kSerial.substr(2), ""},
    };
    // A non-hex byte in the head fails, a first I/O type of 00 is refused, and a serial beginning
    // FF is still accepted; UsesExtended ends up on only when there is no error.
    for (const Case& c : cases) {
        TOEMAdvSensorSetup setup;
        EXPECT_EQ(DecodeExtendedIO(1, c.reply, setup), c.error) << c.reply;
        EXPECT_EQ(setup.UsesExtended, std::string(c.error).empty()) << c.reply;
    }
    TOEMAdvSensorSetup setup;
    setup.UsesExtended = true;
    setup.BatteryLow = 7;
    // An empty reply is no error: it only turns extended mode off and keeps the other fields.
    EXPECT_EQ(DecodeExtendedIO(1, "", setup), "");
    EXPECT_FALSE(setup.UsesExtended);
    EXPECT_EQ(setup.BatteryLow, 7);
}

// One channel is four floats of 8 hex digits, 4 unit bytes as 8 hex digits and two decimal digits,
// 42 characters in all, so two channels make the required 84.
std::string ScalingChannel(double engrScale, double engrOffset, double convScale, double convOffset,
                           const std::string& units, const char* decimals) {
    return FloatToHex(engrScale) + FloatToHex(engrOffset) + FloatToHex(convScale) +
           FloatToHex(convOffset) + FixedHex(units, 4) + decimals;
}

TEST(ExtendedScaling, TwoChannelsAtTheLengthLimit) {
    const std::string reply =
        ScalingChannel(0.5, -10, 1.8, 32, "degF", "02") + ScalingChannel(1, 0, 1, 0, "V", "13");
    ASSERT_EQ(reply.size(), 84u);
    TOEMAdvEngrIO channels{};
    EXPECT_EQ(DecodeExtendedScaling(reply, channels), "");
    EXPECT_FLOAT_EQ(channels[0].EngrScale, 0.5f);
    EXPECT_FLOAT_EQ(channels[0].EngrOffset, -10.0f);
    EXPECT_FLOAT_EQ(channels[0].ConvScale, 1.8f);
    EXPECT_FLOAT_EQ(channels[0].ConvOffset, 32.0f);
    EXPECT_EQ(channels[0].Units, "degF");
    EXPECT_EQ(channels[0].Decimals, 2);
    EXPECT_EQ(channels[1].Units, "V");  // the zero padding is no character
    EXPECT_EQ(channels[1].Decimals, 13);

    EXPECT_EQ(DecodeExtendedScaling(reply.substr(0, 83), channels), "%%F6 Bad Response");
    std::string bad = reply;
    // Index 43 lies in the second channel's first float, characters 42 to 49, so one bad digit
    // there fails the whole reply.
    bad[43] = 'X';
    EXPECT_EQ(DecodeExtendedScaling(bad, channels), "%%F6 Bad Response");
    bad = reply;
    bad[40] = 'A';  // decimals are decimal digits
    EXPECT_EQ(DecodeExtendedScaling(bad, channels), "%%F6 Bad Response");
}

TEST(ExtendedIO, TypeNames) {
    EXPECT_EQ(ExIOTypeName(0), "RawRTD");
    EXPECT_EQ(ExIOTypeName(6), "ProbeHumdity");
    EXPECT_EQ(ExIOTypeName(8), "Contact");
    EXPECT_EQ(ExIOTypeName(9), "");
}

}  // namespace
