/*
 * Runs Retrieve and Update through the fixture against the virtual sensor and compares each
 * decoded setup with the sensor's own JSON state. The first test reloads each scenario family in
 * turn and checks the fields that family carries, skipping checks that do not apply to beacons,
 * non-Wi-Fi radios or sensors without logging. The second pins every decoded value of one
 * temperature sensor and the log's start and finish banners. The third writes a changed setup over
 * three firmware generations, checks the raw blocks and saved radio settings, and reads them back
 * with Retrieve. It ends by checking the update log and both logs' file permissions.
 */
#include <QJsonArray>
#include <filesystem>
#include <regex>

#include "core/text_utils.h"
#include "codecs/radio_update.h"
#include "codecs/reply_list.h"
#include "model/engr_units.h"
#include "model/hex_fields.h"
#include "operations_fixture.h"

TEST_F(OperationsTest, RetrieveDecodesEveryScenarioFamily) {
    struct Case {
        const char* scenario;
        // The expected sensor kind, or -1 when the kind is not compared.
        int kind;
    };
    const std::vector<Case> cases = {
        {"wifi-temperature", skTemperature},
        {"wifi-humidity", skHumidityTemperature},
        {"wifi-general", skGeneral},
        {"wifi-counter", skCounter},
        {"wifi-beacon", -1},  // a beacon's Retrieve reads no identity
        {"wifi-analog-counter", skAnalogCounter},
        {"wifi-analog", skAnalog},
        {"wifi-dual-analog", skDualAnalog},
        {"wifi-analog-b", skAnalogB},
        {"wifi-dual-analog-b", skDualAnalogB},
        {"wifi-counter-b", skCounterB},
        {"wifi-counter-c", skCounterC},
        {"wifi-directional-counter", skDirectionalCounter},
        {"wifi-extended-single-fa", skExtendedSingle},
        {"wifi-extended-dual-fa", skExtendedDual},
        {"wifi-extended-single-fb", skExtendedSingle},
        {"wifi-extended-dual-fb", skExtendedDual},
        {"wifi-ccx", skTemperature},
        {"wifi-old", skTemperature},
        {"wifi-v1", skTemperature},
        {"wifi-v8", skTemperature},
        {"wifi-v9", skTemperature},
        {"wifi-v16", skTemperature},
        {"digi-xsc", skTemperature},
        {"digi-zigbee", skHumidityTemperature},
        {"no-radio", skTemperature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Reload pulls the previous cable first, so every case runs in sequence on the one
        // fixture.
        Reload(c.scenario);
        const TRetrieveOutcome outcome = Retrieve();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        const TSensorSetup& s = outcome.Setup;
        const QJsonObject board = State()["board"].toObject();
        if (c.kind >= 0) {
            EXPECT_EQ(s.SensorKind.Kind, c.kind);
        }
        EXPECT_EQ(s.DeviceType, deviceType_);
        // A beacon's transmit period is not compared.
        if (deviceType_ != TDeviceType::Beacon) {
            const int period = Int(board["transmitPeriod"]);
            // A board period of 256 decodes as 240; any other value is read as it stands, so 300
            // stays 300.
            EXPECT_EQ(s.TransmitPeriod, period == 256 ? 240 : period);
        }
        // The user ID is compared only for logging sensors whose NoTries is not -1, against the
        // text decoded from the first 20 hex digits of block D1.
        if (s.SensorKind.Logging && s.NoTries != -1) {
            EXPECT_EQ(s.IDUser, HexToSensorText(Block("D1").substr(0, 20)));
        }
        if (radioType_ == rtWifi && deviceType_ != TDeviceType::Beacon) {
            EXPECT_EQ(s.Network.SSID, Saved("wlan.ssid"));
            // DHCP counts as on for any saved value other than "0", an empty one included.
            EXPECT_EQ(s.Network.IsDynamic, Saved("ip.dhcp") != "0");
        }
        if (radioType_ == rtDigiXSC) {
            const QJsonObject digi = State()["digi"].toObject()["saved"].toObject();
            // The hop table is saved as text; std::stoi throws if it does not parse as an integer.
            EXPECT_EQ(s.DigiHopTable, std::stoi(digi["HP"].toString().toStdString()));
        }
        // Alarm channels that are not engineering-scalable are checked against raw blocks: A4 for
        // channel 1 and A6 for every later channel.
        for (int channel = 1; channel <= KindChannelCount(s.SensorKind.Kind); ++channel) {
            if (!ChannelEngrScalable(s.SensorKind, channel)) {
                const std::string block = Block(channel == 1 ? "A4" : "A6");
                // The high alarm counts as enabled unless hex digits 4 and 5 of the block are FF.
                EXPECT_EQ(s.AlarmChannelInfo[channel - 1].HighEnable, block.substr(4, 2) != "FF");
            }
        }
    }
}

TEST_F(OperationsTest, RetrieveOfTheTemperatureSensorInDetail) {
    Load("wifi-temperature");
    const TRetrieveOutcome outcome = Retrieve();
    ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
    const TSensorSetup& s = outcome.Setup;
    EXPECT_EQ(s.TransmitPeriod, 300);
    EXPECT_EQ(s.NoTries, 3);
    EXPECT_EQ(s.LoggingPeriod, 300);
    EXPECT_EQ(s.IDUser, "Tech01");
    EXPECT_TRUE(s.AlarmChannelInfo[0].HighEnable);
    EXPECT_NEAR(s.AlarmChannelInfo[0].HighValue, 30.0, 1e-3);
    EXPECT_EQ(s.AlarmChannelInfo[0].HighSpan, 60);
    EXPECT_NEAR(s.AlarmChannelInfo[0].LowValue, -10.0, 1e-3);
    EXPECT_TRUE(s.Network.IsDynamic);
    EXPECT_EQ(s.Network.SSID, "PlantFloor");
    EXPECT_EQ(s.Network.Phrase, "sensors-2024");
    EXPECT_EQ(s.Network.DestinationPort, "6767");
    // 17 characters is the colon form of six bytes, for example 00:06:66:2A:41:7C.
    EXPECT_EQ(outcome.Facts.MacAddress.size(), 17u);
    EXPECT_EQ(outcome.Facts.RadioVersion, "4.41");
    const std::string log = Log();
    EXPECT_NE(log.find("*************************  Retrieve Start "), std::string::npos);
    EXPECT_NE(log.find("*************************  Retrieve Finished "), std::string::npos);
    EXPECT_EQ(log.find("sensors-2024"), std::string::npos) << "the pass phrase is masked";
}

// A changed setup for the radio of each firmware generation: the sensor and the radio hold
// exactly the new values afterwards, and a Retrieve reads them back.
TEST_F(OperationsTest, UpdateWritesTheSetupAndRetrieveReadsItBack) {
    for (const char* scenario : {"wifi-temperature", "wifi-v9", "wifi-v12"}) {
        SCOPED_TRACE(scenario);
        Reload(scenario);
        const TRetrieveOutcome before = Retrieve();
        ASSERT_TRUE(before.Succeeded) << before.Error;
        // Starting from the read-back setup keeps every field not set below at the sensor's own
        // value.
        TSensorSetup wanted = before.Setup;
        wanted.TransmitPeriod = 600;
        wanted.LoggingPeriod = 600;
        wanted.NoTries = 2;
        wanted.IDUser = "Tech02";
        wanted.IDLocation = "Cold store";
        // Replaces channel 1's alarm entry whole; the read-back expects the high alarm on at 25.0
        // with span 45 and the low alarm off.
        wanted.AlarmChannelInfo[0] = {1, true, 25.0, 45, false, 0.0, 0};
        wanted.Network.SSID = "Line 2 West";
        wanted.Network.AuthenType = atWPA2PSK;
        wanted.Network.Phrase = "new pass 1";
        wanted.Network.IsDynamic = false;
        wanted.Network.StaticIP = "192.168.5.20";
        wanted.Network.SubnetMask = "255.255.255.0";
        wanted.Network.Gateway = "192.168.5.1";
        wanted.Network.DNS = "192.168.5.2";
        wanted.Network.Destination = "192.168.5.9";
        wanted.Network.DestinationPort = "7000";
        wanted.Network.Channel = 6;
        // An empty result means the request was accepted and the update task has already run to
        // its end.
        ASSERT_EQ(Update(wanted), "");
        const TUpdateOutcome updated = ops_.LastUpdate();
        ASSERT_TRUE(updated.Succeeded) << updated.Error;
        EXPECT_EQ(updated.Message, "Configured!");
        EXPECT_EQ(updated.SensorTransmitPeriod, 600);

        const QJsonObject board = State()["board"].toObject();
        EXPECT_EQ(Int(board["transmitPeriod"]), 600);
        // D1 holds the user ID's fixed-width hex followed by the location's.
        EXPECT_EQ(Block("D1"), FixedHex("Tech02", 10) + FixedHex("Cold store", 38));
        // The first six hex digits of A4 are the raw 16-bit high value for 25.0 followed by 03;
        // the next line expects FF at digits 10 and 11.
        EXPECT_EQ(Block("A4").substr(0, 6), Hex16(EngrToRaw(70, 25.0)) + "03");
        EXPECT_EQ(Block("A4").substr(10, 2), "FF");
        EXPECT_EQ(Saved("wlan.ssid"), "Line 2 West");
        EXPECT_EQ(Saved("wlan.phrase"), "new pass 1");
        EXPECT_EQ(Saved("ip.dhcp"), "0");
        EXPECT_EQ(Saved("ip.address"), "192.168.5.20");
        EXPECT_EQ(Saved("ip.gateway"), "192.168.5.1");
        EXPECT_EQ(Saved("ip.remote"), "7000");
        EXPECT_EQ(Saved("wlan.channel"), "6");

        const TRetrieveOutcome after = Retrieve();
        ASSERT_TRUE(after.Succeeded) << after.Error;
        const TSensorSetup& s = after.Setup;
        EXPECT_EQ(s.TransmitPeriod, 600);
        EXPECT_EQ(s.LoggingPeriod, 600);
        EXPECT_EQ(s.NoTries, 2);
        EXPECT_EQ(s.IDUser, "Tech02");
        EXPECT_TRUE(s.AlarmChannelInfo[0].HighEnable);
        // A looser tolerance than the 1e-3 used earlier, since 25.0 went through the raw
        // conversion and back.
        EXPECT_NEAR(s.AlarmChannelInfo[0].HighValue, 25.0, 0.05);
        EXPECT_EQ(s.AlarmChannelInfo[0].HighSpan, 45);
        EXPECT_FALSE(s.AlarmChannelInfo[0].LowEnable);
        EXPECT_EQ(s.Network.SSID, "Line 2 West");
        EXPECT_EQ(s.Network.AuthenType, atWPA2PSK);
        EXPECT_EQ(s.Network.Phrase, "new pass 1");
        EXPECT_FALSE(s.Network.IsDynamic);
        EXPECT_EQ(s.Network.StaticIP, "192.168.5.20");
        EXPECT_EQ(s.Network.Gateway, "192.168.5.1");
        EXPECT_EQ(s.Network.DestinationPort, "7000");
        EXPECT_EQ(s.Network.Destination, "192.168.5.9");
        EXPECT_EQ(s.Network.Channel, 6);
    }
    // The update log is read once, after all three scenarios, so each find may match any of their
    // lines.
    const std::string updateLog = TempFolder::Read(folder_.File("UpdateLog.txt"));
    EXPECT_NE(updateLog.find(",Temperature,D0330CAF,"), std::string::npos) << updateLog;
    EXPECT_NE(updateLog.find(",Line 2\r\n"), std::string::npos);
    // The regex's dots match the phrase whatever character replaced its spaces.
    EXPECT_FALSE(std::regex_search(Log(), std::regex("new.pass.1"))) << "the pass phrase is masked";
    // Each log's permissions must equal owner read and write exactly, with no group or other bits
    // set.
    for (const char* file : {"OutputLog.txt", "UpdateLog.txt"}) {
        EXPECT_EQ(std::filesystem::status(folder_.File(file)).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << file;
    }
}
