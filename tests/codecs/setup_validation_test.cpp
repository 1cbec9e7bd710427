#include <gtest/gtest.h>

#include <functional>

#include "codecs/setup_validation.h"
#include "model/radio_type.h"

namespace {

// A Wi-Fi temperature sensor setup that passes every rule.
TSensorSetup ValidSetup() {
    TSensorSetup setup;
    setup.DeviceType = TDeviceType::UsbProgrammer;
    setup.SensorKind.Kind = skTemperature;
    setup.SensorKind.EngEnum1 = 70;
    setup.SensorKind.Logging = true;
    setup.TransmitPeriod = 600;
    setup.LoggingPeriod = 300;
    setup.NoTries = 3;
    setup.Network.IsDynamic = false;
    setup.Network.StaticIP = "192.168.1.20";
    setup.Network.SubnetMask = "255.255.255.0";
    setup.Network.Gateway = "192.168.1.1";
    setup.Network.Destination = "255.255.255.254";
    setup.Network.DestinationPort = "6767";
    setup.Network.SSID = "plant";
    setup.Network.AuthenType = atWPA2PSK;
    setup.Network.Phrase = std::string(63, 'x');
    return setup;
}

TValidationContext WifiContext() {
    TValidationContext context;
    context.RadioType = rtWifi;
    return context;
}

}  // namespace

TEST(SetupValidationTest, RulesInOrderWithTheirMessages) {
    struct Case {
        const char* name;
        std::function<void(TSensorSetup&, TValidationContext&)> change;
        std::string message;
        TSetupField field;
    };
    using S = TSensorSetup;
    using C = TValidationContext;
    const std::vector<Case> cases = {
        {"valid", [](S&, C&) {}, "", TSetupField::None},
        {"static address", [](S& s, C&) { s.Network.StaticIP = "10.0.0"; }, "Invalid address!",
         TSetupField::StaticIP},
        {"dynamic ignores addresses",
         [](S& s, C&) {
             s.Network.IsDynamic = true;
             s.Network.StaticIP = "x";
         },
         "", TSetupField::None},
        {"subnet mask", [](S& s, C&) { s.Network.SubnetMask = ""; }, "Invalid subnet mask!",
         TSetupField::SubnetMask},
        {"gateway", [](S& s, C&) { s.Network.Gateway = "1.2.3.256"; }, "Invalid gateway!",
         TSetupField::Gateway},
        {"empty DNS passes", [](S& s, C&) { s.Network.DNS = ""; }, "", TSetupField::None},
        {"bad DNS", [](S& s, C&) { s.Network.DNS = "dns"; }, "Invalid address!", TSetupField::DNS},
        {"broadcast destination", [](S& s, C&) { s.Network.Destination = "255.255.255.255"; },
         "Broadcast IP cannot be used!", TSetupField::Destination},
        {"port too big", [](S& s, C&) { s.Network.DestinationPort = "65536"; },
         "Invalid Port number!", TSetupField::DestinationPort},
        {"port not a number", [](S& s, C&) { s.Network.DestinationPort = "67a"; },
         "Invalid Port number!", TSetupField::DestinationPort},
        {"no SSID", [](S& s, C&) { s.Network.SSID = ""; }, "Must specify SSID!", TSetupField::SSID},
        // "Auto Find" with no channel to search would leave the radio off every network.
        {"Auto Find without channels",
         [](S& s, C&) {
             s.Network.Channel = 0;
             s.Network.ChannelMask = 0;
         },
         "Must select a Channel(s)!", TSetupField::ChannelMask},
        {"Auto Find with channels",
         [](S& s, C&) {
             s.Network.Channel = 0;
             s.Network.ChannelMask = 0x421;
         },
         "", TSetupField::None},
        {"a fixed channel needs no mask", [](S& s, C&) { s.Network.ChannelMask = 0; }, "",
         TSetupField::None},
        {"WEP length",
         [](S& s, C&) {
             s.Network.AuthenType = atWEP;
             s.Network.Key = "A1B2";
         },
         "Must be 26 characters!", TSetupField::WepKey},
        {"WEP digits",
         [](S& s, C&) {
             s.Network.AuthenType = atWEP;
             s.Network.Key = std::string(25, 'a') + "g";
         },
         "Must be ASCII Hexidecimal!", TSetupField::WepKey},
        {"empty phrase", [](S& s, C&) { s.Network.Phrase = ""; }, "Must have a pass phrase entry!",
         TSetupField::Phrase},
        {"64-character phrase must be hexadecimal",
         [](S& s, C&) { s.Network.Phrase = std::string(64, 'x'); }, "Must be ASCII Hexidecimal!",
         TSetupField::Phrase},
        {"64 hexadecimal digits", [](S& s, C&) { s.Network.Phrase = std::string(64, 'a'); }, "",
         TSetupField::None},
        {"enterprise user", [](S& s, C&) { s.Network.AuthenType = atWPA2Enterprise; },
         "Must have a user name entry!", TSetupField::UserName},
        {"enterprise password",
         [](S& s, C&) {
             s.Network.AuthenType = atWPA2Enterprise;
             s.Network.UserName = "u";
             s.Network.Phrase = "";
         },
         "Must have a password entry!", TSetupField::EnterprisePassword},
        {"enterprise needs static",
         [](S& s, C&) {
             s.Network.AuthenType = atWPA2Enterprise;
             s.Network.UserName = "u";
             s.Network.IsDynamic = true;
         },
         "Must use static IP address with this version of WPA-Enterprise!", TSetupField::Dynamic},
        {"CCX period",
         [](S& s, C& c) {
             c.Settings.EnableCCX = true;
             s.Network.UseCCX = true;
             s.Network.CCXTransmitPeriod = 16;
         },
         "Must select a Transmit Period!", TSetupField::CCXTransmitPeriod},
        {"CCX mask",
         [](S& s, C& c) {
             c.Settings.EnableCCX = true;
             s.Network.UseCCX = true;
             s.Network.CCXTransmitPeriod = 600;
         },
         "Must select a Channel(s)!", TSetupField::CCXChannelMask},
        {"transmit period not offered", [](S& s, C&) { s.TransmitPeriod = 120; },
         "Must select a Transmit Period!", TSetupField::TransmitPeriod},
        {"transmit period with override",
         [](S& s, C& c) {
             s.TransmitPeriod = 120;
             c.Settings.XmitPeriodOverride = true;
         },
         "", TSetupField::None},
        {"tries beyond the list", [](S& s, C&) { s.NoTries = 6; }, "Must select Tries!",
         TSetupField::Tries},
        {"logging period", [](S& s, C&) { s.LoggingPeriod = 400; }, "Must select a Logging Period!",
         TSetupField::LoggingPeriod},
        {"logging disabled only without Wi-Fi", [](S& s, C&) { s.LoggingPeriod = 0; },
         "Must select a Logging Period!", TSetupField::LoggingPeriod},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSensorSetup setup = ValidSetup();
        TValidationContext context = WifiContext();
        c.change(setup, context);
        const TSetupRuleFailure failure = ValidateSetupValues(setup, context);
        EXPECT_EQ(failure.Message, c.message);
        EXPECT_EQ(failure.Field, c.field);
    }
}

TEST(SetupValidationTest, DigiTriesAndLogging) {
    TSensorSetup setup = ValidSetup();
    TValidationContext context;
    context.RadioType = rtDigiXSC;
    setup.NoTries = 6;  // "5 - Wait for Ack" carries 6
    setup.LoggingPeriod = 0;
    EXPECT_FALSE(ValidateSetupValues(setup, context).Failed());
    setup.NoTries = 1;
    setup.LoggingPeriod = 300;
    EXPECT_EQ(ValidateSetupValues(setup, context).Message,
              "Logging Period must be disabled if Tries = \"1   - No Wait for Ack!\"");
    context.Settings.XSCSerializeAddress = true;
    EXPECT_EQ(ValidateSetupValues(setup, context).Message,
              "Cannot set Tries to 1 when Advanced Options \"set radio address from serial "
              "number\" is selected!");
}

TEST(SetupValidationTest, CounterAdvancedAndBeacon) {
    TSensorSetup counter = ValidSetup();
    counter.SensorKind.Kind = skCounter;
    counter.SensorKind.Logging = false;
    TValidationContext context;
    context.DeviceType = TDeviceType::Counter;
    context.RadioType = rtNone;
    for (double timeout : {0.0, 7.96875}) {
        counter.CounterGroupTimeout = timeout;
        EXPECT_FALSE(ValidateSetupValues(counter, context).Failed()) << timeout;
    }
    counter.CounterGroupTimeout = 7.97;
    EXPECT_EQ(ValidateSetupValues(counter, context).Message, "Invalid Group Timeout Entered!");

    TSensorSetup advanced = ValidSetup();
    advanced.SensorKind.IsAdvancedOptions = 1;
    advanced.AdvancedSetup.BatteryLow = 10;
    advanced.AdvancedSetup.XmitStop = 10;
    EXPECT_EQ(ValidateSetupValues(advanced, WifiContext()).Message,
              "\"Low Battery Alert\" is less than or equal to \"Stop Xmit at Battery Remaining\"!");
    advanced.AdvancedSetup.XmitStop = 5;
    EXPECT_FALSE(ValidateSetupValues(advanced, WifiContext()).Failed());
    advanced.AdvancedSetup.DisplayOnTime = 12;
    EXPECT_EQ(ValidateSetupValues(advanced, WifiContext()).Message,
              "Must select a Display On Time!");

    TSensorSetup beacon;
    TValidationContext beaconContext = WifiContext();
    beaconContext.DeviceType = TDeviceType::Beacon;
    EXPECT_FALSE(ValidateSetupValues(beacon, beaconContext).Failed());
}

// The limits of the window's controls, which a setup file can break: each case names the
// field by its path in the setup's JSON form.
TEST(SetupValidationTest, LimitsOfTheWindowsControls) {
    struct Case {
        const char* name;
        std::function<void(TSensorSetup&)> change;
        std::string failure;  // FailureText, "" when the setup passes
    };
    using S = TSensorSetup;
    auto highAlarm = [](S& s, double value, int span) {
        s.AlarmChannelInfo[0].HighEnable = true;
        s.AlarmChannelInfo[0].HighValue = value;
        s.AlarmChannelInfo[0].HighSpan = span;
    };
    auto lowAlarm = [](S& s, double value, int span) {
        s.AlarmChannelInfo[0].LowEnable = true;
        s.AlarmChannelInfo[0].LowValue = value;
        s.AlarmChannelInfo[0].LowSpan = span;
    };
    const std::string tooLong = ": Too long: at most ";
    const std::vector<Case> cases = {
        {"valid", [](S&) {}, ""},
        {"SSID of 32", [](S& s) { s.Network.SSID = std::string(32, 's'); }, ""},
        {"SSID of 300", [](S& s) { s.Network.SSID = std::string(300, 's'); },
         "Network.SSID" + tooLong + "32 characters!"},
        {"phrase of 65", [](S& s) { s.Network.Phrase = std::string(65, 'p'); },
         "Network.Phrase" + tooLong + "64 characters!"},
        {"WEP key of 27",
         [](S& s) {
             s.Network.AuthenType = atWEP;
             s.Network.Key = std::string(27, 'A');
         },
         "Network.Key" + tooLong + "26 characters!"},
        {"enterprise password of 41",
         [](S& s) {
             s.Network.AuthenType = atWPA2Enterprise;
             s.Network.UserName = "tech";
             s.Network.Phrase = std::string(41, 'p');
         },
         "Network.Phrase" + tooLong + "40 characters!"},
        {"user name of 31",
         [](S& s) {
             s.Network.AuthenType = atWPA2Enterprise;
             s.Network.UserName = std::string(31, 'u');
         },
         "Network.UserName" + tooLong + "30 characters!"},
        {"ID user of 11", [](S& s) { s.IDUser = std::string(11, 'i'); },
         "IDUser" + tooLong + "10 characters!"},
        {"ID location of 39", [](S& s) { s.IDLocation = std::string(39, 'l'); },
         "IDLocation" + tooLong + "38 characters!"},
        {"channel name of 7", [](S& s) { s.AdvancedSetup.ChannelName[1] = "Channel"; }, ""},
        {"channel name of 8", [](S& s) { s.AdvancedSetup.ChannelName[1] = "Channel2"; },
         "AdvancedSetup.ChannelName[1]" + tooLong + "7 characters!"},
        {"units of 5", [](S& s) { s.AdvancedSetup.ExChannel[0].Units = "degCC"; },
         "AdvancedSetup.ExChannel[0].Units" + tooLong + "4 characters!"},
        {"alarm inside the range",
         [&](S& s) {
             highAlarm(s, 30.0, 60);
             lowAlarm(s, -10.0, 3810);
         },
         ""},
        {"high at the top", [&](S& s) { highAlarm(s, 2048.0, 60); },
         "AlarmChannelInfo[0].HighValue: Value Out of Range!"},
        {"high at the bottom", [&](S& s) { highAlarm(s, -2048.0, 60); },
         "AlarmChannelInfo[0].HighValue: Value Out of Range!"},
        {"low at the bottom", [&](S& s) { lowAlarm(s, -2048.0, 0); }, ""},
        {"low beyond", [&](S& s) { lowAlarm(s, -2049.0, 0); },
         "AlarmChannelInfo[0].LowValue: Value Out of Range!"},
        {"span not a multiple of 15", [&](S& s) { highAlarm(s, 30.0, 50); },
         "AlarmChannelInfo[0].HighSpan: Must select a time!"},
        {"span of the disabled code", [&](S& s) { lowAlarm(s, 0.0, 3825); },
         "AlarmChannelInfo[0].LowSpan: Must select a time!"},
        {"negative span", [&](S& s) { lowAlarm(s, 0.0, -15); },
         "AlarmChannelInfo[0].LowSpan: Must select a time!"},
        {"disabled limits are not checked",
         [](S& s) {
             s.AlarmChannelInfo[0].HighValue = 1e9;
             s.AlarmChannelInfo[0].HighSpan = 3825;
         },
         ""},
        {"low not below high",
         [&](S& s) {
             highAlarm(s, 20.0, 60);
             lowAlarm(s, 20.0, 60);
         },
         "AlarmChannelInfo[0].HighValue: High value must be greater than the Low value!"},
    };
    for (const Case& c : cases) {
        TSensorSetup setup = ValidSetup();
        c.change(setup);
        EXPECT_EQ(FailureText(ValidateSetupLimits(setup, WifiContext())), c.failure) << c.name;
    }
}

// The command-line tool writes back what it read: a value equal to what the target sensor
// holds passes although the window's list does not offer it; an edited value must be offered.
TEST(SetupValidationTest, ValuesAsReadPassUnoffered) {
    struct Case {
        const char* name;
        std::function<void(TSensorSetup&)> held;  // the sensor's value, not offered
        std::function<void(TSensorSetup&)> edit;  // another value that is not offered either
        std::string failure;
    };
    using S = TSensorSetup;
    const std::vector<Case> cases = {
        {"transmit period", [](S& s) { s.TransmitPeriod = 400; },
         [](S& s) { s.TransmitPeriod = 401; }, "TransmitPeriod: Must select a Transmit Period!"},
        {"logging period", [](S& s) { s.LoggingPeriod = 90; }, [](S& s) { s.LoggingPeriod = 150; },
         "LoggingPeriod: Must select a Logging Period!"},
        {"tries", [](S& s) { s.NoTries = 9; }, [](S& s) { s.NoTries = 8; },
         "NoTries: Must select Tries!"},
        {"alarm limit at the top",
         [](S& s) {
             s.AlarmChannelInfo[0].HighEnable = true;
             s.AlarmChannelInfo[0].HighValue = 2048.0;
         },
         [](S& s) { s.AlarmChannelInfo[0].HighValue = 2049.0; },
         "AlarmChannelInfo[0].HighValue: Value Out of Range!"},
    };
    auto check = [](const TSensorSetup& setup, const TValidationContext& context) {
        const TSetupRuleFailure failure = ValidateSetupValues(setup, context);
        return FailureText(failure.Failed() ? failure : ValidateSetupLimits(setup, context));
    };
    for (const Case& c : cases) {
        TSensorSetup asRead = ValidSetup();
        c.held(asRead);
        EXPECT_NE(check(asRead, WifiContext()), "") << c.name << ": refused without the sensor";
        TValidationContext context = WifiContext();
        context.AsRead = &asRead;
        EXPECT_EQ(check(asRead, context), "") << c.name;
        TSensorSetup edited = asRead;
        c.edit(edited);
        EXPECT_EQ(check(edited, context), c.failure) << c.name;
    }
}

// An enterprise network as the sensor runs it: its dynamic address and the password that the
// radio never prints (read as empty) are kept; a network switched to enterprise needs both.
TEST(SetupValidationTest, EnterpriseAsReadKeepsItsAddressingAndPassword) {
    TSensorSetup asRead = ValidSetup();
    asRead.Network.AuthenType = atWPA2Enterprise;
    asRead.Network.UserName = "fieldtech";
    asRead.Network.Phrase = "";
    asRead.Network.IsDynamic = true;
    TValidationContext context = WifiContext();
    EXPECT_EQ(FailureText(ValidateSetupValues(asRead, context)),
              "Network.Phrase: Must have a password entry!");
    context.AsRead = &asRead;
    EXPECT_EQ(FailureText(ValidateSetupValues(asRead, context)), "");

    TSensorSetup wasPsk = asRead;
    wasPsk.Network.AuthenType = atWPA2PSK;
    wasPsk.Network.Phrase = "shared-key";
    context.AsRead = &wasPsk;
    EXPECT_EQ(FailureText(ValidateSetupValues(asRead, context)),
              "Network.Phrase: Must have a password entry!");
    TSensorSetup withPassword = asRead;
    withPassword.Network.Phrase = "corp-pass-1";
    EXPECT_EQ(FailureText(ValidateSetupValues(withPassword, context)),
              "Network.IsDynamic: Must use static IP address with this version of WPA-Enterprise!");
}
