/*
 * Tests for the simulated Wi-Fi radio, driven through TSimWire, which writes bytes to the sensor,
 * advances a simulated clock and collects replies until a terminator turns up or the wait runs
 * out. Each test builds a wire from a named scenario, enters command mode and then checks the
 * replies byte for byte or looks up one field with ReplyValue. The version tests loop over
 * scenarios, because reply forms change at firmware numbers 5, 9 and 14. Settings tests pair a set
 * with a get, and they check the sensor's saved and working copies across save, reboot and factory
 * reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/wifi_firmware.h"
#include "sim_wire.h"

namespace {

// Command mode needs quiet on the line before "$$$"; each failed attempt is shown as an empty
// Collect, meaning no "CMD" arrived within 1000 ticks.
TEST(WifiCommandMode, EntersAfterTheGuardTimeOnly) {
    TSimWire wire("wifi-temperature");
    // Data right before "$$$" spoils it, and so does a "$$$" that follows other bytes closely.
    wire.Time().Advance(300);
    // The "x" goes straight before "$$$" in the same write, so there is no quiet gap and the
    // sequence is ignored.
    wire.Write("x$$$");
    EXPECT_EQ(wire.Collect(1000, "CMD"), "");
    wire.Write("x");
    wire.Time().Advance(100);
    wire.Write("$$$");
    EXPECT_EQ(wire.Collect(1000, "CMD"), "");
    wire.Time().Advance(300);
    EXPECT_EQ(wire.Exchange("$$$", "CMD\r\n"), "CMD\r\n");
    // Already in command mode: a bare carriage return brings the prompt.
    EXPECT_EQ(wire.Radio(""), "\r\r\n<4.41> ");
}

TEST(WifiCommandMode, ExitAndItsOwnTimeOut) {
    TSimWire wire("wifi-temperature");
    ASSERT_TRUE(wire.EnterCommandMode());
    // Every command line is echoed first as typed plus "\r\n", so the reply is the echo "exit\r"
    // followed by "\r\nEXIT\r\n".
    EXPECT_EQ(wire.Exchange("exit\r", "EXIT\r\n"), "exit\r\r\nEXIT\r\n");
    EXPECT_EQ(wire.Exchange("ver\r", "> ", 500), "");  // data mode: no echo, no answer
    ASSERT_TRUE(wire.EnterCommandMode());
    // Left idle in command mode, the radio sends EXIT by itself within 61000 ticks and goes back
    // to data mode. The next line confirms this because "ver" gets no answer.
    EXPECT_EQ(wire.Collect(61000, "EXIT\r\n"), "EXIT\r\n");
    EXPECT_EQ(wire.Exchange("ver\r", "> ", 500), "");
}

TEST(WifiCommandMode, EchoVersionAndUnknownCommands) {
    TSimWire wire("wifi-temperature");
    ASSERT_TRUE(wire.EnterCommandMode());
    // Radio sends a command line and returns everything up to the prompt. The first six bytes are
    // the echo "ver\r" and "\r\n".
    const std::string ver = wire.Radio("ver");
    EXPECT_EQ(ver.substr(0, 6), "ver\r\r\n");
    EXPECT_NE(ver.find("Ver 4.41"), std::string::npos);
    EXPECT_NE(ver.find("RN-171"), std::string::npos);
    // An unknown command gives "?-Cmd", while a known command with unusable arguments gives "Bad
    // Args". Both errors end with the prompt.
    EXPECT_EQ(wire.Radio("frobnicate"), "frobnicate\r\r\nERR: ?-Cmd\r\n<4.41> ");
    EXPECT_EQ(wire.Radio("if d"), "if d\r\r\nAOK\r\n<4.41> ");
    EXPECT_EQ(wire.Radio("set wlan bogus 1"), "set wlan bogus 1\r\r\nERR: Bad Args\r\n<4.41> ");
    // 12345 is refused as a baud rate, while 38400 is accepted in the round-trip table below.
    EXPECT_EQ(wire.Radio("set u b 12345"), "set u b 12345\r\r\nERR: Bad Args\r\n<4.41> ");
}

// The forms that change with the firmware version number, for all sixteen numbers.
TEST(WifiVersions, ReplyFormsFollowTheVersionNumber) {
    for (int v = 1; v <= 16; ++v) {
        SCOPED_TRACE("version number " + std::to_string(v));
        TSimWire wire("wifi-v" + std::to_string(v));
        // The firmware is parsed from the scenario's own string, and its number has to match v for
        // the loop's version checks to be meaningful.
        const TWifiFirmware firmware(wire.Sensor().Scenario().firmware);
        ASSERT_EQ(firmware.Number(), v);
        ASSERT_TRUE(wire.EnterCommandMode());
        EXPECT_NE(wire.Radio("").find("<" + firmware.Text() + "> "), std::string::npos);

        const std::string mac = wire.Radio("get mac");
        // Below version 9 the full MAC is printed as "MAC="; from 9 on, the label is "Mac Addr".
        EXPECT_NE(mac.find(v < 9 ? "\nMAC=00:06:66:2a:41:7c\r\n" : "\nMac Addr=00:06:66"),
                  std::string::npos);

        const std::string wlan = wire.Radio("get wlan");
        EXPECT_EQ(ReplyValue(wlan, "Auth"), v <= 8 ? "WPA2-PSK" : "WPA2");
        EXPECT_EQ(ReplyValue(wlan, "SSID"), "PlantFloor");

        const std::string ls = wire.Radio("ls");
        // "ls" exists only from version 9; earlier firmware treats it as an unknown command.
        if (v <= 8) {
            EXPECT_NE(ls.find("ERR: ?-Cmd"), std::string::npos);
        } else {
            EXPECT_NE(ls.substr(0, 40).find("FLAGS"), std::string::npos);
            const size_t row = ls.find("\r\n  2 ");
            ASSERT_NE(row, std::string::npos);
            // The file name's column moves with the version. For v=14, column is 15, and the name
            // starts at row+2+14: row points at "\r\n", and +2 skips it.
            const size_t column = v > 13 ? 15 : 12;  // 1-based column of the name
            EXPECT_EQ(ls.substr(row + 2 + column - 1, 10), "wifly-GSX-");
            EXPECT_NE(ls.find("Boot=2, Backup=0\r\n"), std::string::npos);
        }

        // Below version 5 the reboot banner is "Rebooting...\r"; from 5 on it is "*Reboot*".
        // Exchange collects until the matching banner.
        const std::string reboot = wire.Exchange("reboot\r", v < 5 ? "Rebooting...\r" : "*Reboot*");
        EXPECT_EQ(reboot.substr(0, 7), "reboot\r");
        EXPECT_NE(reboot.find(v < 5 ? "\r\nRebooting...\r" : "\r\n*Reboot*"), std::string::npos);
    }
}

// The "Auth" names each generation prints for the authentication codes an Update writes.
TEST(WifiVersions, AuthenticationNamesByGeneration) {
    struct TCase {
        const char* scenario;
        // Vector index equals the code passed to "set wlan authen".
        std::vector<std::string> names;  // for codes 0, 1, 2, ...
    };
    const TCase cases[] = {
        {"wifi-v8", {"OPEN", "WPA-PSK", "WPA2-PSK", "WEP-128"}},
        {"wifi-v9", {"OPEN", "WEP", "WPA1", "MIXED", "WPA2"}},
        {"wifi-v16", {"OPEN", "WEP", "WPA1", "MIXED", "WPA2"}},
    };
    for (const auto& c : cases) {
        TSimWire wire(c.scenario);
        ASSERT_TRUE(wire.EnterCommandMode());
        for (size_t code = 0; code < c.names.size(); ++code) {
            // Each code is written and then read straight back, so every name is checked against
            // the code that produced it.
            wire.Radio("set wlan authen " + std::to_string(code));
            EXPECT_EQ(ReplyValue(wire.Radio("get wlan"), "Auth"), c.names[code])
                << c.scenario << " code " << code;
        }
    }
}

TEST(WifiVersions, DirectoryOfACcxRadio) {
    TSimWire wire("wifi-ccx");
    ASSERT_TRUE(wire.EnterCommandMode());
    EXPECT_NE(wire.Radio("ver").find("RN-131"), std::string::npos);
    const std::string ls = wire.Radio("ls");
    for (const char* name : {"wifly-EZX-230.img", "ccx_app_105.img", "eap_app-EZX-102.img"}) {
        EXPECT_NE(ls.find(name), std::string::npos) << name;
    }
    // Image 3 is accepted and becomes the boot entry in the next listing, while image 1 is
    // refused.
    EXPECT_NE(wire.Radio("boot image 3").find("=OK"), std::string::npos);
    EXPECT_NE(wire.Radio("ls").find("Boot=3, Backup=0"), std::string::npos);
    EXPECT_NE(wire.Radio("boot image 1").find("ERR: Bad Args"), std::string::npos);
    // "save" with a name creates a file of that name, which then shows up as its own line in "ls".
    EXPECT_EQ(wire.Radio("save extant").find("ERR"), std::string::npos);
    EXPECT_NE(wire.Radio("ls").find(" extant\r\n"), std::string::npos);
}

// What an Update sends is what a Retrieve reads back, by firmware generation.
TEST(WifiSettings, WriteThenReadRoundTrips) {
    // One round trip: before is run first unless empty, then set must answer AOK, and get's field
    // name must equal expected.
    struct TCase {
        const char* scenario;
        const char* before;
        const char* set;
        const char* get;
        const char* name;
        const char* expected;
    };
    // In these cases "$" in text reads back as a space, and after "set opt replace 0x07" so does
    // byte 0x07. Hex values read back without leading zeros, and the decimal mask 1057 reads back
    // as 0x421. Version 8 takes addresses as four numbers separated by spaces, while version 9
    // takes dotted ones.
    const TCase cases[] = {
        {"wifi-v9", "", "set wlan ssid My$Plant", "get wlan", "SSID", "My Plant"},
        {"wifi-v9", "", "set opt replace 0x07", "get opt", "Replace", "0x7"},
        {"wifi-v14", "set opt replace 0x07", "set wlan phrase two\x07words", "get wlan",
         "Passphrase", "two words"},
        {"wifi-v8", "set ip dhcp 0", "set ip address 10 1 2 3", "get ip", "IP", "10.1.2.3:6767"},
        {"wifi-v9", "set ip dhcp 0", "set ip address 10.1.2.3", "get ip", "IP", "10.1.2.3:6767"},
        {"wifi-v9", "set ip dhcp 0", "set ip netmaks 255.255.0.0", "get ip", "NM", "255.255.0.0"},
        {"wifi-v9", "set ip dhcp 0", "set ip gateway 10.1.0.1", "get ip", "GW", "10.1.0.1"},
        {"wifi-v9", "", "set dns address 10.1.0.2", "get dns", "DNS", "10.1.0.2"},
        {"wifi-v8", "", "set ip x 10 1 0 2", "get ip", "DNS", "10.1.0.2"},
        {"wifi-v9", "", "set ip dhcp 3", "get ip", "DHCP", "CACHE"},
        {"wifi-v9", "", "set ip dhcp 0", "get ip", "DHCP", "OFF"},
        {"wifi-v9", "", "set ip flags 0x30", "get ip", "FLAGS", "0x30"},
        {"wifi-v9", "", "set ip remote 7000", "get ip", "HOST", "192.168.1.10:7000"},
        {"wifi-v9", "", "set ip host 10.9.8.7", "get ip", "HOST", "10.9.8.7:6767"},
        {"wifi-v9", "", "set dns name collector.example", "get dns", "Name", "collector.example"},
        {"wifi-v9", "", "set dns name 0", "get dns", "Name", ""},
        {"wifi-v9", "", "set dns backup 0", "get dns", "Backup", ""},
        {"wifi-v6", "", "set time address 10 0 0 9", "get time", "ADDR", "10.0.0.9"},
        {"wifi-v6", "", "set time port 6000", "get time", "port", "6000"},
        {"wifi-v7", "", "set ip 1 collector", "get ip", "Name1", "collector"},
        {"wifi-v9", "", "set wlan channel 11", "get wlan", "Chan", "11"},
        {"wifi-v9", "", "set wlan mask 0x0020", "get wlan", "Mask", "0x20"},
        {"wifi-v8", "", "set wlan mask 1057", "get wlan", "Mask", "0x421"},
        {"wifi-v9", "", "set wlan authen 1", "get wlan", "Auth", "WEP"},
        {"wifi-v8", "", "set wlan authen 3", "get wlan", "Auth", "WEP-128"},
        {"wifi-v9", "", "set wlan key 0A0B0C0D0E0F101112131415FF", "get wlan", "Key",
         " a  b  c  d  e  f 10 11 12 13 14 15 ff "},
        {"wifi-v9", "", "set wlan num 2", "get wlan", "Keynum", "2"},
        {"wifi-v1", "", "set wlan key 3 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 FF", "get keys", "KEY3",
         "0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 FF "},
        {"wifi-v1", "", "set wlan num 3", "get keys", "ACTIVEKEY", "3"},
        {"wifi-v9", "", "set wlan rate 12", "get wlan", "Rate", "12, 24 Mb"},
        {"wifi-v8", "", "set wlan rate 3", "get wlan", "Rate", "0x3"},
        {"wifi-v14", "", "set wlan username field$tech", "get wlan", "EAP_User", "field tech"},
        {"wifi-v14", "", "set wlan user ________", "get wlan", "EAP_User", "________"},
        {"wifi-v14", "", "set comm remote WAWPA2", "get comm", "REMOTE", "WAWPA2"},
        {"wifi-v9", "", "set comm size 75", "get comm", "Size", "75"},
        {"wifi-v9", "", "set sys printlvl 0x4000", "get sys", "PrintLvl", "0x4000"},
        {"wifi-v9", "", "set sys sleep 6", "get sys", "SleepTmr", "6"},
        {"wifi-v9", "", "set wlan ext_antenna 1", "get wlan", "ExtAnt", "1"},
        {"wifi-v9", "", "set broadcast interval 1", "get broadcast", "Interval", "0x1"},
        {"wifi-v11", "", "set option signal 70", "get opt", "Signal", "70"},
        {"wifi-v9", "", "set u b 38400", "get uart", "Baudrate", "38400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + ": " + c.set);
        TSimWire wire(c.scenario);
        ASSERT_TRUE(wire.EnterCommandMode());
        // Cases with an empty before skip the preliminary command.
        if (*c.before != '\0') {
            wire.Radio(c.before);
        }
        // AOK between line breaks shows the set was accepted, so a failed read-back points at the
        // get side.
        EXPECT_NE(wire.Radio(c.set).find("\r\nAOK\r\n"), std::string::npos);
        EXPECT_EQ(ReplyValue(wire.Radio(c.get), c.name), c.expected);
    }
}

TEST(WifiSettings, SaveMakesThemSurviveReboot) {
    TSimWire wire("wifi-temperature");
    ASSERT_TRUE(wire.EnterCommandMode());
    wire.Radio("set wlan ssid Unsaved");
    wire.Exchange("reboot\r", "*Reboot*");
    // The clock is moved on after the reboot banner before command mode is sought again.
    wire.Time().Advance(500);
    ASSERT_TRUE(wire.EnterCommandMode());
    // A set without save is lost across a reboot, and the scenario's SSID returns.
    EXPECT_EQ(ReplyValue(wire.Radio("get wlan"), "SSID"), "PlantFloor");

    wire.Radio("set wlan ssid Saved");
    EXPECT_NE(wire.Radio("save").find("Storing in config"), std::string::npos);
    wire.Radio("set wlan ssid NotSavedAgain");
    // The sensor state keeps a working and a saved copy. A set changes only working, and save
    // copies working into saved.
    const QJsonObject radio = wire.Sensor().State()["wifi"].toObject();
    EXPECT_EQ(radio["working"].toObject()["wlan.ssid"].toString(), "NotSavedAgain");
    EXPECT_EQ(radio["saved"].toObject()["wlan.ssid"].toString(), "Saved");
    wire.Exchange("reboot\r", "*Reboot*");
    wire.Time().Advance(500);
    ASSERT_TRUE(wire.EnterCommandMode());
    EXPECT_EQ(ReplyValue(wire.Radio("get wlan"), "SSID"), "Saved");
}

TEST(WifiSettings, FactoryResetRestoresDefaultsUntilSaved) {
    TSimWire wire("wifi-temperature");
    ASSERT_TRUE(wire.EnterCommandMode());
    // Only the upper-case "RESET" is accepted, as the lower-case form at the end is refused with
    // Bad Args.
    EXPECT_NE(wire.Radio("factory RESET").find("Set Factory Defaults"), std::string::npos);
    EXPECT_EQ(ReplyValue(wire.Radio("get wlan"), "SSID"), "roving1");
    EXPECT_EQ(ReplyValue(wire.Radio("get uart"), "Baudrate"), "9600");
    EXPECT_NE(wire.Radio("factory reset").find("ERR: Bad Args"), std::string::npos);
}

}  // namespace
