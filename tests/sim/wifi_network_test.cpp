/*
 * Checks the simulated radio's network behaviour over TSimWire in virtual time. Association and
 * DHCP run on timers after power-up and after join. It covers settings that stop a join, the
 * enterprise and static presets, ping, and the test packet answered in data mode. It also covers
 * scan reply layouts across versioned presets, a radio left at 9600 baud, and sleep by break. Two
 * helpers cut a scan reply into rows and trim space-padded columns, so fixed-column positions can
 * be compared.
 */
#include <gtest/gtest.h>

#include "sim_wire.h"

namespace {

// Strips only spaces at both ends, so a padded column such as " 6" compares as "6"; text of
// nothing but spaces gives "".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The rows of a scan reply after its "SCAN:Found" line.
std::vector<std::string> ScanRows(const std::string& reply) {
    // Starts on the line after the one holding "SCAN:Found " and takes each CRLF-terminated line
    // until an empty line or "END:"; a last line without CRLF is not taken.
    std::vector<std::string> rows;
    size_t pos = reply.find("SCAN:Found ");
    pos = reply.find("\r\n", pos) + 2;
    for (size_t end; (end = reply.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
        const std::string row = reply.substr(pos, end - pos);
        if (row.empty() || row == "END:") {
            break;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(WifiNetwork, AssociationThenDhcpOnTheClock) {
    TSimWire wire("wifi-temperature");  // joins from power-up at 1000 ms
    ASSERT_TRUE(wire.EnterCommandMode());
    // Past association (700 ms) and DHCP (900 ms more).
    wire.Time().Advance(2000);
    const std::string net = wire.Radio("show net");
    EXPECT_EQ(ReplyValue(net, "Assoc"), "OK");
    EXPECT_EQ(ReplyValue(net, "Auth"), "OK");
    EXPECT_EQ(ReplyValue(net, "DHCP"), "OK");
    EXPECT_EQ(ReplyValue(net, "Chan"), "6");
    // Boot reads 1600, the 700 ms of association plus the 900 ms of DHCP.
    EXPECT_EQ(ReplyValue(net, "Boot"), "1600");
    EXPECT_NE(net.find("Links=1\r\n"), std::string::npos);
    const std::string ip = wire.Radio("get ip");
    EXPECT_EQ(ReplyValue(ip, "IP"), "192.168.1.57:6767");
    EXPECT_NE(ip.find("BACKUP=0.0.0.0\r\n"), std::string::npos);
    EXPECT_EQ(ReplyValue(wire.Radio("show rssi"), "RSSI"), "(-48) dBm");

    // "leave" drops the link; "join" starts over on the clock.
    wire.Radio("leave");
    // Leaving drops the association at once.
    EXPECT_EQ(ReplyValue(wire.Radio("show net"), "Assoc"), "FAIL");
    wire.Radio("join");
    EXPECT_EQ(ReplyValue(wire.Radio("show net"), "Assoc"), "FAIL");
    // 800 ms after the join is past the 700 ms association but short of the 1600 ms the address
    // needs, so DHCP still fails and the address is 0.0.0.0.
    wire.Time().Advance(800);
    const std::string joining = wire.Radio("show net");
    EXPECT_EQ(ReplyValue(joining, "Assoc"), "OK");
    EXPECT_EQ(ReplyValue(joining, "DHCP"), "FAIL");
    EXPECT_EQ(ReplyValue(wire.Radio("get ip"), "IP"), "0.0.0.0:6767");
    // Another 1000 ms brings the total to 1800 ms, past 1600, and the address is back.
    wire.Time().Advance(1000);
    EXPECT_EQ(ReplyValue(wire.Radio("get ip"), "IP"), "192.168.1.57:6767");
}

// Each case may change one radio setting, then rejoins, waits 2000 ms and reads which join stages
// passed. The out-of-range preset fails from association on, and the phrase and authen settings
// associate but fail Auth. Channel 3 finds nothing to associate with, while channel 11 and "set ip
// dhcp 0" still show all three OK.
TEST(WifiNetwork, WhatStopsAJoin) {
    struct TCase {
        const char* scenario;
        const char* command;
        const char* assoc;
        const char* auth;
        const char* dhcp;
    };
    const TCase cases[] = {
        {"wifi-out-of-range", "", "FAIL", "FAIL", "FAIL"},
        {"wifi-temperature", "set wlan phrase wrong", "OK", "FAIL", "FAIL"},
        {"wifi-temperature", "set wlan authen 2", "OK", "FAIL", "FAIL"},
        {"wifi-temperature", "set wlan channel 11", "OK", "OK", "OK"},  // the second AP
        {"wifi-temperature", "set wlan channel 3", "FAIL", "FAIL", "FAIL"},
        {"wifi-temperature", "set ip dhcp 0", "OK", "OK", "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.command);
        TSimWire wire(c.scenario);
        ASSERT_TRUE(wire.EnterCommandMode());
        // An empty command leaves the preset's settings as they are.
        if (*c.command != '\0') {
            wire.Radio(c.command);
        }
        wire.Radio("join");
        wire.Time().Advance(2000);
        const std::string net = wire.Radio("show net");
        EXPECT_EQ(ReplyValue(net, "Assoc"), c.assoc);
        EXPECT_EQ(ReplyValue(net, "Auth"), c.auth);
        EXPECT_EQ(ReplyValue(net, "DHCP"), c.dhcp);
    }
}

TEST(WifiNetwork, EnterpriseAndStaticPresetsJoin) {
    for (const char* name : {"wifi-enterprise", "wifi-static"}) {
        SCOPED_TRACE(name);
        TSimWire wire(name);
        ASSERT_TRUE(wire.EnterCommandMode());
        // 2000 ms is enough for either preset to finish its join.
        wire.Time().Advance(2000);
        EXPECT_EQ(ReplyValue(wire.Radio("show net"), "DHCP"), "OK");
    }
    TSimWire named("wifi-static");
    ASSERT_TRUE(named.EnterCommandMode());
    named.Time().Advance(2000);
    // The name resolves to the destination host once the radio has an address.
    EXPECT_EQ(ReplyValue(named.Radio("get ip"), "HOST"), "192.168.1.10:6767");
    EXPECT_EQ(ReplyValue(named.Radio("get ip"), "IP"), "192.168.1.80:6767");
    EXPECT_EQ(ReplyValue(named.Radio("get dns"), "Name"), "collector.plant.example");
}

TEST(WifiNetwork, PingFromTheSensor) {
    TSimWire wire("wifi-temperature");
    ASSERT_TRUE(wire.EnterCommandMode());
    EXPECT_NE(wire.Radio("ping g").find("timeout"), std::string::npos);  // not joined yet
    wire.Time().Advance(2000);
    EXPECT_NE(wire.Radio("ping g").find("64 bytes from 192.168.1.1: icmp_seq=1"),
              std::string::npos);
    EXPECT_NE(wire.Radio("ping h").find("64 bytes from 192.168.1.10:"), std::string::npos);
    EXPECT_NE(wire.Radio("ping 10.20.30.40").find("Ping try 1 timeout"), std::string::npos);

    TSimWire old("wifi-v8");
    ASSERT_TRUE(old.EnterCommandMode());
    old.Time().Advance(2000);
    // The wifi-v8 preset takes the address with spaces between its parts and answers in a "Reply
    // from" form.
    EXPECT_NE(old.Radio("ping 192 168 1 10").find("Reply from 192.168.1.10: "), std::string::npos);
}

TEST(WifiNetwork, DestinationHostAnswersTheTestPacketInDataMode) {
    // Builds a 75-byte packet: fixed bytes at offsets 0 to 3, 28 characters at 34, a carriage
    // return at 62 and a last byte at 74, with the rest zero. The expected answer is the same
    // packet with its fourth byte set to 0x06.
    std::string packet(75, '\0');
    packet.replace(0, 4, std::string("\xC3\x3C\x00\x05", 4));
    packet.replace(34, 28, "0000000000000000000000FFFFFE");
    packet[62] = '\r';
    packet[74] = '\x90';
    TSimWire wire("wifi-temperature");
    // No command mode is entered, so after the join the bytes travel in data mode to the
    // destination host.
    wire.Time().Advance(2000);
    std::string expected = packet;
    expected[3] = '\x06';
    EXPECT_EQ(wire.Exchange(packet, expected, 1000), expected);

    TSimWire away("wifi-out-of-range");
    away.Time().Advance(2000);
    // Out of range, nothing answers, so the exchange returns empty after 1000 ms.
    EXPECT_EQ(away.Exchange(packet, expected, 1000), "");
}

TEST(WifiScan, RowLayoutsByVersion) {
    struct TCase {
        int v;
        // 1-based position and length of channel, MAC, RSSI in a fixed-column row
        int chPos, macPos, rssiPos, rssiLen;
    };
    // Positions are 1-based, so for version 2 the MAC is substr(8, 17) and the RSSI is substr(27,
    // 4).
    const TCase fixed[] = {{2, 2, 9, 28, 4}, {3, 2, 5, 24, 4}, {6, 2, 5, 24, 5}};
    for (const auto& c : fixed) {
        SCOPED_TRACE("version number " + std::to_string(c.v));
        TSimWire wire("wifi-v" + std::to_string(c.v));
        ASSERT_TRUE(wire.EnterCommandMode());
        const std::string reply = wire.Radio("scan", 5000);
        EXPECT_NE(reply.find("SCAN:Found 9"), std::string::npos);
        const std::vector<std::string> rows = ScanRows(reply);
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_EQ(Trimmed(rows[0].substr(c.chPos - 1, 2)), "6");
        EXPECT_EQ(rows[0].substr(c.macPos - 1, 17), "00:1a:2b:3c:4d:5e");
        EXPECT_EQ(Trimmed(rows[0].substr(c.rssiPos - 1, c.rssiLen)), "-48");
        EXPECT_NE(rows[0].find("(PlantFloor)"), std::string::npos);
        // The security text is checked only from version 4 on.
        if (c.v >= 4) {
            EXPECT_NE(rows[0].find("dBm WPA2 ("), std::string::npos);
        }
    }

    TSimWire v9("wifi-v9");
    ASSERT_TRUE(v9.EnterCommandMode());
    // The prompt comes first; the results follow within the collect time.
    const std::string reply9 = v9.Exchange("scan\r", "END:\r\n", 3100);
    EXPECT_LT(reply9.find("> "), reply9.find("SCAN:Found"));
    // Version 9 rows are read with 0-based columns: number, a 22-wide name, channel, a 5-wide
    // RSSI, an 8-wide security field, then the MAC.
    const std::string row = ScanRows(reply9)[1];
    EXPECT_EQ(row.substr(0, 2), " 2");
    EXPECT_EQ(Trimmed(row.substr(2, 22)), "Office Guest");
    EXPECT_EQ(Trimmed(row.substr(24, 2)), "1");
    EXPECT_EQ(Trimmed(row.substr(26, 5)), "-71");
    EXPECT_EQ(Trimmed(row.substr(31, 8)), "Open");
    EXPECT_EQ(row.substr(39, 17), "00:1a:2b:3c:4d:60");

    // Version 16 rows are comma-separated fields, ending with the MAC and the network name.
    TSimWire v16("wifi-v16");
    ASSERT_TRUE(v16.EnterCommandMode());
    const std::string reply16 = v16.Exchange("scan\r", "END:\r\n", 3100);
    EXPECT_EQ(ScanRows(reply16)[2], "03,11,-66,02,1104,28,00,00:1a:2b:3c:4d:62,Warehouse");
}

TEST(WifiBaud, RadioLeftAt9600AnswersOnlyThere) {
    TSimWire wire("wifi-9600");
    // At the cable's 19200 baud no "CMD" arrives from a radio left at 9600; switching the cable to
    // 9600 reaches it.
    EXPECT_FALSE(wire.EnterCommandMode());
    wire.SetBaud(9600);
    ASSERT_TRUE(wire.EnterCommandMode());
    // The board stays at 19200 bit/s.
    wire.ReleaseLine();
    // At 9600 the board's reply does not decode, so Board returns empty.
    EXPECT_EQ(wire.Board("D0"), "");
    wire.TakeLine();
    // Setting, saving and rebooting moves the radio to 19200. After 500 ms it no longer answers at
    // 9600 but does at 19200, where the board is heard as well.
    wire.Radio("set u b 19200");
    wire.Radio("save");
    wire.Exchange("reboot\r", "*Reboot*");
    wire.Time().Advance(500);
    EXPECT_FALSE(wire.EnterCommandMode());
    wire.SetBaud(19200);
    ASSERT_TRUE(wire.EnterCommandMode());
    wire.ReleaseLine();
    EXPECT_EQ(wire.Board("D0"), "D0330CAF");
}

TEST(WifiSleep, BreakPutsTheRadioToSleepAndAByteWakesIt) {
    TSimWire wire("wifi-temperature");
    wire.Time().Advance(2000);
    // A break held for one virtual millisecond puts the radio to sleep.
    wire.Break();
    EXPECT_EQ(wire.Sensor().State()["wifi"].toObject()["mode"].toString(), "asleep");
    wire.Time().Advance(300);
    // The first byte only wakes the radio; it joins again.
    EXPECT_EQ(wire.Exchange("$$$", "CMD", 500), "");
    // After another 300 ms of silence the guard time is met again, and 2000 ms more lets the
    // rejoin finish.
    wire.Time().Advance(300);
    ASSERT_TRUE(wire.EnterCommandMode());
    wire.Time().Advance(2000);
    EXPECT_EQ(ReplyValue(wire.Radio("show net"), "DHCP"), "OK");
}

}  // namespace
