/*
 * Checks the query codecs against a fixed clock. BuildStatusScript and BuildInfoScript choose
 * command lists by radio type, firmware version and options, and the decoders turn the collected
 * replies into text for the status and info views. Battery life comes from the %%A0 reply, which
 * A0 builds and both the Wi-Fi and Digi status decoders read. kNow is passed to every decoder that
 * dates something, so expiry and lease texts depend only on the replies. Other decoders cover
 * radio and sensor version texts, serial-number and calibration payloads, and the sensor info view
 * that joins them with device settings.
 */
#include <gtest/gtest.h>

#include "codecs/info_decoders.h"
#include "codecs/query_scripts.h"
#include "codecs/status_decoders.h"
#include "model/radio_type.h"
#include "script_text.h"

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(10, 0, 0));

// "%%A0" data: reports sent, capacity, transmit period (seconds), connect byte.
std::string A0(int sent, int capacity, int period) {
    // %%%% prints as %%, giving %%A0= followed by six hex digits for sent, six for capacity, four
    // for period, and 8C. A0(62500, 500000, 300) is %%A0=00F42407A120012C8C: 23 characters plus
    // the NUL, within the 32-byte buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%%%%A0=%06X%06X%04X8C", sent, capacity, period);
    return text;
}

}  // namespace

TEST(StatusScriptTest, ByRadioVersionAndRestart) {
    struct Case {
        int radioType;
        int v;
        bool restart;
        std::vector<std::string> commands;
    };
    // The sensor handshake. Radios that are not Wi-Fi get only this, and in these cases Wi-Fi from
    // version 8 starts with it.
    const std::vector<std::string> handshake = {"!2SENSOR", "%%A0", "!2MODEM"};
    // Joins two command lists, keeping their order.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The tail for version 9 once the radio is in command mode. A raw test packet is sent as data
    // between the hex and text debug logs, followed by the address, network, RSSI and DNS queries.
    const std::vector<std::string> newer = {
        "MODEMWAITCNT 1", "!DELAY 250", "2MODEMDATA", "DEBUGLOGHEX", StatusTestPacket(),
        "DEBUGLOGTXT",    "!DELAY 500", "2MODEMCMD",  "get ip",      "show net n",
        "show net",       "show rssi",  "get dns"};
    // Restart adds !REBOOT and a delay that depends on the version: 4000 ms at 2, 250 at 9 and 500
    // at 17. Version 17 also goes back to show ip.
    const std::vector<Case> cases = {
        {rtDigiXSC, 0, false, handshake},
        {rtNone, 0, false, handshake},
        {rtWifi, 1, false, {"!2MODEM", "show ip", "get time", "show net", "show rssi"}},
        {rtWifi,
         2,
         true,
         {"!2MODEM", "!REBOOT", "!DELAY 4000", "2MODEMCMD", "get ip", "get time", "show net",
          "show rssi"}},
        {rtWifi, 8, false,
         with(handshake, {"!2MODEM", "get ip", "get time", "show net", "show rssi"})},
        {rtWifi, 9, false, with(handshake, with({"!2MODEM"}, newer))},
        {rtWifi, 9, true,
         with(handshake, with({"!2MODEM", "!REBOOT", "!DELAY 250", "2MODEMCMD"}, newer))},
        {rtWifi, 17, true,
         with(handshake, {"!2MODEM", "!REBOOT", "!DELAY 500", "2MODEMCMD", "show ip", "get time",
                          "show net", "show rssi"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("radio " + std::to_string(c.radioType) + " v" + std::to_string(c.v));
        TStatusScriptOptions options;
        options.RadioType = c.radioType;
        options.FirmwareVersion = c.v;
        options.Restart = c.restart;
        EXPECT_EQ(CommandTexts(BuildStatusScript(options)), c.commands);
    }
    TStatusScriptOptions forced;
    forced.RadioType = rtWifi;
    forced.FirmwareVersion = 1;
    // ForceSensorCfg puts the sensor handshake first even for version 1, whose script otherwise
    // starts with !2MODEM.
    forced.ForceSensorCfg = true;
    EXPECT_EQ(CommandTexts(BuildStatusScript(forced))[0], "!2SENSOR");
}

TEST(StatusScriptTest, TestPacketBytes) {
    const std::string packet = StatusTestPacket();
    ASSERT_EQ(packet.size(), 75u);
    EXPECT_EQ(packet.substr(0, 4), std::string("\xC3\x3C\x00\x05", 4));
    EXPECT_EQ(packet.substr(4, 30), std::string(30, '\0'));
    EXPECT_EQ(packet.substr(34, 28), "0000000000000000000000FFFFFE");
    EXPECT_EQ(packet[62], '\r');
    EXPECT_EQ(packet.substr(63, 11), std::string(11, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(packet[74]), 0x90);
    TStatusScriptOptions options;
    options.RadioType = rtWifi;
    options.FirmwareVersion = 12;
    const TCmdScript script = BuildStatusScript(options);
    // The version 12 script sends the packet as one raw-data item, collected for 1000 ms.
    const TCmdInfo& item = ItemOf(script, packet);
    EXPECT_EQ(item.Kind, TCmdKind::RawData);
    EXPECT_TRUE(item.Collect);
    EXPECT_EQ(item.Timeout, 1000);
    EXPECT_EQ(item.MinLen, 0);  // collected until the time-out, no answer is no error
    EXPECT_NE(item.SubKind, 0);
}

TEST(InfoScriptTest, CalibrationReadAndRadioVersion) {
    TSensorKindInfo identity;
    // A calibration identity adds the %%F8 read, and the true flag adds ver for the Wi-Fi radio.
    // The Digi script with neither is the plain handshake.
    identity.IsCalibration = true;
    EXPECT_EQ(CommandTexts(BuildInfoScript(identity, rtWifi, true)),
              (std::vector<std::string>{"%%A0", "%%F8", "!2MODEM", "ver"}));
    identity.IsCalibration = false;
    EXPECT_EQ(CommandTexts(BuildInfoScript(identity, rtDigiXSC, false)),
              (std::vector<std::string>{"!2SENSOR", "%%A0", "!2MODEM"}));
    // Version 2 reboots before finding networks, while version 14 starts with the sensor
    // handshake.
    EXPECT_EQ(CommandTexts(BuildFindNetworksScript(2, false))[0], "!REBOOT");
    EXPECT_EQ(CommandTexts(BuildFindNetworksScript(14, false))[0], "!2SENSOR");
}

TEST(BatteryTest, LifeAndExpiry) {
    struct Case {
        std::string payload;
        std::string life;
        std::string expires;
    };
    // 500000 reports every 300 s from 03/01/2026 10:00.
    const std::vector<Case> cases = {
        {A0(0, 500000, 300).substr(5), "100.000%",
         kNow.addSecs(150000000LL).toString("MM/dd/yyyy").toStdString()},
        {A0(62500, 500000, 300).substr(5), "87.500%",
         kNow.addSecs(131250000LL).toString("MM/dd/yyyy").toStdString()},
        {A0(500000, 500000, 300).substr(5), "0.000%", "Expired"},
        {A0(600000, 500000, 300).substr(5), "0.000%", "Expired"},
        {A0(10, 0, 300).substr(5), "na", "na"},
        {"00012", "na", "na"},
        {"", "na", "na"},
    };
    // 500000 reports at 300 s last 150,000,000 s. After 62500 are sent, 437500 remain: 87.5 % and
    // 131,250,000 s. Sent at or above capacity reads 0 % and Expired. A capacity of 0, or a
    // payload too short to hold all fields, gives na.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const TBatteryEstimate b = DecodeBattery(c.payload, kNow);
        EXPECT_EQ(b.Life, c.life);
        EXPECT_EQ(b.Expires, c.expires);
    }
}

TEST(WifiStatusTest, ConnectionAddressesAndFailures) {
    struct Case {
        const char* name;
        int v;
        TReplyList replies;
        TWifiStatusInfo expected;
    };
    const TReplyList joined = {"DHCP=ON",          "IP=192.168.1.57:6767",
                               "NM=255.255.255.0", "GW=192.168.1.1",
                               "Chan=6",           "Assoc=OK",
                               "Auth=OK",          "RSSI=(-48) dBm"};
    auto plus = [](TReplyList a, const TReplyList& b) {
        // Prepends b, so the extra lines come before the joined ones. In "DHCP FAIL although
        // connected", DHCP=FAIL precedes DHCP=ON, yet it still marks DHCP failed and zeroes the
        // addresses.
        a.insert(a.begin(), b.begin(), b.end());
        return a;
    };
    auto status = [](std::string dhcp, std::string ip, std::string mask, std::string gw,
                     std::string dns, std::string resolved, std::string connection,
                     std::string rssi, std::string channel, std::string lease = "") {
        TWifiStatusInfo s;
        s.DHCP = dhcp;
        s.IP = ip;
        s.Mask = mask;
        s.GW = gw;
        s.DNS = dns;
        s.ResolvedIP = resolved;
        s.Connection = connection;
        s.RSSI = rssi;
        s.Channel = channel;
        s.DHCPLease = lease;
        return s;
    };
    const std::vector<Case> cases = {
        {"joined v2", 2, joined,
         status("ON", "192.168.1.57", "255.255.255.0", "192.168.1.1", "", "",
                "Assoc/Authen - Connected", "-48 dBm", "6")},
        {"v7 resolves through ADDR", 7, plus(joined, {"DNS=0.0.0.0", "Name1=host", "ADDR="}),
         status("ON", "192.168.1.57", "255.255.255.0", "192.168.1.1", "", "not resolved",
                "Assoc/Authen - Connected", "-48 dBm", "6")},
        {"v14 host and cached lease",
         14,
         {"DHCP=CACHE", "IP=192.168.1.57:6767", "NM=255.255.255.0", "GW=192.168.1.1",
          "HOST=0.0.0.0:6767", "DHCP=OK,renew=3600", "Chan=6", "Assoc=OK", "Auth=OK",
          "RSSI=(-48) dBm", "DNS=192.168.1.1", "Name=collector", "Backup=backup1"},
         status("CACHE", "192.168.1.57", "255.255.255.0", "192.168.1.1", "192.168.1.1", "failed",
                "Assoc/Authen - Connected", "-48 dBm", "6", "03/01/2026 11:00:00")},
        {"no address",
         9,
         {"DHCP=ON", "IP=0.0.0.0:2000", "NM=0.0.0.0", "Chan=6", "Assoc=OK", "Auth=OK",
          "RSSI=(-60) dBm"},
         status("ON", "failed", "0.0.0.0", "0.0.0.0", "", "", "Assoc/Authen - Connected", "-60 dBm",
                "6")},
        {"DHCP FAIL although connected", 6, plus(joined, {"DHCP=FAIL"}),
         status("failed", "0.0.0.0", "0.0.0.0", "0.0.0.0", "", "", "Assoc/Authen - Connected",
                "-48 dBm", "6")},
        {"never associates",
         4,
         {"DHCP=ON", "IP=0.0.0.0:2000", "NM=0.0.0.0", "GW=0.0.0.0", "Chan=0", "Assoc=FAIL",
          "Auth=FAIL", "RSSI=(0) dBm"},
         status("failed", "0.0.0.0", "0.0.0.0", "0.0.0.0", "", "", "failed", "0 dBm", "none")},
        {"associated only, static address",
         4,
         {"DHCP=OFF", "IP=192.168.1.80:2000", "NM=255.255.255.0", "GW=192.168.1.1", "Chan=6",
          "Assoc=OK", "Auth=FAIL", "RSSI=(-70) dBm"},
         status("OFF", "192.168.1.80", "255.255.255.0", "192.168.1.1", "", "",
                "Associated - not Connected", "-70 dBm", "none")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWifiStatusInfo s;
        // s is fresh for each case, so no field carries over between cases.
        DecodeWifiStatus(c.replies, c.v, false, kNow, s);
        EXPECT_EQ(s.DHCP, c.expected.DHCP);
        EXPECT_EQ(s.IP, c.expected.IP);
        EXPECT_EQ(s.Mask, c.expected.Mask);
        EXPECT_EQ(s.GW, c.expected.GW);
        EXPECT_EQ(s.DNS, c.expected.DNS);
        EXPECT_EQ(s.ResolvedIP, c.expected.ResolvedIP);
        EXPECT_EQ(s.Connection, c.expected.Connection);
        EXPECT_EQ(s.RSSI, c.expected.RSSI);
        EXPECT_EQ(s.Channel, c.expected.Channel);
        EXPECT_EQ(s.DHCPLease, c.expected.DHCPLease);
        // Without a "%%A0" reply the battery is unknown; below 3 it is not asked.
        EXPECT_EQ(s.EstBattLife, c.v >= 3 ? "na" : "");
    }
    // Only "failed" counts as a failure text; "not resolved" does not.
    EXPECT_TRUE(IsFailedStatusText("failed"));
    EXPECT_FALSE(IsFailedStatusText("not resolved"));
}

TEST(WifiStatusTest, BatteryFromVersion3OrWhenForced) {
    const TReplyList replies = {A0(62500, 500000, 300), "Assoc=OK", "Auth=OK"};
    TWifiStatusInfo s;
    // Version 3 decodes the %%A0 reply without forcing. These replies hold no DNS line, and the
    // returned flags leave DNS off.
    const TWifiStatusLines lines = DecodeWifiStatus(replies, 3, false, kNow, s);
    EXPECT_EQ(s.EstBattLife, "87.500%");
    EXPECT_FALSE(lines.DNS);
    TWifiStatusInfo forced;
    // At version 2 the battery is decoded only because the force flag is true.
    DecodeWifiStatus(replies, 2, true, kNow, forced);
    EXPECT_EQ(forced.EstBattLife, "87.500%");
    TDigiStatusInfo digi;
    DecodeDigiStatus({A0(500000, 500000, 300)}, kNow, digi);
    EXPECT_EQ(digi.EstBattLife, "0.000%");
    EXPECT_EQ(digi.EstBattExpired, "Expired");
    // The same Digi struct is reused: with no replies, the life goes back to na instead of keeping
    // 0.000%.
    DecodeDigiStatus({}, kNow, digi);
    EXPECT_EQ(digi.EstBattLife, "na");
}

TEST(InfoDecodeTest, VersionsSerialAndCalibration) {
    // The text after Ver and an optional colon is kept. Without Ver the text comes back unchanged,
    // and the result is cut to 40 characters.
    EXPECT_EQ(RadioVersionText("wifly-GSX Ver 4.41 Build r1057, Jan 06 2014 on RN-171"),
              "4.41 Build r1057, Jan 06 2014 on RN-171");
    EXPECT_EQ(RadioVersionText("Ver: 2.30"), "2.30");
    EXPECT_EQ(RadioVersionText("unknown"), "unknown");
    EXPECT_EQ(RadioVersionText(std::string(50, 'x')).size(), 40u);
    EXPECT_EQ(SensorVersionText("D0330CAF"), "v51 (D0330CAF)");
    EXPECT_EQ(SensorVersionText("FA0066AF"), "v102 (FA0066AF)");
    EXPECT_EQ(SensorVersionText("FB3300AF"), "v51 (FB3300AF)");
    // Texts too short for the version digits come back unchanged.
    EXPECT_EQ(SensorVersionText("C1"), "C1");
    EXPECT_EQ(SensorVersionText("D0"), "D0");

    const TSerialInfo e = DecodeSerialInfo("E1A2B3C4");
    EXPECT_TRUE(e.Valid);
    // 0xE1A2B3C4: day 0x0345 after 2011-01-01, station 4, number 0x0F1.
    EXPECT_EQ(e.MfgDate, QDate(2011, 1, 1).addDays(0x0345).toString("MM/dd/yyyy").toStdString());
    EXPECT_EQ(e.TestStation, 4);
    EXPECT_EQ(e.SerialNumber, 0xF1);
    // The hint prints the serial number in decimal, 241 for 0xF1.
    EXPECT_EQ(e.Hint,
              "Serial No Info>>  Mfg Date: " + e.MfgDate + "  Test Station: 4  Serial Number: 241");
    // The other variants give an empty hint: a changed first digit, set low bits, or too few
    // digits.
    EXPECT_EQ(DecodeSerialInfo("F1A2B3C4").Hint, "");
    EXPECT_EQ(DecodeSerialInfo("E1A2B3C5").Hint, "");  // low bits set
    EXPECT_EQ(DecodeSerialInfo("E1A2").Hint, "");

    const std::string f8 =
        std::string(32, '0') + "6553F100" + "67353480" + "4A2E20536D697468" + std::string(44, '0');
    const TCalibration c = DecodeCalibration(f8);
    EXPECT_EQ(c.CalibratedAt, "11/14/2023");
    EXPECT_EQ(c.NextCalibration, "11/13/2024");
    EXPECT_EQ(c.CalibratedBy, "J. Smith");
    // A payload too short for the fields leaves the date empty.
    EXPECT_EQ(DecodeCalibration("12").CalibratedAt, "");
}

TEST(InfoDecodeTest, SensorInfoByRadioAndSettings) {
    TInfoSources s;
    s.DeviceType = TDeviceType::UsbProgrammer;
    s.RadioType = rtWifi;
    s.IdentityPayload = "D0330CAF";
    s.SensorId = "54E1A2B3C7";
    s.MacAddress = "00:06:66:2a:41:7c";
    s.UseDisplayCCX = true;
    s.ImageListRead = true;
    s.CcxImageVersion = 105;
    const TReplyList replies = {"%%A0=0004B0", "wifly-EZX Ver 2.30 Build r1"};
    // Through a USB programmer with a Wi-Fi radio, the MAC comes from the settings and the radio
    // version from the Ver reply. CCX image version 105 reads 1.05, and the calibration and probe
    // serial lines stay hidden.
    TSensorInfoView v = DecodeSensorInfo(s, replies);
    EXPECT_TRUE(v.RadioLinesEnabled);
    EXPECT_EQ(v.MAC, "00:06:66:2a:41:7c");
    EXPECT_EQ(v.RadioVersion, "2.30 Build r1");
    EXPECT_EQ(v.SerialNumber, "C4B3A2E1");
    EXPECT_NE(v.SerialHint, "");
    EXPECT_EQ(v.Info.CCXVersion, "1.05");
    EXPECT_FALSE(v.CalibrationShown);
    EXPECT_FALSE(v.ProbeSerialShown);

    // A CCX image version of -1 shows as not supported while display is on, and as empty once
    // display is off.
    s.CcxImageVersion = -1;
    EXPECT_EQ(DecodeSensorInfo(s, replies).Info.CCXVersion, "not supported");
    s.UseDisplayCCX = false;
    EXPECT_EQ(DecodeSensorInfo(s, replies).Info.CCXVersion, "");

    // A Digi radio disables the radio lines and leaves MAC, radio version and CCX empty, even with
    // display on.
    s.RadioType = rtDigiXSC;
    s.UseDisplayCCX = true;
    v = DecodeSensorInfo(s, {"%%A0=0004B0"});
    EXPECT_FALSE(v.RadioLinesEnabled);
    EXPECT_EQ(v.MAC, "");
    EXPECT_EQ(v.RadioVersion, "");
    EXPECT_EQ(v.Info.CCXVersion, "");
}
