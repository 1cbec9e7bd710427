/*
 * Tests for the sensor and radio update codecs: builders that turn a sensor setup into an ordered
 * script of device commands, and the check that a device's echo of a write matches what was sent.
 * Helpers in the anonymous namespace build a standard logging temperature setup, radio facts and
 * scripts. Each test edits one field of a fresh setup and compares the script's command texts,
 * timeouts, kinds and collect flags. Builders return an error string, empty on success, and some
 * of them write adjusted values back into the setup they were given.
 */
#include <gtest/gtest.h>

#include "codecs/radio_update.h"
#include "codecs/sensor_update.h"
#include "codecs/write_echo.h"
#include "model/radio_type.h"
#include "script_text.h"

namespace {

// Builds sensor kind info whose two channel codes and logging flag come from the caller; the radio
// type is fixed to Wi-Fi, so the Wi-Fi builders accept every setup made from it.
TSensorKindInfo Identity(int kind, int32_t eng1, int32_t eng2, bool logging) {
    TSensorKindInfo info;
    info.Kind = static_cast<uint8_t>(kind);
    info.EngEnum1 = eng1;
    info.EngEnum2 = eng2;
    info.Logging = logging;
    info.RadioType = rtWifi;
    return info;
}

// A logging temperature sensor on the 12-bit channel (code 63) with sensible values.
TSensorSetup TemperatureSetup() {
    TSensorSetup setup;
    setup.DeviceType = TDeviceType::UsbProgrammer;
    setup.SensorKind = Identity(skTemperature, 63, -1, true);
    setup.TransmitPeriod = 600;
    setup.LoggingPeriod = 300;
    setup.NoTries = 3;
    setup.AlarmChannelInfo[0] = {1, true, 30.0, 45, true, -10.0, 15};
    // ConnectWindow is left at its default here; the version 9 radio sequence turns that default
    // into set sys sleep 6.
    setup.Network.IsDynamic = true;
    // The SSID and the phrase hold spaces so the radio tests can check how spaces are sent: as
    // \x07 after set opt replace 0x07, or as $ on version 7.
    setup.Network.SSID = "plant floor";
    setup.Network.Destination = "10.0.0.5";
    setup.Network.DestinationPort = "6767";
    setup.Network.Channel = 0;
    // Thirteen bits set; the Wi-Fi builder narrows the mask to 0x07FF unless EnableChannel12_13 is
    // on, and stores the narrowed mask back in the setup.
    setup.Network.ChannelMask = 0x1FFF;
    setup.Network.AuthenType = atWPA2PSK;
    setup.Network.Phrase = "secret phrase";
    return setup;
}

// Radio facts with only the firmware version and the newer-firmware flag varied; the default
// identity payload is one that the enterprise check accepts.
TWifiRadioFacts Radio(int version, bool newer = false) {
    TWifiRadioFacts radio;
    radio.FirmwareVersion = version;
    radio.NewerFirmware = newer;
    radio.IdentityPayload = "D03100AF";
    return radio;
}

// Takes the setup by non-const reference because the builder can rewrite fields, such as disabled
// alarm limits. A non-empty return is the builder's error text and fails the test through
// EXPECT_EQ. The MAC text is fixed for every sensor test.
TCmdScript SensorScript(TSensorSetup& setup, int version, double connectWindow = 0.0,
                        TDeviceType device = TDeviceType::UsbProgrammer) {
    TCmdScript script;
    EXPECT_EQ(BuildSensorUpdate(setup, script, device, version, false, "00:06:66:12:34:56",
                                connectWindow),
              "");
    return script;
}

// Builds the Wi-Fi radio part with the serial 0A0B0C0C, which ends up in set opt deviceid
// P0A0B0C0C.
TCmdScript WifiScript(TSensorSetup& setup, const TWifiRadioFacts& radio,
                      const TCodecSettings& settings = {}) {
    TCmdScript script;
    EXPECT_EQ(BuildWifiRadioUpdate(setup, script, "0A0B0C0C", radio, settings), "");
    return script;
}

}  // namespace

// The first write carries the transmit period and a connect-window byte. Version 8 writes the
// period in a unit where four minutes is 0x100, and version 9 writes seconds, so 240 s becomes
// 0x00F0 and 600 s becomes 0x0258.
TEST(SensorUpdateTest, TransmitBlockByVersionAndConnectWindow) {
    struct Case {
        int version;
        int period;
        double window;
        std::string command;
    };
    // A window of 0.0 and a window of 0.005 both give the trailing byte 8C, so a near-zero window
    // is treated like an unset one, while 3.5 s gives 62.
    const std::vector<Case> cases = {
        {8, 240, 0.0, "%%A100000001008C"},  // four minutes as 0x100, window 5.0 s
        {9, 240, 0.0, "%%A100000000F08C"},
        {9, 600, 3.5,
         "%%A10000000258"
         "62"},
        {9, 600, 0.005,
         "%%A1000000025"
         "88C"},
    };
    for (const Case& c : cases) {
        TSensorSetup setup = TemperatureSetup();
        setup.TransmitPeriod = c.period;
        const TCmdScript script = SensorScript(setup, c.version, c.window);
        // CommandStarting returns the whole text of the command with that prefix, or an empty
        // string when there is none; the Collect flag marks the transmit write as one whose reply
        // is gathered.
        EXPECT_EQ(CommandStarting(script, "%%A1"), c.command) << c.version << " " << c.period;
        EXPECT_TRUE(ItemOf(script, c.command).Collect);
    }
}

TEST(SensorUpdateTest, SensorWritesInOrder) {
    TSensorSetup setup = TemperatureSetup();
    setup.IDUser = "Bob";
    setup.IDLocation = "Freezer 2";
    setup.AlarmExit = true;
    setup.IncludeRSSI = true;
    setup.RSSIXmitClass = 2;
    setup.Hysteresis = 1.0;  // 1.25 degrees = 40.95 counts -> 41
    // The expected order for version 9 is the transmit block, the MAC write, the user and location
    // strings, the report block, the alarm block and then the A7 block.
    const TCmdScript script = SensorScript(setup, 9);
    EXPECT_EQ(CommandTexts(script),
              (std::vector<std::string>{"%%A10000000258"
                                        "8C",
                                        "%%F1" + std::string("30303A30363A36363A31323A33343A3536"),
                                        "%%D2" + std::string("426F6200000000000000") +
                                            "467265657A65722032" + std::string(58, '0'),
                                        "%%A30903290A", "%%A508F50303D701", "%%A70FFFFF0000FF"}));
    // The report write waits up to 2000 ms and is of kind Sensor, so a failed echo is not
    // tolerated from version 9 on.
    EXPECT_EQ(ItemOf(script, "%%A30903290A").Timeout, 2000);
    EXPECT_EQ(ItemOf(script, "%%A30903290A").Kind, TCmdKind::Sensor);

    // Before version 6 the option and alarm writes are tolerated; before 8 no MAC write;
    // before 9 the tries byte is one less.
    TSensorSetup old = TemperatureSetup();
    // Built at version 5: no F1 MAC write, the report block's tries field drops from 03 to 02, and
    // the A7 write becomes SensorTolerant.
    const TCmdScript oldScript = SensorScript(old, 5);
    EXPECT_EQ(CommandStarting(oldScript, "%%F1"), "");
    EXPECT_EQ(CommandStarting(oldScript, "%%A3"), "%%A30002000A");
    EXPECT_EQ(ItemOf(oldScript, "%%A70FFFFF0000FF").Kind, TCmdKind::SensorTolerant);
}

// A disabled limit is written as the end of the sensor's range, and the builder writes that end
// back into the setup.
TEST(SensorUpdateTest, DisabledLimitsTakeTheRangeEnds) {
    TSensorSetup setup = TemperatureSetup();
    setup.AlarmChannelInfo[0].HighEnable = false;
    setup.AlarmChannelInfo[0].HighValue = 12.0;
    // HighValue 12.0 is ignored once HighEnable is false; the expected A5 payload starts with 0FFF
    // in place of the high count.
    const TCmdScript script = SensorScript(setup, 9);
    EXPECT_EQ(CommandStarting(script, "%%A5"), "%%A50FFFFF03D701");
    // The setup now holds 85.0 with span 3825, while the enabled low limit keeps -10.0.
    EXPECT_DOUBLE_EQ(setup.AlarmChannelInfo[0].HighValue, 85.0);
    EXPECT_EQ(setup.AlarmChannelInfo[0].HighSpan, 3825);
    EXPECT_DOUBLE_EQ(setup.AlarmChannelInfo[0].LowValue, -10.0);

    // Channel-definition kinds 9 and 10 get no alarm writes.
    TSensorSetup analogB = TemperatureSetup();
    // Analog B is a channel-definition kind, so it gets no A5 alarm write, but the A7 write is
    // still sent.
    analogB.SensorKind = Identity(skAnalogB, 0, -1, false);
    const TCmdScript analogScript = SensorScript(analogB, 9);
    EXPECT_EQ(CommandStarting(analogScript, "%%A5"), "");
    EXPECT_TRUE(HasCommand(analogScript, "%%A70FFFFF0000FF"));
}

// Alarm values on a scaled channel are converted to raw counts only in the command; the values in
// the setup stay in engineering units.
TEST(SensorUpdateTest, ScaledChannelWritesRawCountsWithoutChangingTheSetup) {
    TSensorSetup setup = TemperatureSetup();
    setup.SensorKind = Identity(skExtendedDual, 44, 43, false);
    setup.AdvancedSetup.ExChannel[0].EngrScale = 0.5;
    setup.AdvancedSetup.ExChannel[0].EngrOffset = 10.0;
    setup.AdvancedSetup.ExChannel[1].EngrScale = 0.0;  // broken scaling must not crash
    setup.AlarmChannelInfo[0] = {1, true, 60.0, 30, false, 3.0, 15};
    setup.AlarmChannelInfo[1] = {2, false, 7.0, 30, true, 2.0, 15};
    // Channel 1 has scale 0, which cannot be divided by; the build must still return no error.
    const TCmdScript script = SensorScript(setup, 9);
    // 0x0064 is 100, which equals (60 - 10) / 0.5 under channel 0's scale 0.5 and offset 10.
    EXPECT_EQ(CommandStarting(script, "%%A5"),
              "%%A50064"
              "02"
              "0000FF");
    // Only the prefix is checked; the first byte is 7F here where the unscaled temperature setup
    // gives 0F.
    EXPECT_EQ(CommandStarting(script, "%%A7").substr(0, 10), "%%A77FFFFF");
    EXPECT_DOUBLE_EQ(setup.AlarmChannelInfo[0].LowValue, 3.0);
    EXPECT_DOUBLE_EQ(setup.AlarmChannelInfo[1].HighValue, 7.0);
}

// Beacons and counters get the E1 write; the beacon device takes nothing else from the sensor
// builder.
TEST(SensorUpdateTest, WritesOfCountersAndBeacons) {
    TSensorSetup beacon = TemperatureSetup();
    beacon.SensorKind = Identity(skBeacon, -1, -1, false);
    beacon.CounterDirection = true;
    beacon.CounterPower = false;
    // A beacon script has exactly one command, so none of the transmit, identity, report or alarm
    // writes apply to it.
    EXPECT_EQ(CommandTexts(SensorScript(beacon, 9, 0, TDeviceType::Beacon)),
              (std::vector<std::string>{"%%E105"}));

    TSensorSetup counter = TemperatureSetup();
    counter.SensorKind = Identity(skCounter, -1, -1, false);
    counter.CounterDirection = false;
    counter.CounterGroupTimeout = 2.515625;  // 80.5 thirty-seconds rounds to even: 80
    const TCmdScript script = SensorScript(counter, 9, 0, TDeviceType::Counter);
    // The trailing 50 is hex for 80, the group timeout after the rounding noted above.
    EXPECT_EQ(CommandStarting(script, "%%E1"), "%%E10250");
    EXPECT_EQ(CommandStarting(script, "%%A3"), "");  // no report block without logging
}

// BuildCCXWrite appends to the script it is given, so both calls end up in one script in call
// order.
TEST(SensorUpdateTest, CcxAndAdvancedBlocks) {
    TWifiNetworkSetup network;
    TCmdScript script;
    // The first call runs with CCX unsupported and still emits an A9 write, led by FF.
    BuildCCXWrite(network, script);
    network.SupportCCX = true;
    network.UseCCX = true;
    network.CCXTransmitPeriod = 600;
    network.CCXChannelMask = 0x421;
    network.CCXDataRate = 8;
    BuildCCXWrite(network, script);
    EXPECT_EQ(CommandTexts(script), (std::vector<std::string>{"%%A9FF0004042108",
                                                              "%%A900002804210"
                                                              "8"}));

    // Advanced settings go out in several writes whose number depends on the level; level 2 adds
    // the channel names, the descriptor and the channel scaling.
    TOEMAdvSensorSetup a;
    a.ExEEU = {44, 43};
    a.ExIOType = {2, 3};
    a.ProbePollTime = 120;
    a.DisplayOnTime = 15;
    a.XmitStop = 5;
    a.BatteryLow = 20;
    a.SpeakerEnable = true;
    a.AttentionEnable = true;
    a.ChannelName = {"Inlet", "Outlet12"};
    a.SensorDesc = std::string(31, 'a') + "\xC3\xBC";  // 33 bytes, the last character two
    a.ExChannel[0] = {1.0, 0.0, 2.0, 1.0, "V", 2};
    TCmdScript level1;
    // Level 1 gives a single F5 write with the two channel codes, the I/O types and the timing and
    // battery bytes, ending in the speaker and attention bits.
    ASSERT_EQ(BuildAdvancedUpdate(1, a, level1), "");
    EXPECT_EQ(level1[0]->Cmd,
              "%%F52C2B0203080F05148"
              "1");
    TCmdScript level2;
    // The level 2 F5 write repeats the level 1 bytes and appends each channel name as a seven-byte
    // field, fourteen hex digits, padded with zeros or cut.
    ASSERT_EQ(BuildAdvancedUpdate(2, a, level2), "");
    // Level 2 offers no attention setting: the bit goes back as it was read.
    EXPECT_EQ(level2[0]->Cmd,
              "%%F52C2B0203080F051481"
              "496E6C65740000"
              "4F75746C657431");
    // Cut by whole characters: the two-byte character does not fit and goes whole.
    std::string descriptorHex;
    for (int i = 0; i < 31; ++i) {
        descriptorHex += "61";
    }
    // The descriptor allows 32 bytes; the 31 ASCII bytes fit, the two-byte character would need a
    // 33rd, so it is dropped whole and a zero byte follows.
    EXPECT_EQ(level2[1]->Cmd, "%%EE0003" + descriptorHex + "00");
    // CutUtf8 never splits a multibyte character: a limit of 3 falls inside the two-byte character
    // and keeps only ab.
    EXPECT_EQ(CutUtf8("ab\xC3\xBC", 3), "ab");
    EXPECT_EQ(CutUtf8("ab\xC3\xBC", 4), "ab\xC3\xBC");
    // The channel scaling write sends the four numbers as big-endian IEEE 754 single precision,
    // 1.0 as 3F800000 and 2.0 as 40000000, then the unit character and the final value,
    // zero-padded.
    EXPECT_EQ(level2[4]->Cmd, "%%F7" + std::string("3F80000000000000400000003F8000005600000002") +
                                  std::string(42, '0'));
    // Every advanced write is collected and given a 600 ms timeout.
    for (const auto& item : level2) {
        EXPECT_TRUE(item->Collect);
        EXPECT_EQ(item->Timeout, 600);
    }
}

// The full version 9 sequence: the modem command sequence, leaving the network, the settings,
// join, save and reboot, then re-entering command mode and reading the WLAN state back.
TEST(WifiRadioUpdateTest, SequenceForVersionNine) {
    TSensorSetup setup = TemperatureSetup();
    const TCmdScript script = WifiScript(setup, Radio(9));
    const std::vector<std::string> texts = CommandTexts(script);
    // Spaces in the SSID and phrase become \x07 only after set opt replace 0x07 is sent, so that
    // command has to come before them.
    const std::vector<std::string> expected = {"!2MODEM",
                                               "set sys printlvl 0x00",
                                               "set wlan join 0",
                                               "set ip protocol 1",
                                               "set sys iofunc 0x10",
                                               "set sys trigger 1",
                                               "set comm time 250",
                                               "set comm idle 30",
                                               "set uart m 0x08",
                                               "set sys sleep 6",
                                               "set wlan rate 0",
                                               "set comm size 75",
                                               "set ip dhcp 1",
                                               "set ip localport 6767",
                                               "set ip remote 6767",
                                               "set ip flags 0x00",
                                               "set broadcast interval 0",
                                               "set ip host 10.0.0.5",
                                               "set dns name 0",
                                               "set dns backup 0",
                                               "set opt replace 0x07",
                                               "set wlan ssid plant\x07"
                                               "floor",
                                               "set wlan channel 0",
                                               "set opt deviceid P0A0B0C0C",
                                               "set wlan mask 0x07FF",
                                               "set wlan authen 4",
                                               "set wlan phrase secret\x07phrase",
                                               "set wlan num 0",
                                               "set wlan key 00000000000000000000000000",
                                               "set wlan join 1",
                                               "save",
                                               "!REBOOT",
                                               "2MODEMCMD",
                                               "!DELAY 200",
                                               "get wlan"};
    EXPECT_EQ(texts, expected);
    // The builder stores the narrowed channel mask back into the setup.
    EXPECT_EQ(setup.Network.ChannelMask, 0x07FF);
    EXPECT_TRUE(ItemOf(script, "get wlan").Collect);
    // The SSID write gets 1500 ms and the replace-character write gets 2000 ms.
    EXPECT_EQ(ItemOf(script,
                     "set wlan ssid plant\x07"
                     "floor")
                  .Timeout,
              1500);
    EXPECT_EQ(ItemOf(script, "set opt replace 0x07").Timeout, 2000);
}

// Each case starts from a fresh temperature setup and default settings, applies one change, and
// checks only that some commands are present and others absent, not their order.
TEST(WifiRadioUpdateTest, VersionDependentCommands) {
    struct Case {
        const char* name;
        int version;
        std::function<void(TSensorSetup&, TCodecSettings&)> change;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const auto none = [](TSensorSetup&, TCodecSettings&) {};
    // Version 8 radios take a factory reset, decimal masks such as 8191 (0x1FFF), space-separated
    // addresses and time-server commands, and get no sleep, join or readback at the end.
    const std::vector<Case> cases = {
        {"old radio defaults",
         8,
         none,
         {"if d", "set factory 1", "set ip host 0 0 0 0", "set sys iofunc 1", "set time enable 0",
          "set sys r 0x07", "set wlan mask 8191", "set wlan authen 2", "set time address 10 0 0 5",
          "set ip 1 ", "set ip 2 ", "set time port 6767"},
         {"set sys sleep 6", "set wlan join 1", "get wlan"}},
        {"V 7 host name",
         7,
         [](TSensorSetup& s, TCodecSettings&) { s.Network.Destination = "collector.local"; },
         {"set time address ", "set ip 1 collector.local", "set wlan ssid plant$floor",
          "set wlan phrase secret$phrase"},
         {"set sys r 0x07"}},
        {"V 9 host name",
         10,
         [](TSensorSetup& s, TCodecSettings&) { s.Network.Destination = "collector.local"; },
         {"set ip host 0.0.0.0", "set dns name collector.local", "set dns backup collector.local",
          "set sys printlvl 0x4000"},
         {"get wlan"}},
        {"static addressing",
         9,
         [](TSensorSetup& s, TCodecSettings&) {
             // With DHCP off the static address, mask and gateway are sent and the DNS address is
             // zeroed.
             s.Network.IsDynamic = false;
             s.Network.StaticIP = "192.168.1.9";
             s.Network.SubnetMask = "255.255.255.0";
             s.Network.Gateway = "192.168.1.1";
         },
         {"set ip dhcp 0", "set ip address 192.168.1.9", "set ip netmaks 255.255.255.0",
          "set ip gateway 192.168.1.1", "set dns address 0.0.0.0"},
         {}},
        {"static addressing before 9",
         8,
         [](TSensorSetup& s, TCodecSettings&) {
             // Before version 9 addresses are sent with spaces between the parts, and the DNS
             // server goes through set ip x.
             s.Network.IsDynamic = false;
             s.Network.StaticIP = "192.168.1.9";
             s.Network.DNS = "8.8.8.8";
         },
         {"set ip address 192 168 1 9", "set ip x 8 8 8 8"},
         {}},
        {"caching",
         9,
         [](TSensorSetup& s, TCodecSettings&) {
             // All three caches on give set ip dhcp 3 and set ip flags 0x30, in place of dhcp 1
             // and flags 0x00.
             s.Network.DHCPCaching = true;
             s.Network.ARPCaching = true;
             s.Network.DNSCaching = true;
         },
         {"set ip dhcp 3", "set ip flags 0x30"},
         {}},
        {"single channel",
         9,
         [](TSensorSetup& s, TCodecSettings&) { s.Network.Channel = 6; },
         {"set wlan mask 0x0020"},
         {}},
        {"channels 12 and 13 allowed",
         9,
         [](TSensorSetup&, TCodecSettings& c) { c.EnableChannel12_13 = true; },
         {"set wlan mask 0x1FFF"},
         {}},
        {"rate raised for newer radios",
         12,
         [](TSensorSetup& s, TCodecSettings&) { s.Network.DataRate = 9; },
         {"set wlan rate 12", "set wlan linkmon 0", "set option average 1", "set option signal 0"},
         {}},
        {"rate forced",
         12,
         [](TSensorSetup& s, TCodecSettings& c) {
             // ForceWLanRate keeps the requested rate 9, where a version 12 radio would otherwise
             // get rate 12.
             s.Network.DataRate = 9;
             c.ForceWLanRate = true;
         },
         {"set wlan rate 9"},
         {}},
        {"managed APs",
         15,
         [](TSensorSetup& s, TCodecSettings&) {
             // The threshold -72 is sent without its sign as set option signal 72, and managed APs
             // add the comm remote and placeholder user and id commands.
             s.Network.ManagedAPs = true;
             s.Network.ManagedAPsSignal = -72;
         },
         {"set option signal 72", "set comm remote WAWPA2", "set wlan user ________",
          "set wlan id ________"},
         {}},
        {"open network",
         14,
         [](TSensorSetup& s, TCodecSettings&) { s.Network.AuthenType = atOpen; },
         {"set wlan authen 0", "set wlan password 0", "set wlan num 0",
          "set wlan key 00000000000000000000000000", "set comm remote WAOpen"},
         {}},
        {"WEP on the first firmware",
         1,
         [](TSensorSetup& s, TCodecSettings&) {
             // The WEP key is uppercased and split into byte pairs after the selected key number;
             // this firmware also uses comm size 63 in place of 75 and sends no decimal mask.
             s.Network.AuthenType = atWEP;
             s.Network.Key = "a1b2c3d4e5f60718293a4b5c6d";
             s.Network.SelectedKey = 2;
         },
         {"set wlan key 2 A1 B2 C3 D4 E5 F6 07 18 29 3A 4B 5C 6D", "set wlan num 2",
          "set comm size 63"},
         {"set wlan mask 8191"}},
        {"external antenna",
         9,
         [](TSensorSetup& s, TCodecSettings&) {
             // The ext_antenna command is checked with SubType 1 and UseExtAnt both set.
             s.SubType = 1;
             s.Network.UseExtAnt = true;
         },
         {"set wlan ext_antenna 1"},
         {}},
        {"connect window 0 means 5 s",
         9,
         [](TSensorSetup& s, TCodecSettings&) { s.Network.ConnectWindow = 0; },
         {"set sys sleep 6"},
         {}},
        {"connect window 7.5 s",
         9,
         [](TSensorSetup& s, TCodecSettings&) { s.Network.ConnectWindow = 7.5; },
         {"set sys sleep 8"},
         {}},
        {"commands section",
         9,
         [](TSensorSetup&, TCodecSettings& c) {
             // Lines from the settings' Commands list appear in the script as given.
             c.Commands = {"set sys autosleep 0", "set wlan tx 12"};
         },
         {"set sys autosleep 0", "set wlan tx 12"},
         {}},
    };
    // SCOPED_TRACE adds the case name to every failure inside the loop, since the expectations
    // themselves do not name the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSensorSetup setup = TemperatureSetup();
        TCodecSettings settings;
        c.change(setup, settings);
        const TCmdScript script = WifiScript(setup, Radio(c.version), settings);
        for (const std::string& text : c.present) {
            EXPECT_TRUE(HasCommand(script, text)) << text;
        }
        for (const std::string& text : c.absent) {
            EXPECT_FALSE(HasCommand(script, text)) << text;
        }
    }
}

TEST(WifiRadioUpdateTest, AutosleepIsAddedThenRemovedForVersionNine) {
    TSensorSetup setup = TemperatureSetup();
    const TCmdScript script = WifiScript(setup, Radio(9));
    // The version 9 build adds set sys autosleep 0 and removes it again, so it is not in the
    // finished script.
    EXPECT_FALSE(HasCommand(script, "set sys autosleep 0"));
    // Earlier entries with the same text (a sensor part, say) lose only the first one.
    TCmdScript withEarlier;
    // Two identical entries already in the script before the build, as a sensor part could leave
    // them.
    withEarlier.push_back(NewCmdInfo("set sys trigger 0", false, TCmdKind::Radio, 0, 2000));
    withEarlier.push_back(NewCmdInfo("set sys trigger 0", false, TCmdKind::Radio, 0, 2000));
    ASSERT_EQ(BuildWifiRadioUpdate(setup, withEarlier, "0A0B0C0C", Radio(9), {}), "");
    // After the build a single set sys trigger 0 is left at the front; the entry after it is
    // different.
    EXPECT_EQ(CommandTexts(withEarlier)[0], "set sys trigger 0");
    EXPECT_NE(CommandTexts(withEarlier)[1], "set sys trigger 0");
}

// WPA2 Enterprise is refused with kEnterpriseNotSupported unless the radio reports newer firmware.
TEST(WifiRadioUpdateTest, EnterpriseNeedsNewerFirmware) {
    TSensorSetup setup = TemperatureSetup();
    setup.Network.AuthenType = atWPA2Enterprise;
    setup.Network.UserName = "field tech";
    setup.Network.Phrase = "pass word";
    TCmdScript script;
    EXPECT_EQ(BuildWifiRadioUpdate(setup, script, "0A0B0C0C", Radio(14, false), {}),
              kEnterpriseNotSupported);

    TCodecSettings settings;
    script.clear();
    // With newer firmware the user name goes out as both username and id, and spaces in the name
    // and password are sent as \x07.
    ASSERT_EQ(BuildWifiRadioUpdate(setup, script, "0A0B0C0C", Radio(14, true), settings), "");
    EXPECT_TRUE(HasCommand(script, "set opt replace 0x07"));
    EXPECT_TRUE(HasCommand(script, "set wlan username field\x07tech"));
    EXPECT_TRUE(HasCommand(script, "set wlan id field\x07tech"));
    EXPECT_TRUE(HasCommand(script, "set wlan password pass\x07word"));

    // A password the radio would not tell (left empty by the Retrieve) is not overwritten.
    TSensorSetup unknownPassword = setup;
    // An empty phrase stands for a password the radio did not report; no set wlan password command
    // may appear, while the user name is still sent.
    unknownPassword.Network.Phrase.clear();
    script.clear();
    ASSERT_EQ(BuildWifiRadioUpdate(unknownPassword, script, "0A0B0C0C", Radio(14, true), settings),
              "");
    EXPECT_TRUE(HasCommand(script, "set wlan username field\x07tech"));
    for (const auto& item : script) {
        // rfind with position 0 tests whether the command starts with the text.
        EXPECT_NE(item->Cmd.rfind("set wlan password", 0), 0u) << item->Cmd;
    }

    // The static-IP rule asks for a sensor firmware that knows it.
    TWifiRadioFacts oldSensor = Radio(14, true);
    // The sensor identity payload also has to pass the enterprise check; with default settings one
    // payload is refused and the other accepted.
    oldSensor.IdentityPayload = "D02C00AF";
    script.clear();
    EXPECT_EQ(BuildWifiRadioUpdate(setup, script, "0A0B0C0C", oldSensor, settings),
              kEnterpriseNotSupported);
    oldSensor.IdentityPayload = "D02C33AF";
    script.clear();
    EXPECT_EQ(BuildWifiRadioUpdate(setup, script, "0A0B0C0C", oldSensor, settings), "");
    // Turning ForceEnterpriseIPStatic off lets the build pass even with an empty identity payload.
    settings.ForceEnterpriseIPStatic = false;
    oldSensor.IdentityPayload = "";
    script.clear();
    EXPECT_EQ(BuildWifiRadioUpdate(setup, script, "0A0B0C0C", oldSensor, settings), "");
}

// With CCX supported and enabled, the radio is switched to the CCX or the standard image by a boot
// image command, and only when it is not already on the wanted image.
TEST(WifiRadioUpdateTest, BootImageChoice) {
    struct Case {
        const char* name;
        bool useCcx;
        int standard, ccx, boot;
        std::string error;
        std::string bootCommand;
    };
    // -1 marks an image number the radio did not report; an unknown boot image or an unknown
    // wanted image gives kNoBootImage and no boot command.
    const std::vector<Case> cases = {
        {"already on the normal image", false, 2, 3, 2, "", ""},
        {"switch to CCX", true, 2, 3, 2, "", "boot image 3"},
        {"switch back", false, 2, 3, 3, "", "boot image 2"},
        {"boot image unknown", false, 2, 3, -1, kNoBootImage, ""},
        {"wanted image unknown", true, 2, -1, 2, kNoBootImage, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSensorSetup setup = TemperatureSetup();
        setup.Network.SupportCCX = true;
        setup.Network.UseCCX = c.useCcx;
        TCodecSettings settings;
        settings.EnableCCX = true;
        TWifiRadioFacts radio = Radio(10);
        radio.ImageListRead = true;
        radio.HasCcxImages = true;
        radio.StandardImageNumber = c.standard;
        radio.CcxImageNumber = c.ccx;
        radio.BootImageNumber = c.boot;
        TCmdScript script;
        EXPECT_EQ(BuildWifiRadioUpdate(setup, script, "0A0B0C0C", radio, settings), c.error);
        EXPECT_EQ(CommandStarting(script, "boot image"), c.bootCommand);
        // When the build succeeds, the script ends with the reboot, after any boot image command.
        if (c.error.empty()) {
            EXPECT_EQ(CommandTexts(script).back(), "!REBOOT");
        }
    }
}

// The Digi radio script is wrapped in 2MODEMCMD and 2MODEMDATA and saved with ATWR before leaving
// command mode.
TEST(DigiRadioUpdateTest, AddressFromSerialOrDefaults) {
    TCodecSettings settings;
    settings.XSCPowerLevel = 2;
    TCmdScript script;
    // Without serialized addressing the destination and hopping values are the fixed defaults 0505
    // and 5, and power level 2 adds ATPL2.
    BuildDigiRadioUpdate(script, "0A0B0C0C", settings);
    EXPECT_EQ(CommandTexts(script),
              (std::vector<std::string>{"2MODEMCMD", "ATDT0505", "ATHP5", "ATRN5", "ATRO10",
                                        "ATPL2", "ATWR", "2MODEMDATA"}));
    settings.XSCSerializeAddress = true;
    settings.XSCPowerLevel = -1;
    script.clear();
    // With serialized addressing the destination is the last four characters of the serial, 0C0C,
    // and the hopping value changes to 3; power level -1 leaves out the ATPL write.
    BuildDigiRadioUpdate(script, "0A0B0C0C", settings);
    EXPECT_EQ(CommandTexts(script),
              (std::vector<std::string>{"2MODEMCMD", "ATDT0C0C", "ATHP3", "ATRN5", "ATRO10", "ATWR",
                                        "2MODEMDATA"}));
}

// FillRadioUpdateOptions copies codec settings into the setup's network part, and some of them
// depend on the firmware version.
TEST(FillRadioUpdateOptionsTest, SettingsReachTheSetup) {
    TCodecSettings settings;
    settings.DHCPCache = true;
    settings.WLanRate = 12;
    settings.ConnectWindow = 4.5;
    settings.LowSignalThresholdEnable = true;
    settings.LowSignalThreshold = -75;
    TSensorSetup setup;
    // At version 14 the caching, rate, window and external antenna support are set, but managed
    // APs stay off.
    FillRadioUpdateOptions(setup, 14, settings);
    EXPECT_TRUE(setup.Network.DHCPCaching);
    EXPECT_TRUE(setup.Network.ExtAntSupported);
    EXPECT_EQ(setup.Network.DataRate, 12);
    EXPECT_DOUBLE_EQ(setup.Network.ConnectWindow, 4.5);
    EXPECT_FALSE(setup.Network.ManagedAPs);
    // From version 15 the low signal threshold turns on managed APs and becomes their signal
    // value, -75.
    FillRadioUpdateOptions(setup, 15, settings);
    EXPECT_TRUE(setup.Network.ManagedAPs);
    EXPECT_EQ(setup.Network.ManagedAPsSignal, -75);
}

// VerifyWriteEcho compares the command after its prefix with the reply after the equals sign,
// following per-command rules that can depend on the firmware version.
TEST(VerifyWriteEchoTest, EchoRules) {
    struct Case {
        std::string command;
        std::string reply;
        int version;
        bool ok;
    };
    // The A1 reply carries twelve leading zeros before the echoed period and window; a different
    // period, 012C in place of 0258, fails. A one-byte difference at the end of A7 fails, and the
    // D2 reply passes even though its bytes differ.
    const std::vector<Case> cases = {
        {"%%A1000000"
         "0258"
         "8C",
         "%%A1=" + std::string(12, '0') +
             "0258"
             "8C",
         9, true},
        {"%%A1000000"
         "0258"
         "8C",
         "%%A1=" + std::string(12, '0') +
             "012C"
             "8C",
         9, false},
        {"%%A303020000", "%%A3=030200FF", 8, true},   // logging byte not compared
        {"%%A303020000", "%%A3=030200FF", 9, false},  // whole payload from 9 on
        {"%%A50FFF020000"
         "01",
         "%%A5=0FFF02000001", 9, true},
        {"%%A70FFFFF0000FF", "%%A7=0FFFFF0000FE", 9, false},
        {"%%E10250", "%%E1=0250", 9, true},
        {"%%D2414243", "%%D2=000000", 9, true},  // not checked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerifyWriteEcho(c.command, c.reply, c.version), c.ok)
            << c.command << " " << c.reply;
    }
}
