/*
 * Checks how DecodeSensorIdentity turns the cable's device type, an identity reply, a board reply,
 * the radio and the CCX capability into a sensor kind with up to two unit codes. It also checks
 * the process-wide generation flags the decoder raises. Board cases run as a parameterised table;
 * flags and CCX have their own tests.
 */
#include <gtest/gtest.h>

#include "model/identity.h"
#include "model/radio_type.h"

namespace {

// A 28-character board reply with the board type and the configuration bytes at 11, 13, 21.
std::string Board(int type, int c11 = 0, int c13 = 0, int b21 = 0) {
    char text[29];
    // Two type digits and eight zeros put c11 at characters 11-12 and c13 at 13-14; six more zeros
    // put b21 at 21-22, and six zeros end the 28.
    std::snprintf(text, sizeof text, "%02X00000000%02X%02X000000%02X000000", type, c11, c13, b21);
    return text;
}

struct IdentityCase {
    const char* what;
    TDeviceType device;
    std::string identity;
    std::string board;
    int kind;
    // Expected unit codes, -1 where the kind has none.
    int32_t engEnum1;
    int32_t engEnum2;
};

class DecodeIdentity : public testing::TestWithParam<IdentityCase> {};

// The byte at 13 often gives the first code directly: 0x2C is 44, 0x2A is 42, 0x3F is 63 and 0x00
// is 0. An extended board found through a counter cable takes kind 1 but keeps its codes.
TEST_P(DecodeIdentity, GivesKindAndCodes) {
    const IdentityCase& c = GetParam();
    const TSensorKindInfo info = DecodeSensorIdentity(c.device, c.identity, c.board, rtWifi, false);
    EXPECT_EQ(info.Kind, c.kind) << c.what;
    EXPECT_EQ(info.EngEnum1, c.engEnum1) << c.what;
    EXPECT_EQ(info.EngEnum2, c.engEnum2) << c.what;
}

constexpr TDeviceType kProg = TDeviceType::UsbProgrammer;
constexpr TDeviceType kCounter = TDeviceType::Counter;
constexpr TDeviceType kBeacon = TDeviceType::Beacon;

// With an unknown board type the cable decides the kind: programmer 0, counter 1, beacon 2. Cases
// named unconfigured stay at 0 on counter and beacon cables. Extended single boards report a
// second code of 0 rather than -1.
INSTANTIATE_TEST_SUITE_P(
    Boards, DecodeIdentity,
    testing::Values(
        IdentityCase{"unknown board", kProg, "D1000080", Board(0x99), 0, -1, -1},
        IdentityCase{"unknown board, counter", kCounter, "D1000080", Board(0x99), 1, -1, -1},
        IdentityCase{"unknown board, beacon", kBeacon, "D1000080", Board(0x99), 2, -1, -1},
        IdentityCase{"unconfigured, counter", kCounter, "D1000000", Board(0x52), 0, -1, -1},
        IdentityCase{"unconfigured, beacon", kBeacon, "D1000000", Board(0x52), 0, -1, -1},
        IdentityCase{"no identity at all", kProg, "", Board(0x52), 0, -1, -1},
        // A beacon's or a counter's Retrieve reads no "%%D0": the cable decides the kind.
        IdentityCase{"no identity, beacon", kBeacon, "", "", 2, -1, -1},
        IdentityCase{"no identity, counter", kCounter, "", "", 1, -1, -1},
        IdentityCase{"humidity/temperature", kProg, "D1000080", Board(0x51), 4, 63, 61},
        IdentityCase{"temperature", kProg, "D1000080", Board(0x54), 3, 70, -1},
        IdentityCase{"analog/counter", kProg, "D1000080", Board(0x28, 0, 0x41), 6, 0x41, 38},
        IdentityCase{"dual analog", kProg, "D1000080", Board(0x76, 0xAC, 0x2C), 8, 44, 43},
        IdentityCase{"dual analog, one channel", kProg, "D1000080", Board(0x76, 0x01, 0x7F), 7, 63,
                     -1},
        IdentityCase{"extended single", kProg, "F1000080", Board(0x76, 0x01, 0x7F), 15, 63, 0},
        IdentityCase{"extended dual", kProg, "FB000080", Board(0x75, 0xAC, 0x2C), 13, 44, 43},
        IdentityCase{"extended board, counter cable", kCounter, "F1000080", Board(0x75, 0xAC, 0x2C),
                     1, 44, 43},
        IdentityCase{"B board, one channel", kProg, "D1000080", Board(0x72, 0x01, 0x2A), 9, 42, -1},
        IdentityCase{"B board, one analog channel", kProg, "D1000080", Board(0x72, 0x01, 0x00), 7,
                     0, -1},
        IdentityCase{"B board, one temperature channel", kProg, "D1000080", Board(0x72, 0x01, 0x3F),
                     7, 63, -1},
        IdentityCase{"B board, two channels", kProg, "D1000080", Board(0x71, 0xAC, 0x2C), 10, 44,
                     43},
        IdentityCase{"B board, second code 63", kProg, "D1000080", Board(0x71, 0xFE, 0x2C), 8, 44,
                     63},
        IdentityCase{"B board, first code 0", kProg, "D1000080", Board(0x71, 0xAC, 0x00), 8, 0, 43},
        IdentityCase{"B board, no second type", kProg, "D1000080", Board(0x71, 0x02, 0x2C), 8, 44,
                     0},
        IdentityCase{"counter B", kProg, "D1000080", Board(0x10), 11, -1, -1},
        IdentityCase{"counter C", kProg, "D10000C0", Board(0x11), 12, -1, -1},
        IdentityCase{"directional counter", kProg, "D1000080", Board(0x65), 14, -1, -1}));

TEST(DecodeIdentityFlags, LoggingGenerationAndProcessFlags) {
    // The flags are process-wide, so the test clears them first and last to keep them from leaking
    // into other tests.
    ResetIdentityFlagsForTest();
    TSensorKindInfo info = DecodeSensorIdentity(kProg, "D1000001", Board(0x52), rtWifi, false);
    EXPECT_FALSE(info.Logging);
    EXPECT_EQ(info.IsAdvancedOptions, 0);
    EXPECT_FALSE(IdentityFlagFA());

    // FA gives logging, advanced level 1 and calibration, and raises only the FA flag; FB then
    // gives level 2 without calibration.
    info = DecodeSensorIdentity(kProg, "FA000080", Board(0x52), rtWifi, false);
    EXPECT_TRUE(info.Logging);
    EXPECT_EQ(info.IsAdvancedOptions, 1);
    EXPECT_TRUE(info.IsCalibration);
    EXPECT_TRUE(IdentityFlagFA());
    EXPECT_FALSE(IdentityFlagFB());

    info = DecodeSensorIdentity(kProg, "FB000080", Board(0x52), rtWifi, false);
    EXPECT_EQ(info.IsAdvancedOptions, 2);
    EXPECT_FALSE(info.IsCalibration);
    EXPECT_TRUE(IdentityFlagFB());

    // The flags never go back during the run.
    DecodeSensorIdentity(kProg, "D1000080", Board(0x52), rtWifi, false);
    EXPECT_TRUE(IdentityFlagFA());
    EXPECT_TRUE(IdentityFlagFB());
    ResetIdentityFlagsForTest();
    // Raising flag 2 sets FB alone.
    RaiseIdentityFlag(2);
    EXPECT_FALSE(IdentityFlagFA());
    EXPECT_TRUE(IdentityFlagFB());
    ResetIdentityFlagsForTest();
}

// CCX needs all three: a Wi-Fi radio, the capability argument, and a hex identity whose fifth
// character is 3, as in D0003080 and DF013F80. Taking away any one of them, or starting the
// identity with a non-hex ZZ, turns it off.
TEST(DecodeIdentityFlags, CCXNeedsWifiCapabilityAndD3Identity) {
    struct Case {
        std::string identity;
        int radio;
        bool capable;
        bool expected;
    } cases[] = {
        {"D0003080", rtWifi, true, true},   {"DF013F80", rtWifi, true, true},
        {"D0002080", rtWifi, true, false},  {"D0003080", rtDigiXSC, true, false},
        {"D0003080", rtWifi, false, false}, {"ZZ003080", rtWifi, true, false},
    };
    for (const Case& c : cases) {
        const TSensorKindInfo info =
            DecodeSensorIdentity(kProg, c.identity, Board(0x52), c.radio, c.capable);
        EXPECT_EQ(info.IsCCXSupported, c.expected) << c.identity << " radio " << c.radio;
        // The result reports the radio passed in.
        EXPECT_EQ(info.RadioType, c.radio);
    }
    // Extended boards end before the CCX check.
    EXPECT_FALSE(DecodeSensorIdentity(kProg, "F0003080", Board(0x76, 0xAC, 0x2C), rtWifi, true)
                     .IsCCXSupported);
}

}  // namespace
