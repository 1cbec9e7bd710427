/*
 * Checks the three setup validators against a setup that passes every rule. Each test changes one
 * value and expects either no failure or the message and field of the first rule broken.
 * ValidateSetupValues applies the window's rules, ValidateSetupLimits checks text lengths, alarm
 * limits and spans, the hysteresis and the WEP key number, and ValidateSetupTexts checks control
 * characters and number ranges. A TValidationContext carries the radio type, device type and
 * settings, and through AsRead the setup read from the sensor, whose values pass even where no
 * list offers them. FailureText joins the field path to the message.
 */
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
    // Values the period and tries lists accept on Wi-Fi, as the failing cases below show by
    // straying from them.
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
    // 63 characters is the longest phrase that need not be hexadecimal: 64 must be hexadecimal,
    // and 65 is too long.
    setup.Network.Phrase = std::string(63, 'x');
    return setup;
}

TValidationContext WifiContext() {
    TValidationContext context;
    // Only the radio is set; the device type, settings and AsRead keep their defaults.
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
    // The cases follow the rules' order, and each change breaks only its own field. The expected
    // message is therefore that field's, and "" with TSetupField::None means the setup passes.
    const std::vector<Case> cases = {
        {"valid", [](S&, C&) {}, "", TSetupField::None},
        {"static address", [](S& s, C&) { s.Network.StaticIP = "10.0.0"; }, "Invalid address!",
         TSetupField::StaticIP},
        {"dynamic ignores addresses",
         [](S& s, C&) {
             // With a dynamic address the static address fields are not checked, so even "x"
             // passes.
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
             // Any nonzero mask, here 0x421, lets Auto Find pass.
             s.Network.ChannelMask = 0x421;
         },
         "", TSetupField::None},
        {"a fixed channel needs no mask", [](S& s, C&) { s.Network.ChannelMask = 0; }, "",
         TSetupField::None},
        {"WEP length",
         [](S& s, C&) {
             s.Network.AuthenType = atWEP;
             // A WEP key is checked for length before its digits, so 4 characters fail on the
             // length.
             s.Network.Key = "A1B2";
         },
         "Must be 26 characters!", TSetupField::WepKey},
        {"WEP digits",
         [](S& s, C&) {
             s.Network.AuthenType = atWEP;
             // The right length, with one character that is not hexadecimal.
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
             // With a user name present, the empty phrase is reported as the enterprise password.
             s.Network.Phrase = "";
         },
         "Must have a password entry!", TSetupField::EnterprisePassword},
        {"enterprise needs static",
         [](S& s, C&) {
             s.Network.AuthenType = atWPA2Enterprise;
             s.Network.UserName = "u";
             // Enterprise with a user and the valid phrase fails only on the dynamic address.
             s.Network.IsDynamic = true;
         },
         "Must use static IP address with this version of WPA-Enterprise!", TSetupField::Dynamic},
        {"CCX period",
         [](S& s, C& c) {
             // CCX rules apply only when the settings enable CCX and the network uses it. 16 is
             // not an offered period.
             c.Settings.EnableCCX = true;
             s.Network.UseCCX = true;
             s.Network.CCXTransmitPeriod = 16;
         },
         "Must select a Transmit Period!", TSetupField::CCXTransmitPeriod},
        {"CCX mask",
         [](S& s, C& c) {
             c.Settings.EnableCCX = true;
             s.Network.UseCCX = true;
             // An offered period moves the failure on to the CCX mask, which is left unset.
             s.Network.CCXTransmitPeriod = 600;
         },
         "Must select a Channel(s)!", TSetupField::CCXChannelMask},
        {"transmit period not offered", [](S& s, C&) { s.TransmitPeriod = 120; },
         "Must select a Transmit Period!", TSetupField::TransmitPeriod},
        {"transmit period with override",
         [](S& s, C& c) {
             s.TransmitPeriod = 120;
             // XmitPeriodOverride accepts a period that no list offers.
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
    // Each case gets a fresh setup and context, so no change carries over to the next case.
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
    // On a Digi radio, tries 6 and a disabled log pass, though tries 6 fails on Wi-Fi.
    setup.NoTries = 6;  // "5 - Wait for Ack" carries 6
    setup.LoggingPeriod = 0;
    EXPECT_FALSE(ValidateSetupValues(setup, context).Failed());
    setup.NoTries = 1;
    setup.LoggingPeriod = 300;
    // Tries 1 needs logging disabled.
    EXPECT_EQ(ValidateSetupValues(setup, context).Message,
              "Logging Period must be disabled if Tries = \"1   - No Wait for Ack!\"");
    // With XSCSerializeAddress set, the serial-address rule is reported in place of the logging
    // rule.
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
    // 7.96875 is 255 / 32, the largest timeout that passes; 7.97 just beyond it fails.
    for (double timeout : {0.0, 7.96875}) {
        counter.CounterGroupTimeout = timeout;
        EXPECT_FALSE(ValidateSetupValues(counter, context).Failed()) << timeout;
    }
    counter.CounterGroupTimeout = 7.97;
    EXPECT_EQ(ValidateSetupValues(counter, context).Message, "Invalid Group Timeout Entered!");

    TSensorSetup advanced = ValidSetup();
    advanced.SensorKind.IsAdvancedOptions = 1;
    // With advanced options, the low-battery alert must lie above the stop level. 10 against 10
    // fails and 10 against 5 passes.
    advanced.AdvancedSetup.BatteryLow = 10;
    advanced.AdvancedSetup.XmitStop = 10;
    EXPECT_EQ(ValidateSetupValues(advanced, WifiContext()).Message,
              "\"Low Battery Alert\" is less than or equal to \"Stop Xmit at Battery Remaining\"!");
    advanced.AdvancedSetup.XmitStop = 5;
    EXPECT_FALSE(ValidateSetupValues(advanced, WifiContext()).Failed());
    // 12 is not an offered display time.
    advanced.AdvancedSetup.DisplayOnTime = 12;
    EXPECT_EQ(ValidateSetupValues(advanced, WifiContext()).Message,
              "Must select a Display On Time!");

    TSensorSetup beacon;
    TValidationContext beaconContext = WifiContext();
    beaconContext.DeviceType = TDeviceType::Beacon;
    // A default-constructed setup passes for a beacon on Wi-Fi, although it holds none of the
    // valid setup's network values.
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
    // Helpers that enable one limit of channel 1 with its value and span.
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
    // Shared middle of every length message: path, this text, then the limit.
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
             // In enterprise mode the phrase is the password, and its limit drops from 64 to 40.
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
             // Spans go in steps of 15: 3810 = 254 × 15 passes, while 3825 = 255 × 15 is refused
             // below. High values pass below 2048 and low values down to -2048, but a high value
             // of -2048 is refused.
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
             // A disabled limit is not checked, so even 1e9 and span 3825 pass.
             s.AlarmChannelInfo[0].HighSpan = 3825;
         },
         ""},
        {"low not below high",
         [&](S& s) {
             highAlarm(s, 20.0, 60);
             // Equal limits fail, and the failure names the high value.
             lowAlarm(s, 20.0, 60);
         },
         "AlarmChannelInfo[0].HighValue: High value must be greater than the Low value!"},
    };
    for (const Case& c : cases) {
        TSensorSetup setup = ValidSetup();
        c.change(setup);
        // Only ValidateSetupLimits runs here, so the window's list rules cannot hide a limit
        // failure.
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
    // Runs the window rules first and the limit checks only when those pass, so each case sees the
    // first failure across both.
    auto check = [](const TSensorSetup& setup, const TValidationContext& context) {
        const TSetupRuleFailure failure = ValidateSetupValues(setup, context);
        return FailureText(failure.Failed() ? failure : ValidateSetupLimits(setup, context));
    };
    for (const Case& c : cases) {
        TSensorSetup asRead = ValidSetup();
        c.held(asRead);
        // Without AsRead the held value is refused, so each case proves that AsRead is what lets
        // it through.
        EXPECT_NE(check(asRead, WifiContext()), "") << c.name << ": refused without the sensor";
        TValidationContext context = WifiContext();
        // AsRead points at the validated setup itself, so every held value equals what the sensor
        // holds.
        context.AsRead = &asRead;
        EXPECT_EQ(check(asRead, context), "") << c.name;
        TSensorSetup edited = asRead;
        // The copy differs from the sensor in one value, which must now be offered.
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
    // Without AsRead the empty password fails before the dynamic address is reached.
    EXPECT_EQ(FailureText(ValidateSetupValues(asRead, context)),
              "Network.Phrase: Must have a password entry!");
    context.AsRead = &asRead;
    EXPECT_EQ(FailureText(ValidateSetupValues(asRead, context)), "");

    // The sensor ran a pre-shared key, so enterprise is an edit and the password is required
    // again.
    TSensorSetup wasPsk = asRead;
    wasPsk.Network.AuthenType = atWPA2PSK;
    wasPsk.Network.Phrase = "shared-key";
    context.AsRead = &wasPsk;
    EXPECT_EQ(FailureText(ValidateSetupValues(asRead, context)),
              "Network.Phrase: Must have a password entry!");
    TSensorSetup withPassword = asRead;
    // With a password, the next rule, static addressing, is the one reported.
    withPassword.Network.Phrase = "corp-pass-1";
    EXPECT_EQ(FailureText(ValidateSetupValues(withPassword, context)),
              "Network.IsDynamic: Must use static IP address with this version of WPA-Enterprise!");
}

// Every text that reaches a command line, with each character the line cannot carry: the
// rule names the field in the checks of a setup file (before any byte is sent) and in the
// checks every Update makes (the window's pages, saved setups and templates included).
TEST(SetupValidationTest, TextsWithCharactersTheCommandLineCannotCarry) {
    using S = TSensorSetup;
    // Each entry pairs a path and its TSetupField with an accessor that returns a reference, so
    // one loop can write any text member.
    struct Field {
        std::string path;
        TSetupField field;
        std::function<std::string&(S&)> text;
    };
    const std::vector<Field> fields = {
        {"Network.StaticIP", TSetupField::StaticIP, [](S & s) -> auto& {return s.Network.StaticIP;
}
}
, {"Network.SubnetMask", TSetupField::SubnetMask, [](S& s) -> auto& {return s.Network.SubnetMask;
}
}
, {"Network.Gateway", TSetupField::Gateway, [](S& s) -> auto& {return s.Network.Gateway;
}
}
, {"Network.DNS", TSetupField::DNS, [](S& s) -> auto& {return s.Network.DNS;
}
}
, {"Network.Destination", TSetupField::Destination, [](S& s) -> auto& {return s.Network.Destination;
}
}
, {"Network.DestinationPort", TSetupField::DestinationPort,
   [](S& s) -> auto& {return s.Network.DestinationPort;
}
}
, {"Network.SSID", TSetupField::SSID, [](S& s) -> auto& {return s.Network.SSID;
}
}
, {"Network.Key", TSetupField::WepKey, [](S& s) -> auto& {return s.Network.Key;
}
}
, {"Network.Phrase", TSetupField::Phrase, [](S& s) -> auto& {return s.Network.Phrase;
}
}
, {"Network.UserName", TSetupField::UserName, [](S& s) -> auto& {return s.Network.UserName;
}
}
, {"IDUser", TSetupField::IDUser, [](S& s) -> auto& {return s.IDUser;
}
}
, {"IDLocation", TSetupField::IDLocation, [](S& s) -> auto& {return s.IDLocation;
}
}
, {"AdvancedSetup.ChannelName[1]", TSetupField::ChannelName,
   [](S& s) -> auto& {return s.AdvancedSetup.ChannelName[1];
}
}
, {"AdvancedSetup.ExChannel[0].Units", TSetupField::ChannelUnits,
   [](S& s) -> auto& {return s.AdvancedSetup.ExChannel[0].Units;
}
}
, {"AdvancedSetup.SensorDesc", TSetupField::Description,
   [](S& s) -> auto& {return s.AdvancedSetup.SensorDesc;
}
}
, {"AdvancedSetup.ChannelDesc[1]", TSetupField::Description,
   [](S& s) -> auto& {return s.AdvancedSetup.ChannelDesc[1];
}
}
,
}
;
// Control characters, each paired with the hex code the message must name. 0x05 is the degree
// mark, allowed only in units.
const std::vector<std::pair<std::string, std::string>> characters = {
    {"\r", "0x0D"},   {"\n", "0x0A"},   {std::string(1, '\0'), "0x00"},
    {"\x1B", "0x1B"}, {"\x07", "0x07"}, {"\x7F", "0x7F"},
    {"\t", "0x09"},   {"\x05", "0x05"},
};
for (const Field& f : fields) {
    for (const auto& [character, code] : characters) {
        SCOPED_TRACE(f.path + " with " + code);
        TSensorSetup setup = ValidSetup();
        // Short enough for every width, and a command after the line end.
        f.text(setup) = "a" + character + "b";
        const std::string expected = f.path + ": Must not hold the control character " + code + "!";
        // 0x05 in the units field passes both checks.
        const bool degreeMark = code == "0x05" && f.field == TSetupField::ChannelUnits;
        // The setup-file check and the update check must give the same text. Only the update's
        // failure is compared by field.
        const TSetupRuleFailure file = ValidateSetupTexts(setup, WifiContext());
        const TSetupRuleFailure update = ValidateSetupValues(setup, WifiContext());
        EXPECT_EQ(FailureText(file), degreeMark ? "" : expected);
        EXPECT_EQ(FailureText(update), degreeMark ? "" : expected);
        if (!degreeMark) {
            EXPECT_EQ(update.Field, f.field);
        }
    }
}
}

// Blanks end an argument of the radio's commands except where the update substitutes them;
// board texts keep their NUL padding, their Latin-1 bytes and, when unchanged, what the
// sensor holds.
TEST(SetupValidationTest, BlanksPaddingAndTextsAsRead) {
    struct Case {
        const char* name;
        std::function<void(TSensorSetup&)> change;
        std::string failure;
    };
    using S = TSensorSetup;
    // Blanks are refused in the destination, the port and the addresses, and allowed in the SSID
    // and the phrase.
    const std::string blank = ": Must not hold a blank!";
    const std::vector<Case> cases = {
        {"host name with a blank", [](S& s) { s.Network.Destination = "gw example"; },
         "Network.Destination" + blank},
        {"port with a blank", [](S& s) { s.Network.DestinationPort = " 6767"; },
         "Network.DestinationPort" + blank},
        {"address with a blank", [](S& s) { s.Network.Gateway = "192.168.1. 1"; },
         "Network.Gateway" + blank},
        {"SSID with blanks", [](S& s) { s.Network.SSID = "Plant Net 2"; }, ""},
        {"phrase with blanks", [](S& s) { s.Network.Phrase = "correct horse battery"; }, ""},
        {"Latin-1 texts",
         [](S& s) {
             // Bytes above 0x7F, such as 0xB0 and 0xE9, are not control characters and pass.
             s.IDUser =
                 "25\xB0"
                 "C";
             s.Network.SSID = "Caf\xE9";
         },
         ""},
        {"NUL padding", [](S& s) { s.IDLocation = std::string("Room 4\0\0\0", 9); }, ""},
        {"NUL inside", [](S& s) { s.IDLocation = std::string("Room\0 4", 7); },
         "IDLocation: Must not hold the control character 0x00!"},
        {"degree mark in units",
         [](S& s) {
             s.AdvancedSetup.ExChannel[1].Units =
                 "\x05"
                 "F";
         },
         ""},
        {"degree mark elsewhere",
         [](S& s) {
             s.AdvancedSetup.ChannelName[0] =
                 "\x05"
                 "F";
         },
         "AdvancedSetup.ChannelName[0]: Must not hold the control character 0x05!"},
    };
    for (const Case& c : cases) {
        TSensorSetup setup = ValidSetup();
        c.change(setup);
        // Every case runs the update check, ValidateSetupValues.
        EXPECT_EQ(FailureText(ValidateSetupValues(setup, WifiContext())), c.failure) << c.name;
    }

    // A board text the sensor holds is written back byte for byte; an edit of it is checked.
    TSensorSetup asRead = ValidSetup();
    // The read setup holds a control byte in IDUser, and the copy written back unchanged passes.
    asRead.IDUser = "Tech\x01";
    TValidationContext context = WifiContext();
    context.AsRead = &asRead;
    TSensorSetup setup = asRead;
    EXPECT_EQ(FailureText(ValidateSetupValues(setup, context)), "");
    // Any change makes the text an edit, checked in full.
    setup.IDUser = "Tech\x02";
    EXPECT_EQ(FailureText(ValidateSetupValues(setup, context)),
              "IDUser: Must not hold the control character 0x02!");
    // The radio's texts never pass with a control character, whatever the radio reported.
    asRead.Network.SSID = "Plant\x07";
    setup = asRead;
    EXPECT_EQ(FailureText(ValidateSetupValues(setup, context)),
              "Network.SSID: Must not hold the control character 0x07!");
    // Without a Wi-Fi radio the network texts are not written, and not checked.
    context.RadioType = rtDigiXSC;
    setup = ValidSetup();
    setup.Network.SSID = "a\rb";
    // ValidateSetupTexts skips network texts when the radio is not Wi-Fi.
    EXPECT_EQ(FailureText(ValidateSetupTexts(setup, context)), "");
}

// Every number of a setup has the range its encoding carries; at its ends it passes, beyond
// them the field is named. Those that need the sensor's unit table are checked with it.
TEST(SetupValidationTest, NumbersHaveTheRangeTheirEncodingCarries) {
    using S = TSensorSetup;
    struct Case {
        std::string path;
        std::function<void(S&, double)> set;
        std::vector<double> inside;
        std::vector<double> outside;
        std::string range;
    };
    // The int32_t limits, for cases that push a field to the ends of its type.
    const double maxInt = 2147483647.0;
    const double minInt = -2147483648.0;
    // Each case writes a double through a cast to the field's type. Inside values must pass
    // ValidateSetupTexts, and outside ones must fail with the path and range text. Worked tops:
    // ConnectWindow 255 / 28 ≈ 9.10714, LoggingPeriod 255 × 30 = 7650 in steps of 30,
    // ProbePollTime 255 × 15 = 3825 in steps of 15. The float fields accept 0 or magnitudes
    // between the smallest normal float, 1.17549e-38, and the largest, 3.40282e+38, so 1e-40 and
    // 1e39 fail.
    const std::vector<Case> cases = {
        {"SubType",
         [](S& s, double v) { s.SubType = static_cast<int32_t>(v); },
         {0, 2},
         {-1, 3, 99},
         "from 0 to 2"},
        {"Network.AuthenType",
         [](S& s, double v) { s.Network.AuthenType = static_cast<uint8_t>(v); },
         {0, 3},
         {5, 9, 255},
         "from 0 to 4"},
        {"Network.Channel",
         [](S& s, double v) { s.Network.Channel = static_cast<int32_t>(v); },
         {0, 13},
         {-1, 14, maxInt},
         "from 0 to 13"},
        {"Network.ChannelMask",
         [](S& s, double v) { s.Network.ChannelMask = static_cast<int32_t>(v); },
         {0, 0xFFFF},
         {-1, 0x10000},
         "from 0 to 65535"},
        {"Network.SelectedKey",
         [](S& s, double v) { s.Network.SelectedKey = static_cast<int32_t>(v); },
         {0, 4},
         {-1, 5},
         "from 0 to 4"},
        {"Network.RSSIXmitMultiple",
         [](S& s, double v) { s.Network.RSSIXmitMultiple = static_cast<int32_t>(v); },
         {0, 1, 4, 8},
         {2, 3, -1, 16},
         "0, 1, 4 or 8"},
        {"Network.ConnectWindow",
         [](S& s, double v) { s.Network.ConnectWindow = v; },
         {0, 5.0, 255 / 28.0},
         {-5, 9.2, 100, 1e300},
         "from 0 to 9.10714"},
        {"Network.DataRate",
         [](S& s, double v) { s.Network.DataRate = static_cast<int32_t>(v); },
         {0, 15},
         {-1, 16},
         "from 0 to 15"},
        {"Network.ManagedAPsSignal",
         [](S& s, double v) { s.Network.ManagedAPsSignal = static_cast<int32_t>(v); },
         {-255, -70, 0},
         {minInt, -256, 1, maxInt},
         "from -255 to 0"},
        {"DigiPowerLevel",
         [](S& s, double v) { s.DigiPowerLevel = static_cast<int32_t>(v); },
         {-1, 4, 255},
         {-2, 256},
         "from -1 to 255"},
        {"DigiHoldOffs",
         [](S& s, double v) { s.DigiHoldOffs = static_cast<int32_t>(v); },
         {0, 255},
         {-1, 256},
         "from 0 to 255"},
        {"DigiPacketization",
         [](S& s, double v) { s.DigiPacketization = static_cast<int32_t>(v); },
         {0, 255},
         {-1, 256},
         "from 0 to 255"},
        {"TransmitPeriod",
         [](S& s, double v) { s.TransmitPeriod = static_cast<int32_t>(v); },
         {600, 65535},
         {-1, 65536},
         "from 0 to 65535"},
        {"LoggingPeriod",
         [](S& s, double v) { s.LoggingPeriod = static_cast<int32_t>(v); },
         {300, 3600},
         {-30, 7680, 301},
         "from 0 to 7650, a multiple of 30"},
        {"RSSIXmitClass",
         [](S& s, double v) { s.RSSIXmitClass = static_cast<uint8_t>(v); },
         {0, 3},
         {4, 255},
         "from 0 to 3"},
        {"ExtraParmsFlag",
         [](S& s, double v) { s.ExtraParmsFlag = static_cast<uint8_t>(v); },
         {0, 1},
         {2, 255},
         "from 0 to 1"},
        {"SensorKind.IsAdvancedOptions",
         [](S& s, double v) { s.SensorKind.IsAdvancedOptions = static_cast<uint8_t>(v); },
         {0},
         {3, 255},
         "from 0 to 2"},
        {"SensorKind.RadioType",
         [](S& s, double v) { s.SensorKind.RadioType = static_cast<uint8_t>(v); },
         {0, 7},
         {8},
         "from 0 to 7"},
        {"AdvancedSetup.ProbePollTime",
         [](S& s, double v) { s.AdvancedSetup.ProbePollTime = static_cast<int16_t>(v); },
         {0, 15, 3825},
         {-15, 7, 3840, 32767},
         "from 0 to 3825, a multiple of 15"},
        {"AdvancedSetup.DisplayOnTime",
         [](S& s, double v) { s.AdvancedSetup.DisplayOnTime = static_cast<int16_t>(v); },
         {0, 255},
         {-1, 256},
         "from 0 to 255"},
        {"AdvancedSetup.ExChannel[0].Decimals",
         [](S& s, double v) { s.AdvancedSetup.ExChannel[0].Decimals = static_cast<int32_t>(v); },
         {0, 9},
         {-1, 10, 1000},
         "from 0 to 9"},
        {"AdvancedSetup.ExChannel[1].EngrScale",
         [](S& s, double v) { s.AdvancedSetup.ExChannel[1].EngrScale = v; },
         {0, 0.0625, -3.0e38, 1.2e-38},
         {1e300, -1e39, 1e-300, -1e-40},
         "0, or from 1.17549e-38 to 3.40282e+38 either side of 0"},
        {"AdvancedSetup.ExChannel[0].ConvOffset",
         [](S& s, double v) { s.AdvancedSetup.ExChannel[0].ConvOffset = v; },
         {-40, 3.0e38},
         {1e39},
         "0, or from 1.17549e-38 to 3.40282e+38 either side of 0"},
    };
    // Each value starts from a fresh valid setup, so only the one field can be out of range.
    for (const Case& c : cases) {
        for (const double value : c.inside) {
            TSensorSetup setup = ValidSetup();
            c.set(setup, value);
            EXPECT_EQ(FailureText(ValidateSetupTexts(setup, WifiContext())), "")
                << c.path << " " << value;
        }
        for (const double value : c.outside) {
            TSensorSetup setup = ValidSetup();
            c.set(setup, value);
            // The expected text is the path, "Out of range", and the case's range description.
            EXPECT_EQ(FailureText(ValidateSetupTexts(setup, WifiContext())),
                      c.path + ": Out of range: " + c.range + "!")
                << value;
        }
    }
}

// The hysteresis byte counts raw steps of channel 1's unit; a WEP network's key number is one
// of the radio's four keys. Both need the sensor's identity, and pass as the sensor holds them.
TEST(SetupValidationTest, HysteresisAndKeyNumberByTheSensor) {
    struct Case {
        const char* name;
        std::function<void(TSensorSetup&)> change;
        std::string failure;
    };
    using S = TSensorSetup;
    // 255 / 65535 × 100 = 0.3891, so 0.388 stays within one byte of steps and 0.39 goes past it.
    const std::string hysteresis = "Hysteresis: Value Out of Range!";
    // Channel 1 of the valid setup counts 65535 raw steps over its span: 255 steps are
    // 0.389 % of it.
    const std::vector<Case> cases = {
        {"no hysteresis", [](S& s) { s.Hysteresis = 0; }, ""},
        {"largest byte", [](S& s) { s.Hysteresis = 0.388; }, ""},
        {"one step beyond", [](S& s) { s.Hysteresis = 0.39; }, hysteresis},
        {"500 %", [](S& s) { s.Hysteresis = 500; }, hysteresis},
        {"negative", [](S& s) { s.Hysteresis = -3; }, hysteresis},
        {"huge", [](S& s) { s.Hysteresis = 1e308; }, hysteresis},
        {"kind without the block",
         [](S& s) {
             // skGeneral has no hysteresis block, so even 500 passes.
             s.SensorKind.Kind = skGeneral;
             s.Hysteresis = 500;
         },
         ""},
        {"WEP key 1",
         [](S& s) {
             s.Network.AuthenType = atWEP;
             s.Network.Key = std::string(26, 'A');
             s.Network.SelectedKey = 1;
         },
         ""},
        {"WEP key 0",
         [](S& s) {
             s.Network.AuthenType = atWEP;
             s.Network.Key = std::string(26, 'A');
             // The number check allows 0 to 4, but a WEP network must name one of keys 1 to 4.
             s.Network.SelectedKey = 0;
         },
         "Network.SelectedKey: Out of range: from 1 to 4!"},
    };
    for (const Case& c : cases) {
        TSensorSetup setup = ValidSetup();
        c.change(setup);
        EXPECT_EQ(FailureText(ValidateSetupLimits(setup, WifiContext())), c.failure) << c.name;
    }
    TSensorSetup asRead = ValidSetup();
    // 0.5 is more than one byte of steps, yet it passes because the sensor holds it.
    asRead.Hysteresis = 0.5;
    TValidationContext context = WifiContext();
    context.AsRead = &asRead;
    EXPECT_EQ(FailureText(ValidateSetupLimits(asRead, context)), "");
}
