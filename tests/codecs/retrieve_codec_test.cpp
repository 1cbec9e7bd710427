/*
 * Checks the retrieve path of the codecs in two halves. BuildRetrieveScript is asked for the
 * command script that reads a sensor, and the Decode functions are fed reply lines of the form
 * "command=value" to fill a TSensorSetup or TWifiNetworkSetup. Identity and SetupFor build the
 * sensor identity and a setup that carries it, because the decoders choose their fields by the
 * kind, the engineering codes and the device type held in the setup. Every decoder returns "" on
 * success and an error text naming the command when a reply cannot be read. Script assertions
 * compare command texts in order through CommandTexts.
 */
#include <gtest/gtest.h>

#include "codecs/retrieve_decoders.h"
#include "codecs/retrieve_script.h"
#include "model/radio_type.h"
#include "script_text.h"

namespace {

// Builds a sensor identity from the kind, the two engineering codes, the logging flag and the
// optional CCX and advanced-options values. The radio type is always rtWifi, so tests that need
// another radio pass it to BuildRetrieveScript or set it in a context.
TSensorKindInfo Identity(int kind, int32_t eng1, int32_t eng2, bool logging, bool ccx = false,
                         int advanced = 0) {
    TSensorKindInfo info;
    info.Kind = static_cast<uint8_t>(kind);
    info.EngEnum1 = eng1;
    info.EngEnum2 = eng2;
    info.Logging = logging;
    info.RadioType = rtWifi;
    info.IsCCXSupported = ccx;
    info.IsAdvancedOptions = static_cast<uint8_t>(advanced);
    return info;
}

// Shared identities: a logging temperature sensor with code 70 and -1 as its second code, and a
// logging humidity-temperature sensor with codes 63 and 61 for its two channels.
const TSensorKindInfo kTemperature = Identity(skTemperature, 70, -1, true);
const TSensorKindInfo kHumidity = Identity(skHumidityTemperature, 63, 61, true);

// Wraps an identity in a setup that also carries the device type the decoders read. Without a
// device argument it is the USB programmer.
TSensorSetup SetupFor(const TSensorKindInfo& identity,
                      TDeviceType device = TDeviceType::UsbProgrammer) {
    TSensorSetup setup;
    setup.DeviceType = device;
    setup.SensorKind = identity;
    return setup;
}

}  // namespace

// A beacon reads no alarm blocks and no radio. The CCX beacon reads "%%A8" before its "%%E0"
// options, and one without CCX support reads only "%%E0", here on a Digi radio at version 0.
TEST(RetrieveScriptTest, BeaconReadsOnlyItsOptionsAndCcx) {
    const TSensorKindInfo ccxBeacon = Identity(skBeacon, -1, -1, false, true);
    auto script = BuildRetrieveScript(ccxBeacon, TDeviceType::Beacon, true, rtWifi, 14);
    ASSERT_TRUE(script);
    EXPECT_EQ(CommandTexts(*script), (std::vector<std::string>{"%%A8", "%%E0"}));
    script = BuildRetrieveScript(Identity(skBeacon, -1, -1, false), TDeviceType::Beacon, true,
                                 rtDigiXSC, 0);
    EXPECT_EQ(CommandTexts(*script), (std::vector<std::string>{"%%E0"}));
}

// For a humidity sensor on Wi-Fi, the sensor part stays fixed and only the radio commands after
// "!2MODEM" change with the version. Versions 0 and 1 add "get keys", from 9 the set changes and
// ends with "leave", and from 14 "get comm" returns before "get broadcast". The cases give both
// ends of each band.
TEST(RetrieveScriptTest, RadioCommandsFollowTheFirmwareVersion) {
    struct Case {
        int version;
        std::vector<std::string> radio;
    };
    const std::vector<Case> cases = {
        {0, {"get comm", "get ip", "get time", "get wlan", "get keys"}},
        {1, {"get comm", "get ip", "get time", "get wlan", "get keys"}},
        {2, {"get comm", "get ip", "get time", "get wlan"}},
        {8, {"get comm", "get ip", "get time", "get wlan"}},
        {9, {"get ip", "get dns", "get opt", "get wlan", "get sys", "get broadcast", "leave"}},
        {13, {"get ip", "get dns", "get opt", "get wlan", "get sys", "get broadcast", "leave"}},
        {14,
         {"get ip", "get dns", "get opt", "get wlan", "get sys", "get comm", "get broadcast",
          "leave"}},
        {16,
         {"get ip", "get dns", "get opt", "get wlan", "get sys", "get comm", "get broadcast",
          "leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto script =
            BuildRetrieveScript(kHumidity, TDeviceType::UsbProgrammer, false, rtWifi, c.version);
        // Fixed sensor part for a two-channel kind without advanced options: both alarm blocks
        // "%%A4" and "%%A6" are read, and "!2MODEM" precedes the radio commands.
        std::vector<std::string> expected = {"%%A0", "%%A2", "%%D1", "%%A4", "%%A6", "!2MODEM"};
        expected.insert(expected.end(), c.radio.begin(), c.radio.end());
        EXPECT_EQ(CommandTexts(*script), expected);
        // Every radio command waits 1500 and collects its reply, except "leave", whose reply is
        // not collected.
        for (const auto& item : *script) {
            if (item->Kind == TCmdKind::Radio) {
                EXPECT_EQ(item->Collect, item->Cmd != "leave") << item->Cmd;
                EXPECT_EQ(item->Timeout, 1500);
            }
        }
        // Old radios may lose the alarm reads: they are tolerated there.
        const TCmdKind alarmKind = c.version < 6 ? TCmdKind::SensorTolerant : TCmdKind::Sensor;
        EXPECT_EQ(ItemOf(*script, "%%A4").Kind, alarmKind);
        EXPECT_EQ(ItemOf(*script, "%%A6").Kind, alarmKind);
        // The first sensor read gets the longer 2000 timeout, whatever the version.
        EXPECT_EQ(ItemOf(*script, "%%A0").Timeout, 2000);
    }
}

// The sensor part of the script depends on the kind and the device, and the radio part on the
// radio type.
TEST(RetrieveScriptTest, KindDeviceAndRadioShapeTheSensorPart) {
    const TSensorKindInfo advanced = Identity(skExtendedSingle, 44, -1, false, false, 2);
    // An advanced single-channel sensor on a Digi radio. After "!2SENSOR" it reads the three
    // "%%EF" descriptor commands and only the "%%A4" alarm block. Its radio part is the AT queries
    // between "2MODEMCMD" and "2MODEMDATA".
    auto script = BuildRetrieveScript(advanced, TDeviceType::UsbProgrammer, true, rtDigiXSC, 0);
    EXPECT_EQ(CommandTexts(*script),
              (std::vector<std::string>{"!2SENSOR", "%%A0", "%%A2", "%%EF0003", "%%EF0004",
                                        "%%EF0005", "%%A4", "2MODEMCMD", "ATDT", "ATHP", "ATPL",
                                        "ATRN", "ATRO", "ATVR", "2MODEMDATA"}));
    const TSensorKindInfo counter = Identity(skCounter, -1, -1, false);
    // A counter with no radio reads both alarm blocks and its "%%E0" options. It still ends with
    // "!2MODEM", and no radio command follows.
    script = BuildRetrieveScript(counter, TDeviceType::Counter, true, rtNone, 0);
    EXPECT_EQ(CommandTexts(*script),
              (std::vector<std::string>{"!2SENSOR", "%%A0", "%%A4", "%%A6", "%%E0", "!2MODEM"}));
    const TSensorKindInfo ccx = Identity(skTemperature, 70, -1, false, true);
    // With CCX support and the third argument false, the script opens with "%%A8" and has no
    // "!2SENSOR".
    script = BuildRetrieveScript(ccx, TDeviceType::UsbProgrammer, false, rtWifi, 10);
    EXPECT_EQ(CommandTexts(*script)[0], "%%A8");
}

TEST(DecodeSensorSettingsTest, PeriodsTriesAndIdentification) {
    // The same setup is decoded three times, so each later decode shows which fields follow the
    // version and the identity text and which are overwritten.
    TSensorSetup setup = SetupFor(kTemperature);
    // Identity "D0" firmware 0x31 with "AF": the reporting options are read.
    const TReplyList replies = {
        "%%A0=" + std::string(12, '0') + "010000",
        // Flags 0x9F: alarm on exit, enterprise static IP, RSSI class 3, extra parameters.
        "%%A2=9F03000A",
        "%%D1=" + std::string("526F6F6D20313200000000") + std::string(74, '0'),
        "%%A4=0FFF0F0000FF",
    };
    // The identity text is the fourth argument. ASSERT stops the test before the field checks if
    // any reply was refused.
    ASSERT_EQ(DecodeSensorSettings(replies, setup, 8, "D03100AF"), "");
    EXPECT_EQ(setup.TransmitPeriod, 240);
    EXPECT_TRUE(setup.IncludeRSSI);
    EXPECT_EQ(setup.RSSIXmitClass, 3);
    EXPECT_EQ(setup.ExtraParmsFlag, 1);
    EXPECT_TRUE(setup.EnterpriseStaticIP);
    EXPECT_EQ(setup.NoTries, 4);  // 3 + 1 before version 9
    EXPECT_EQ(setup.LoggingPeriod, 300);
    // A sensor's texts end at their first zero byte: the padding is no character.
    EXPECT_EQ(setup.IDUser, "Room 12");
    EXPECT_EQ(setup.IDLocation, "");

    // Decoding again at version 9 with firmware 0x30 drops the extra try, and it clears the RSSI
    // flag that the first decode set.
    ASSERT_EQ(DecodeSensorSettings(replies, setup, 9, "D03000AF"), "");
    EXPECT_EQ(setup.NoTries, 3);
    EXPECT_FALSE(setup.IncludeRSSI);  // firmware 0x30 has no reporting options
    // A tries byte of zero is raised to 1 rather than kept. With only "%%A2" present and an empty
    // identity text, the decode still succeeds.
    const TReplyList zeroTries = {"%%A2=00000000"};
    ASSERT_EQ(DecodeSensorSettings(zeroTries, setup, 9, ""), "");
    EXPECT_EQ(setup.NoTries, 1);
}

// Kinds without the report block leave NoTries at -1, even when "%%A2" carries a tries byte.
TEST(DecodeSensorSettingsTest, KindsWithoutReportBlockHaveNoTries) {
    TSensorSetup general = SetupFor(Identity(skGeneral, -1, -1, true));
    ASSERT_EQ(DecodeSensorSettings({"%%A2=00050000"}, general, 9, ""), "");
    EXPECT_EQ(general.NoTries, -1);

    TSensorSetup counter = SetupFor(Identity(skCounter, -1, -1, false), TDeviceType::Counter);
    // The counter's period comes from the last byte of "%%A0": 0x3C is 60. "%%E0" sets the
    // direction on and a group timeout of 2.0.
    ASSERT_EQ(DecodeSensorSettings({"%%A0=000000000000003C", "%%E0=0140"}, counter, 9, ""), "");
    EXPECT_EQ(counter.NoTries, -1);
    EXPECT_EQ(counter.TransmitPeriod, 60);
    EXPECT_TRUE(counter.CounterDirection);
    EXPECT_DOUBLE_EQ(counter.CounterGroupTimeout, 2.0);

    TSensorSetup beacon = SetupFor(Identity(skBeacon, -1, -1, false), TDeviceType::Beacon);
    // A beacon's single "%%E0" byte, read at version 0, turns the direction off and the power on.
    ASSERT_EQ(DecodeSensorSettings({"%%E0=0A"}, beacon, 0, ""), "");
    EXPECT_FALSE(beacon.CounterDirection);
    EXPECT_TRUE(beacon.CounterPower);
}

TEST(DecodeChannelAlarmsTest, LimitsSpansAndDisabledLimits) {
    // Channel 2's limits are preset to values the reply cannot produce, so the checks below can
    // see that disabled limits keep them.
    TSensorSetup setup = SetupFor(kHumidity);
    setup.AlarmChannelInfo[1].HighValue = 55.5;
    setup.AlarmChannelInfo[1].HighSpan = 45;
    setup.AlarmChannelInfo[1].LowValue = 11.0;
    setup.AlarmChannelInfo[1].LowSpan = 30;
    // Channel 1 (code 63): high raw 0xFFF = 85.0 for 30 s, low raw 0 = -40.0 for 15 s.
    // Channel 2: both spans FF disable the limits, which keep their previous values.
    const TReplyList replies = {"%%A2=010028", "%%A4=0FFF02000001", "%%A6=0100FF0020FF"};
    ASSERT_EQ(DecodeSensorSettings(replies, setup, 9, ""), "");
    const TAlarmChannelInfo& one = setup.AlarmChannelInfo[0];
    EXPECT_TRUE(one.HighEnable);
    EXPECT_NEAR(one.HighValue, 85.0, 1e-5);
    EXPECT_EQ(one.HighSpan, 30);
    EXPECT_TRUE(one.LowEnable);
    EXPECT_NEAR(one.LowValue, -40.0, 1e-6);
    EXPECT_EQ(one.LowSpan, 15);
    const TAlarmChannelInfo& two = setup.AlarmChannelInfo[1];
    EXPECT_FALSE(two.HighEnable);
    EXPECT_FALSE(two.LowEnable);
    EXPECT_DOUBLE_EQ(two.HighValue, 55.5);
    EXPECT_EQ(two.HighSpan, 45);
    EXPECT_DOUBLE_EQ(two.LowValue, 11.0);
    EXPECT_EQ(two.LowSpan, 30);
    // The hysteresis is a percentage of the span. 40 × 0.030525031 = 1.2210, / 125 = 0.009768, ×
    // 100 ≈ 0.977.
    EXPECT_TRUE(setup.AlarmExit);
    // h = 0x28 counts of 0.030525031 over a 125-degree span.
    EXPECT_NEAR(setup.Hysteresis, 40 * 0.030525031 / 125 * 100, 1e-9);
}

// With no reply at all the decoder still succeeds, and both limits come out enabled with spans of
// 15.
TEST(DecodeChannelAlarmsTest, MissingReplyReadsAsEnabledLimitsAtTheOffset) {
    TSensorSetup setup = SetupFor(kTemperature);
    ASSERT_EQ(DecodeSensorSettings({}, setup, 5, ""), "");
    const TAlarmChannelInfo& one = setup.AlarmChannelInfo[0];
    EXPECT_TRUE(one.HighEnable);
    EXPECT_TRUE(one.LowEnable);
    EXPECT_DOUBLE_EQ(one.HighValue, 0.0);  // code 70 has offset 0
    EXPECT_EQ(one.HighSpan, 15);
    EXPECT_EQ(one.LowSpan, 15);
}

// A scaled channel converts the raw limit with the setup's own scale and offset. Raw 0x0064 is
// 100, and 100 × 0.5 + 10.0 = 60.0. The low span FF disables that limit, which keeps its preset
// 3.0.
TEST(DecodeChannelAlarmsTest, ScaledChannelUsesTheSensorsScale) {
    TSensorSetup setup = SetupFor(Identity(skExtendedSingle, 44, -1, false, false, 2));
    setup.AdvancedSetup.ExChannel[0].EngrScale = 0.5;
    setup.AdvancedSetup.ExChannel[0].EngrOffset = 10.0;
    setup.AlarmChannelInfo[0].LowValue = 3.0;
    ASSERT_EQ(DecodeSensorSettings({"%%A4=0064010000FF"}, setup, 9, ""), "");
    EXPECT_DOUBLE_EQ(setup.AlarmChannelInfo[0].HighValue, 60.0);
    EXPECT_FALSE(setup.AlarmChannelInfo[0].LowEnable);
    EXPECT_DOUBLE_EQ(setup.AlarmChannelInfo[0].LowValue, 3.0);
}

TEST(DecodeCCXTest, BlockFieldsAndBadResponses) {
    TWifiNetworkSetup network;
    // The first byte of the "%%A8" block sets the CCX flags. FF gives support without use, 00
    // turns use on, and 01 turns support off. Later bytes give the period, the mask 0x0421 and the
    // rate.
    ASSERT_EQ(DecodeCCX({"%%A8=FF0004042108"}, network), "");
    EXPECT_TRUE(network.SupportCCX);
    EXPECT_FALSE(network.UseCCX);
    EXPECT_EQ(network.CCXTransmitPeriod, 60);
    EXPECT_EQ(network.CCXChannelMask, 0x0421);
    EXPECT_EQ(network.CCXDataRate, 8);
    ASSERT_EQ(DecodeCCX({"%%A8=000000000F0C"}, network), "");
    EXPECT_TRUE(network.UseCCX);
    EXPECT_EQ(network.CCXTransmitPeriod, 15);
    ASSERT_EQ(DecodeCCX({"%%A8=010000000F0C"}, network), "");
    EXPECT_FALSE(network.SupportCCX);
    // A reply one byte short, a pair that is not hexadecimal, and a reply to another command all
    // fail with the same text. The result is returned, not thrown.
    for (const char* bad : {"%%A8=FF00040421", "%%A8=FF00XX042108", "%%A0=1"}) {
        EXPECT_EQ(DecodeCCX({std::string(bad)}, network), "%%A8 - Bad Response") << bad;
    }
}

// The destination depends on the reply names the version prints. Up to 6 the "ADDR" line is used,
// at 7 and 8 "Name1" unless it is empty, and from 9 the "HOST" line gives the address and the port
// after ":", with "Name" chosen as the destination unless "Backup" is "backup2".
TEST(DecodeWifiNetworkTest, AddressingAndDestinationByVersion) {
    struct Case {
        const char* name;
        int version;
        TReplyList replies;
        std::string destination;
        std::string port;
    };
    const std::vector<Case> cases = {
        {"old radio reads ADDR",
         6,
         {"ADDR=10.0.0.9", "Name1=collector", "port=2000"},
         "10.0.0.9",
         "2000"},
        {"V 7 prefers Name1",
         7,
         {"ADDR=10.0.0.9", "Name1=collector", "port=2000"},
         "collector",
         "2000"},
        {"V 8 falls back to ADDR", 8, {"ADDR=10.0.0.9", "Name1=", "port=2001"}, "10.0.0.9", "2001"},
        {"V 9 Name with backup2",
         9,
         {"HOST=10.1.1.1:6767", "Name=srv", "Backup=backup2"},
         "10.1.1.1",
         "6767"},
        {"V 9 Name otherwise", 9, {"HOST=10.1.1.1:6767", "Name=srv", "Backup=srv"}, "srv", "6767"},
        {"unresolved host with a port", 14, {"HOST=0.0.0.0:2101", "Name="}, "", "2101"},
        {"port cut to five", 14, {"HOST=1.2.3.4:1234567"}, "1.2.3.4", "12345"},
    };
    TCodecSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWifiNetworkSetup network;
        // The port is preset to "keep" so every case shows that the decoder overwrote it.
        network.DestinationPort = "keep";
        ASSERT_EQ(DecodeWifiNetwork(c.replies, network, c.version, false, settings), "");
        EXPECT_EQ(network.Destination, c.destination);
        EXPECT_EQ(network.DestinationPort, c.port);
    }
    TWifiNetworkSetup network;
    network.DestinationPort = "6767";
    ASSERT_EQ(DecodeWifiNetwork({"HOST=host.example"}, network, 9, false, settings), "");
    EXPECT_EQ(network.DestinationPort, "6767");  // no ":" keeps the port

    ASSERT_EQ(DecodeWifiNetwork({"DHCP=OFF", "IP=192.168.1.20:2000", "NM=255.255.255.0",
                                 "GW=192.168.1.1", "DNS=0.0.0.0", "Chan=x", "Mask=0x1fff"},
                                network, 9, false, settings),
              "");
    EXPECT_FALSE(network.IsDynamic);
    EXPECT_EQ(network.StaticIP, "192.168.1.20");
    EXPECT_EQ(network.SubnetMask, "255.255.255.0");
    EXPECT_EQ(network.Gateway, "192.168.1.1");
    EXPECT_EQ(network.DNS, "");
    EXPECT_EQ(network.Channel, 1);
    EXPECT_EQ(network.ChannelMask, 0x1FFF);

    // An unreadable mask falls back to the settings' DefaultChannelMask. DHCP=CACHE reads as
    // dynamic and clears the static address.
    settings.DefaultChannelMask = 0x421;
    ASSERT_EQ(DecodeWifiNetwork({"DHCP=CACHE", "IP=192.168.1.20", "Mask=none"}, network, 9, false,
                                settings),
              "");
    EXPECT_TRUE(network.IsDynamic);
    EXPECT_EQ(network.StaticIP, "");
    EXPECT_EQ(network.ChannelMask, 0x421);
    // The caching meaning of DHCP=CACHE is read by DecodeWifiExtras, not by DecodeWifiNetwork.
    ASSERT_EQ(DecodeWifiExtras({"DHCP=CACHE"}, network, 9, 0), "");
    EXPECT_TRUE(network.DHCPCaching);
}

// Each case sets the version, the newer-firmware argument, EnableEnterprise and the reply lines.
// Mode names match without regard to case, and unknown names read as open. Whether an "EAP_User"
// line is present, empty or the placeholder decides between PSK, enterprise and open for WPA2 and
// mixed modes, and from version 14 a "REMOTE" line can name the mode.
TEST(DecodeWifiNetworkTest, AuthenticationModes) {
    struct Case {
        const char* name;
        int version;
        bool newer;
        bool enterprise;
        TReplyList replies;
        int authen;
    };
    const std::string placeholder = "EAP_User=________";
    const std::vector<Case> cases = {
        {"lower-case name", 8, false, false, {"Auth=wpa2-psk"}, atWPA2PSK},
        {"column 1 name", 9, false, false, {"Auth=WPA1"}, atWPAPSK},
        {"unknown name", 9, false, false, {"Auth=ZZZ"}, atOpen},
        {"remote string names the mode", 14, true, false, {"Auth=WPA2", "REMOTE=xWAWEP"}, atWEP},
        {"no WA in remote", 14, true, false, {"Auth=MIXED", "REMOTE=none"}, atWPA2PSK},
        {"mixed with user, enterprise on",
         14,
         true,
         true,
         {"Auth=MIXED", "EAP_User=bob"},
         atWPA2Enterprise},
        {"mixed with user, enterprise off",
         14,
         true,
         false,
         {"Auth=MIXED", "EAP_User=bob"},
         atWPA2PSK},
        {"mixed with placeholder", 10, true, true, {"Auth=MIXED", placeholder}, atOpen},
        // A radio set up for a pre-shared key may print an empty user name.
        {"WPA2 with an empty user", 16, true, true, {"Auth=WPA2", "EAP_User="}, atWPA2PSK},
        {"WPA2 without a user line", 10, true, true, {"Auth=WPA2"}, atWPA2Enterprise},
        {"mixed with user before V 14",
         10,
         true,
         true,
         {"Auth=MIXED", "EAP_User=bob"},
         atWPA2Enterprise},
        {"WPA2 with user on newer firmware",
         10,
         true,
         true,
         {"Auth=WPA2", "EAP_User=bob"},
         atWPA2Enterprise},
        {"WPA2 with user on older firmware",
         10,
         false,
         true,
         {"Auth=WPA2", "EAP_User=bob"},
         atWPA2PSK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCodecSettings settings;
        settings.EnableEnterprise = c.enterprise;
        TWifiNetworkSetup network;
        ASSERT_EQ(DecodeWifiNetwork(c.replies, network, c.version, c.newer, settings), "");
        EXPECT_EQ(network.AuthenType, c.authen);
    }
}

TEST(DecodeWifiNetworkTest, SecretsByMode) {
    TCodecSettings settings;
    settings.EnableEnterprise = true;
    TWifiNetworkSetup network;
    // 13 groups of three characters; a blank first character reads as "0".
    const std::string keyText = "a1 b2 c3 d4 e5 f6 07 18 29 3a 4b 5c 6d ";
    ASSERT_EQ(
        DecodeWifiNetwork({"Auth=WEP", "Keynum=3", "Key=" + keyText}, network, 9, false, settings),
        "");
    // The 13 groups give 26 hex digits, upper-cased, with the blanks dropped. "Keynum" gives the
    // key number.
    EXPECT_EQ(network.Key, "A1B2C3D4E5F60718293A4B5C6D");
    EXPECT_EQ(network.SelectedKey, 3);
    // Builds 13 groups whose first character is a blank, so every digit gains a leading 0.
    std::string blankFirstGroups;
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d"}) {
        blankFirstGroups += std::string(" ") + digit + " ";
    }
    // At version 1 the key number comes from "ACTIVEKEY", and the key from the matching "KEY2"
    // line.
    ASSERT_EQ(DecodeWifiNetwork({"Auth=WEP-128", "ACTIVEKEY=2", "KEY2=" + blankFirstGroups},
                                network, 1, false, settings),
              "");
    EXPECT_EQ(network.Key, "0102030405060708090A0B0C0D");
    EXPECT_EQ(network.SelectedKey, 2);
    // A key text too short for 13 groups yields no key and key number 1.
    ASSERT_EQ(DecodeWifiNetwork({"Auth=WEP", "Key=short"}, network, 9, false, settings), "");
    EXPECT_EQ(network.Key, "");
    EXPECT_EQ(network.SelectedKey, 1);

    // In WPA2 with a pre-shared key the passphrase is kept, the key line is ignored and the key
    // number becomes 0.
    ASSERT_EQ(DecodeWifiNetwork({"Auth=WPA2", "Passphrase=my secret", "Key=x"}, network, 9, false,
                                settings),
              "");
    EXPECT_EQ(network.Phrase, "my secret");
    EXPECT_EQ(network.Key, "");
    EXPECT_EQ(network.SelectedKey, 0);
    ASSERT_EQ(DecodeWifiNetwork({"Auth=MIXED", "EAP_User=alice", "Passphrase=pw"}, network, 14,
                                true, settings),
              "");
    EXPECT_EQ(network.UserName, "alice");
    // "Passphrase" is the pre-shared key's; the enterprise password is not printed.
    EXPECT_EQ(network.Phrase, "");
    // An open network keeps neither a passphrase nor a user name, even when a "Passphrase" line is
    // printed.
    ASSERT_EQ(DecodeWifiNetwork({"Auth=OPEN", "Passphrase=pw"}, network, 14, true, settings), "");
    EXPECT_EQ(network.Phrase, "");
    EXPECT_EQ(network.UserName, "");
}

TEST(DecodeWifiExtrasTest, FlagsRatesSignalAndConnectWindow) {
    struct Case {
        int version;
        std::string rate;
        int dataRate;
    };
    // Before version 9 only a "0x" hexadecimal rate is read. From 9 the rate is the first item of
    // a comma list, and a lone number or a non-number gives 0.
    for (const Case& c : std::vector<Case>{
             {8, "0x0c", 12}, {8, "12", 0}, {9, "12, 5", 12}, {9, "12", 0}, {14, "x,1", 0}}) {
        TWifiNetworkSetup network;
        ASSERT_EQ(DecodeWifiExtras({"Rate=" + c.rate}, network, c.version, 0), "");
        EXPECT_EQ(network.DataRate, c.dataRate) << c.version << " " << c.rate;
    }
    TWifiNetworkSetup network;
    // FLAGS 0x30 sets ARP and DNS caching but not DHCP caching, and Signal is stored negated. The
    // last byte of "%%A0" gives the connect window: 0xA8 / 28 = 168 / 28 = 6.0.
    const TReplyList replies = {"FLAGS=0x30", "ExtAnt=1", "Interval=0x1", "Signal=65",
                                "%%A0=" + std::string(12, '0') + "0100A8"};
    ASSERT_EQ(DecodeWifiExtras(replies, network, 11, 1), "");
    EXPECT_TRUE(network.ARPCaching);
    EXPECT_TRUE(network.DNSCaching);
    EXPECT_FALSE(network.DHCPCaching);
    EXPECT_TRUE(network.UsingExtAnt);
    EXPECT_TRUE(network.ExtAntSupported);
    EXPECT_TRUE(network.BroadcastExtraParms);
    EXPECT_TRUE(network.ManagedAPs);
    EXPECT_EQ(network.ManagedAPsSignal, -65);
    EXPECT_DOUBLE_EQ(network.ConnectWindow, 0xA8 / 28.0);
    // At version 10, with 0 as the last argument, the managed-AP settings are cleared to off and
    // 0.
    ASSERT_EQ(DecodeWifiExtras(replies, network, 10, 0), "");
    EXPECT_FALSE(network.ManagedAPs);
    EXPECT_EQ(network.ManagedAPsSignal, 0);
    // A "%%A0" reply too short to hold that byte gives a connect window of 5.0.
    ASSERT_EQ(DecodeWifiExtras({"%%A0=00000000000001"}, network, 10, 0), "");
    EXPECT_DOUBLE_EQ(network.ConnectWindow, 5.0);
}

TEST(DecodeDigiRadioTest, ValuesAndDefaults) {
    TSensorSetup setup;
    // ATDT is read as hexadecimal and the other values as decimal.
    ASSERT_EQ(DecodeDigiRadio({"ATDT=1A2B", "ATHP=3", "ATPL=4", "ATVR=1002"}, setup), "");
    EXPECT_EQ(setup.DigiAddress, 0x1A2B);
    EXPECT_EQ(setup.DigiHopTable, 3);
    EXPECT_EQ(setup.DigiPowerLevel, 4);
    EXPECT_EQ(setup.DigiVersion, 1002);
    // Fallbacks: an unreadable address and a missing hop table give 0, a "?" power level gives -1,
    // and a missing ATVR gives 0.
    ASSERT_EQ(DecodeDigiRadio({"ATDT=zz", "ATPL=?"}, setup), "");
    EXPECT_EQ(setup.DigiAddress, 0);
    EXPECT_EQ(setup.DigiHopTable, 0);
    EXPECT_EQ(setup.DigiPowerLevel, -1);
    EXPECT_EQ(setup.DigiVersion, 0);
}

TEST(DecodeRetrieveTest, AdvancedSensorReadsScalingAndDescriptors) {
    TRetrieveContext context;
    context.DeviceType = TDeviceType::UsbProgrammer;
    context.Identity = Identity(skExtendedSingle, 44, -1, false, false, 2);
    context.RadioType = rtNone;
    context.ExtScalingReply = "short";
    TSensorSetup setup;
    // DecodeRetrieve checks the scaling reply held in the context first. A short one fails with
    // "%%F6 Bad Response" even with no other replies.
    EXPECT_EQ(DecodeRetrieve({}, context, {}, setup), "%%F6 Bad Response");

    // Scale 1.0, offset 0, conversion 2.0 and 1.0, units "V", 2 decimals; channel 2 zeros.
    context.ExtScalingReply = "3F80000000000000400000003F8000005600000002" + std::string(42, '0');
    // The descriptor replies are cut at their first zero byte and kept as raw bytes, so the
    // expected text holds its two-byte character. The empty "%%EF0005" reply gives an empty second
    // description.
    const TReplyList replies = {"%%A0=000000000000003C", "%%EF0003=C3A9746167650000",
                                "%%EF0004=4368310000", "%%EF0005="};
    ASSERT_EQ(DecodeRetrieve(replies, context, {}, setup), "");
    // DecodeRetrieve also copies the device type and the identity from the context into the setup.
    EXPECT_EQ(setup.DeviceType, TDeviceType::UsbProgrammer);
    EXPECT_EQ(setup.SensorKind, context.Identity);
    EXPECT_EQ(setup.TransmitPeriod, 60);
    EXPECT_DOUBLE_EQ(setup.AdvancedSetup.ExChannel[0].ConvScale, 2.0);
    EXPECT_EQ(setup.AdvancedSetup.SensorDesc, "\xC3\xA9tage");
    EXPECT_EQ(setup.AdvancedSetup.ChannelDesc[0], "Ch1");
    EXPECT_EQ(setup.AdvancedSetup.ChannelDesc[1], "");
}
