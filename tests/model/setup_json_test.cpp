/*
 * Checks the JSON form of a sensor setup in both directions: SensorSetupToJson writes every field,
 * leaving the secrets out unless asked, and SensorSetupFromJson reads a document onto a base
 * setup. Reading changes only the fields the document names and can report which ones they were.
 * Reading returns an empty string on success; otherwise it returns an error text that begins with
 * the field's path and leaves the setup it was given as it was. Each test starts from SampleSetup
 * or a default TSensorSetup, so after a failed read the setup can be compared with a fresh copy.
 */
#include <gtest/gtest.h>

#include "model/setup_json.h"

namespace {

// Sets values away from the defaults, among them fractions, a negative mask, the address 0xFFFF
// and non-ASCII text, so a round trip that dropped or narrowed any of them would no longer compare
// equal.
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
    // The writer puts one space after each colon, and these searches depend on that spacing.
    EXPECT_NE(json.find("\"TransmitPeriod\": 300"), std::string::npos);
    EXPECT_NE(json.find("\"SSID\""), std::string::npos);
    TSensorSetup read;
    EXPECT_EQ(SensorSetupFromJson(json, read), "");
    // Equality covers the whole setup, so any field lost or altered on its way through text fails
    // here.
    EXPECT_EQ(read, original);
}

// The file names the version of its form; files written before it did read as before.
TEST(SetupJson, TheFormsVersionIsWrittenAndMayBeLeftOut) {
    const std::string json = SensorSetupToJson(SampleSetup());
    // The schema number is written even though no setup field holds it.
    EXPECT_NE(json.find("\"schema\": 1"), std::string::npos) << json;
    for (const char* older :
         {R"({"TransmitPeriod": 900})", R"({"schema": 1, "TransmitPeriod": 900})"}) {
        TSensorSetup setup = SampleSetup();
        TSetupFieldSet given;
        // The old file without schema and the new one with it both read without error, and the
        // reader fills given with TransmitPeriod alone.
        EXPECT_EQ(SensorSetupFromJson(older, setup, &given), "") << older;
        EXPECT_EQ(setup.TransmitPeriod, 900);
        // The version is no field of the setup.
        EXPECT_EQ(given, TSetupFieldSet{"TransmitPeriod"});
    }
}

TEST(SetupJson, MissingFieldsKeepTheBase) {
    TSensorSetup setup = SampleSetup();
    // Only four fields are named, so the checks below look both at these and at neighbours that
    // must keep SampleSetup's values: AuthenType beside SSID, and the second alarm channel beside
    // the first.
    const std::string json = R"({"TransmitPeriod": 600, "Network": {"SSID": "New"},
        "AlarmChannelInfo": [{"LowEnable": true}], "SensorKind": {"Kind": 3}})";
    EXPECT_EQ(SensorSetupFromJson(json, setup), "");
    EXPECT_EQ(setup.TransmitPeriod, 600);
    EXPECT_EQ(setup.Network.SSID, "New");
    EXPECT_EQ(setup.Network.AuthenType, atWPA2PSK);
    EXPECT_TRUE(setup.AlarmChannelInfo[0].LowEnable);
    EXPECT_DOUBLE_EQ(setup.AlarmChannelInfo[1].HighValue, 85.5);
    // Kind is given by its number, and 3 reads as skTemperature, while EngEnum1, which is not
    // named, keeps 63.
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
        // A name given twice: the reader would keep the last without a word.
        {R"({"TransmitPeriod": 600, "TransmitPeriod": 900})", "TransmitPeriod: given twice"},
        {R"({"Network": {"SSID": "a", "Channel": 1, "SSID": "b"}})", "Network.SSID: given twice"},
        {R"({"Network": {"SSID": "a", "\u0053SID": "b"}})", "Network.SSID: given twice"},
        {R"({"AlarmChannelInfo": [{}, {"LowSpan": 15, "LowSpan": 30}]})",
         "AlarmChannelInfo[1].LowSpan: given twice"},
        {R"({"Network": {"SSID": "x"}, "Network": {}})", "Network: given twice"},
        // A file of another version of the form, or one whose version is no number.
        {R"({"schema": 2, "TransmitPeriod": 600})", "schema: expected 1"},
        {R"({"schema": "1"})", "schema: expected 1"},
        {R"({"schema": 1, "schema": 1})", "schema: given twice"},
        {R"({"Network": {"schema": 1}})", "Network.schema: unknown field"},
    };
    // Each case starts from a fresh SampleSetup and must end equal to another fresh one, so a
    // reader that applied fields before meeting the error would fail here. rfind with position 0
    // checks that the error begins with the expected text.
    for (const Case& c : cases) {
        TSensorSetup setup = SampleSetup();
        const std::string error = SensorSetupFromJson(c.json, setup);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.json << " gave: " << error;
        EXPECT_EQ(setup, SampleSetup()) << c.json;
    }
    // The same name in different objects, and names that merely look alike, are no repeat.
    TSensorSetup setup = SampleSetup();
    // The SSID inside the quoted value and the IDUser value SSID are string contents, not names,
    // so none of them counts as a repeated key.
    EXPECT_EQ(SensorSetupFromJson(R"({"AlarmChannelInfo": [{"HighSpan": 15}, {"HighSpan": 30}],
        "Network": {"SSID": "a, \"SSID\": b"}, "IDUser": "SSID"})",
                                  setup),
              "");
}

// Texts are the sensor's bytes: Latin-1 in JSON, without the padding NULs; the
// descriptions are UTF-8 on the sensor and stay so.
TEST(SetupJson, TextsAreSingleBytesWithoutPadding) {
    TSensorSetup setup;
    // Three trailing NULs pad the identifier as on the sensor; the writer must drop them, and the
    // search for an escaped NUL below checks that they are gone.
    setup.IDUser = std::string(
                       "25\xB0"
                       "C Room") +
                   std::string(3, '\0');
    setup.AdvancedSetup.SensorDesc = std::string("K\xC3\xBChlraum") + std::string(5, '\0');
    const std::string json = SensorSetupToJson(setup);
    // The single byte 0xB0 in IDUser is taken as Latin-1 and shows in the JSON as the two UTF-8
    // bytes C2 B0, while SensorDesc, already UTF-8, is written byte for byte.
    EXPECT_NE(json.find("\"IDUser\": \"25\xC2\xB0"
                        "C Room\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"SensorDesc\": \"K\xC3\xBChlraum\""), std::string::npos) << json;
    EXPECT_EQ(json.find("\\u0000"), std::string::npos) << json;

    TSensorSetup read;
    EXPECT_EQ(SensorSetupFromJson(json, read), "");
    // Reading turns the UTF-8 back into the single byte and does not restore the padding.
    EXPECT_EQ(read.IDUser,
              "25\xB0"
              "C Room");
    EXPECT_EQ(read.AdvancedSetup.SensorDesc, "K\xC3\xBChlraum");

    const struct {
        const char* json;
        const char* error;
    } refused[] = {
        {"{\"IDLocation\": \"Room \xE2\x82\xAC\"}",
         "IDLocation: the character U+20AC has no single-byte form"},
        {"{\"Network\": {\"SSID\": \"\xE6\xB0\xB4\"}}",
         "Network.SSID: the character U+6C34 has no single-byte form"},
    };
    // A character outside the single-byte range fails the read, with its code point in the error
    // text, and leaves the default setup untouched.
    for (const auto& c : refused) {
        TSensorSetup unchanged;
        EXPECT_EQ(SensorSetupFromJson(c.json, unchanged), c.error);
        EXPECT_EQ(unchanged, TSensorSetup());
    }
}

TEST(SetupJson, SecretsOnlyWhenAskedFor) {
    TSensorSetup setup;
    setup.Network.Phrase = "sensors-2024";
    setup.Network.Key = "0123456789ABCDEF0123456789";
    const std::string hidden = SensorSetupToJson(setup);
    // Without ShowSecrets, neither the secrets' names nor their values appear, and no run of stars
    // stands in for them.
    EXPECT_EQ(hidden.find("Phrase"), std::string::npos);
    EXPECT_EQ(hidden.find("\"Key\""), std::string::npos);
    EXPECT_EQ(hidden.find("sensors-2024"), std::string::npos);
    EXPECT_EQ(hidden.find("**"), std::string::npos);

    // Left out, the secrets keep what the base holds.
    TSensorSetup base = setup;
    // Reading the hidden form back leaves Phrase and Key as the base holds them, because fields
    // that are absent are not changed.
    EXPECT_EQ(SensorSetupFromJson(hidden, base), "");
    EXPECT_EQ(base, setup);

    const std::string shown = SensorSetupToJson(setup, {.ShowSecrets = true});
    EXPECT_NE(shown.find("\"Phrase\": \"sensors-2024\""), std::string::npos);
    EXPECT_NE(shown.find("\"Key\": \"0123456789ABCDEF0123456789\""), std::string::npos);
}

TEST(SetupJson, GivenFieldsAreListedAndCopiedAlone) {
    TSensorSetup base = SampleSetup();
    TSetupFieldSet given;
    const std::string json = R"({"TransmitPeriod": 600, "Network": {"ConnectWindow": 2.5},
        "AlarmChannelInfo": [{}, {"LowSpan": 30}], "AdvancedSetup": {"ChannelName": ["Air"]}})";
    // given lists leaf paths, not objects: the empty object at AlarmChannelInfo[0] adds nothing,
    // and a one-item array yields index 0 only.
    ASSERT_EQ(SensorSetupFromJson(json, base, &given), "");
    const TSetupFieldSet expected = {"TransmitPeriod", "Network.ConnectWindow",
                                     "AlarmChannelInfo[1].LowSpan", "AdvancedSetup.ChannelName[0]"};
    EXPECT_EQ(given, expected);

    TSensorSetup target;
    // CopySetupFields copies just the listed paths from base into a default target, so every other
    // field must stay at its default, as wanted shows.
    CopySetupFields(base, given, target);
    TSensorSetup wanted;
    wanted.TransmitPeriod = 600;
    wanted.Network.ConnectWindow = 2.5;
    wanted.AlarmChannelInfo[1].LowSpan = 30;
    wanted.AdvancedSetup.ChannelName[0] = "Air";
    EXPECT_EQ(target, wanted);
}

}  // namespace
