#include <gtest/gtest.h>

#include "model/setup_json.h"

namespace {

TSensorSetup SampleSetup() {
    TSensorSetup s;
    s.DeviceType = TDeviceType::UsbProgrammer;
    s.SensorKind.Kind = skHumidityTemperature;
    s.SensorKind.EngEnum1 = 63;
    s.SensorKind.EngEnum2 = 61;
    s.SensorKind.Logging = true;
    s.Network.SSID = "Plant \xC3\xA9tage 2";
    s.Network.AuthenType = atWPA2PSK;
    s.Network.ConnectWindow = 4.5;
    s.Network.CCXChannelMask = -1;
    s.TransmitPeriod = 300;
    s.CounterGroupTimeout = 1.03125;
    s.AlarmChannelInfo[1].HighValue = 85.5;
    s.AlarmChannelInfo[1].HighSpan = 45;
    s.DigiAddress = 0xFFFF;
    s.AdvancedSetup.ExIOType = {1, 6};
    s.AdvancedSetup.ChannelDesc = {"Kühlraum", "Ofen"};
    s.AdvancedSetup.ExChannel[1].Units = "degF";
    return s;
}

TEST(SetupJson, RoundTripKeepsEveryField) {
    const TSensorSetup original = SampleSetup();
    const std::string json = SensorSetupToJson(original);
    EXPECT_NE(json.find("\"TransmitPeriod\": 300"), std::string::npos);
    EXPECT_NE(json.find("\"SSID\""), std::string::npos);
    TSensorSetup read;
    EXPECT_EQ(SensorSetupFromJson(json, read), "");
    EXPECT_EQ(read, original);
}

TEST(SetupJson, MissingFieldsKeepTheBase) {
    TSensorSetup setup = SampleSetup();
    const std::string json = R"({"TransmitPeriod": 600, "Network": {"SSID": "New"},
        "AlarmChannelInfo": [{"LowEnable": true}], "SensorKind": {"Kind": 3}})";
    EXPECT_EQ(SensorSetupFromJson(json, setup), "");
    EXPECT_EQ(setup.TransmitPeriod, 600);
    EXPECT_EQ(setup.Network.SSID, "New");
    EXPECT_EQ(setup.Network.AuthenType, atWPA2PSK);
    EXPECT_TRUE(setup.AlarmChannelInfo[0].LowEnable);
    EXPECT_DOUBLE_EQ(setup.AlarmChannelInfo[1].HighValue, 85.5);
    EXPECT_EQ(setup.SensorKind.Kind, skTemperature);
    EXPECT_EQ(setup.SensorKind.EngEnum1, 63);
}

TEST(SetupJson, MalformedInputGivesAnErrorAndChangesNothing) {
    struct Case {
        const char* json;
        const char* error;  // start of the expected text
    } cases[] = {
        {"{\"TransmitPeriod\": ", "Invalid JSON at offset"},
        {"[1, 2]", "A sensor setup must be a JSON object"},
        {R"({"TransmitPeriod": "600"})", "TransmitPeriod: expected a whole number"},
        {R"({"TransmitPeriod": 1.5})", "TransmitPeriod: expected a whole number"},
        {R"({"DigiHopTable": 256})", "DigiHopTable: expected a number from 0 to 255"},
        {R"({"DeviceType": 4})", "DeviceType: expected a device type from 0 to 3"},
        {R"({"Network": {"SSID": 5}})", "Network.SSID: expected a text"},
        {R"({"Network": {"Ssid": "x"}})", "Network.Ssid: unknown field"},
        {R"({"Network": []})", "Network: expected an object"},
        {R"({"AlarmChannelInfo": [{}, {"HighValue": "x"}]})",
         "AlarmChannelInfo[1].HighValue: expected a number"},
        {R"({"AlarmChannelInfo": [{}, {}, {}]})", "AlarmChannelInfo: expected at most 2 items"},
        {R"({"AdvancedSetup": {"ExIOType": [1, true]}})",
         "AdvancedSetup.ExIOType[1]: expected a whole number"},
        {R"({"Logging": true})", "Logging: unknown field"},
        {R"({"AlarmExit": 1})", "AlarmExit: expected true or false"},
    };
    for (const Case& c : cases) {
        TSensorSetup setup = SampleSetup();
        const std::string error = SensorSetupFromJson(c.json, setup);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.json << " gave: " << error;
        EXPECT_EQ(setup, SampleSetup()) << c.json;
    }
}

}  // namespace
