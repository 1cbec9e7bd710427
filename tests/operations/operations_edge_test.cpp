/*
 * Edge cases of Retrieve and Update, each run against a simulated sensor loaded from a named
 * scenario, sometimes with one fault from WithFault. A test loads or reloads a scenario, reads the
 * setup with Retrieve, edits it and passes it to Update. It then checks the outcome's Error,
 * Message and flags against the simulator's State(), the radio's saved settings and the log.
 * Refused Updates are checked against the state from before the Update, and line failures against
 * the engine's error text and the log line they leave.
 */
#include "codecs/destination_helpers.h"
#include "codecs/radio_update.h"
#include "operations_fixture.h"

namespace {

// The scenario with one fault added.
TScenario WithFault(const std::string& name, TSimFaultKind kind, TSimFaultTarget target,
                    int after) {
    // EXPECT_EQ rather than ASSERT_EQ, since gtest's ASSERT macros need a function returning void;
    // an unknown scenario is reported and the empty scenario is still returned.
    TScenario scenario;
    EXPECT_EQ(LoadScenario(name, scenario), "");
    TSimFault fault;
    fault.kind = kind;
    fault.target = target;
    fault.after = after;
    scenario.faults.push_back(fault);
    return scenario;
}

}  // namespace

// An empty SSID is caught by the checks before the script runs: "Update Start" never reaches the
// log, so nothing was sent to the sensor.
TEST_F(OperationsTest, UpdateRefusesBrokenValuesBeforeStarting) {
    Load("wifi-temperature");
    const TRetrieveOutcome before = Retrieve();
    ASSERT_TRUE(before.Succeeded) << before.Error;
    TSensorSetup setup = before.Setup;
    setup.Network.SSID = "";
    EXPECT_EQ(Update(setup), "Must specify SSID!");
    EXPECT_EQ(Log().find("Update Start"), std::string::npos);
}

TEST_F(OperationsTest, UpdateOfAnotherKindIsRefusedByTheSensor) {
    Load("wifi-temperature");
    TSensorSetup setup = Retrieve().Setup;
    // The setup now claims a humidity-temperature kind while the simulated board stays a
    // temperature sensor. Update starts (returns ""), the sensor refuses it, and the board keeps
    // the scenario's period of 300.
    setup.SensorKind.Kind = skHumidityTemperature;
    setup.SensorKind.EngEnum2 = 61;
    ASSERT_EQ(Update(setup), "");
    const TUpdateOutcome& outcome = ops_.LastUpdate();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_TRUE(outcome.TaskError.Failed());
    EXPECT_EQ(outcome.Error,
              "\"Temperature\": Sensor Type Mismatch: must do a Retrieve or use a sensor of the "
              "same kind!");
    EXPECT_EQ(Int(State()["board"].toObject()["transmitPeriod"]), 300);
}

// Enterprise credentials and full static addressing are set on a wifi-v13 radio. The refusal must
// be kEnterpriseNotSupported, logged after "Update Error ".
TEST_F(OperationsTest, EnterpriseNeedsTheNewerRadioFirmware) {
    Load("wifi-v13");
    TSensorSetup setup = Retrieve().Setup;
    setup.Network.AuthenType = atWPA2Enterprise;
    setup.Network.UserName = "tech";
    setup.Network.Phrase = "secret";
    setup.Network.IsDynamic = false;
    setup.Network.StaticIP = "10.1.1.5";
    setup.Network.SubnetMask = "255.255.0.0";
    setup.Network.Gateway = "10.1.1.1";
    ASSERT_EQ(Update(setup), "");
    EXPECT_EQ(ops_.LastUpdate().Error, kEnterpriseNotSupported);
    EXPECT_NE(Log().find("Update Error " + std::string(kEnterpriseNotSupported)),
              std::string::npos);
}

// Each fault is aimed at a Retrieve: a cable pulled after 12 exchanges must yield a text
// containing "USB Programmer Error", and a board that stops answering after 3 must yield one
// containing "Timeout".
TEST_F(OperationsTest, FailuresOnTheLineEndTheOperationWithTheEngineText) {
    struct Case {
        const char* name;
        TSimFaultKind kind;
        TSimFaultTarget target;
        int after;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"cable pulled", TSimFaultKind::PullCable, TSimFaultTarget::Any, 12,
         "USB Programmer Error"},
        {"sensor stops answering", TSimFaultKind::DropReply, TSimFaultTarget::Board, 3, "Timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The medium is closed and the device pulled before each load, so every case starts a
        // fresh session instead of the one the previous case left.
        media_.Close();
        driver_.Pull(device_);
        Load(WithFault("wifi-temperature", c.kind, c.target, c.after));
        const TRetrieveOutcome outcome = Retrieve();
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_TRUE(outcome.TaskError.Failed());
        EXPECT_NE(outcome.Error.find(c.error), std::string::npos) << outcome.Error;
        EXPECT_NE(Log().find("Retrieve Error "), std::string::npos);
    }
}

// Four scenarios in a row, each reloaded, so the Updates don't share sensor state.
TEST_F(OperationsTest, BeaconDigiCounterAndExtendedUpdates) {
    Reload("wifi-beacon");
    TSensorSetup beacon = Retrieve().Setup;
    beacon.CounterDirection = false;
    beacon.CounterPower = true;
    ASSERT_EQ(Update(beacon), "");
    ASSERT_TRUE(ops_.LastUpdate().Succeeded) << ops_.LastUpdate().Error;
    // With direction off and counter power on, the beacon's E0 block must begin with "0A".
    EXPECT_EQ(Block("E0").substr(0, 2), "0A");

    Reload("digi-xsc");
    TSensorSetup digi = Retrieve().Setup;
    // The Retrieve hands the modem back in data mode: the Update follows at once.
    digi.TransmitPeriod = 900;
    ASSERT_EQ(Update(digi), "");
    ASSERT_TRUE(ops_.LastUpdate().Succeeded) << ops_.LastUpdate().Error;
    const QJsonObject modem = State()["digi"].toObject()["saved"].toObject();
    // The modem's saved registers are compared as well as the board's new period of 900, since the
    // Update touches both the radio and the board.
    EXPECT_EQ(modem["DT"].toString(), "0505");
    EXPECT_EQ(modem["HP"].toString(), "5");
    EXPECT_EQ(Int(State()["board"].toObject()["transmitPeriod"]), 900);

    Reload("wifi-counter");
    TSensorSetup counter = Retrieve().Setup;
    counter.CounterGroupTimeout = 1.5;
    counter.CounterDirection = false;
    ASSERT_EQ(Update(counter), "");
    ASSERT_TRUE(ops_.LastUpdate().Succeeded) << ops_.LastUpdate().Error;
    // Group timeout 1.5 with direction off gives E0 block "0230", and a later Retrieve reads 1.5
    // back exactly.
    EXPECT_EQ(Block("E0"), "0230");
    EXPECT_DOUBLE_EQ(Retrieve().Setup.CounterGroupTimeout, 1.5);

    Reload("wifi-extended-dual-fb");
    TSensorSetup extended = Retrieve().Setup;
    ASSERT_TRUE(ops_.LastRetrieve().Succeeded) << ops_.LastRetrieve().Error;
    EXPECT_EQ(extended.AdvancedSetup.ChannelDesc[0].substr(0, 3), "Air");
    // "Kühlraum 2" is 11 bytes in UTF-8 (ü takes two), so substr(0, 11) below checks the whole
    // text, non-ASCII letter included, after the round trip.
    extended.AdvancedSetup.SensorDesc = "Kühlraum 2";
    extended.AdvancedSetup.ChannelName[1] = "Back";
    ASSERT_EQ(Update(extended), "");
    ASSERT_TRUE(ops_.LastUpdate().Succeeded) << ops_.LastUpdate().Error;
    const TSensorSetup after = Retrieve().Setup;
    EXPECT_EQ(after.AdvancedSetup.SensorDesc.substr(0, 11), "Kühlraum 2");
    EXPECT_EQ(after.AdvancedSetup.ChannelName[1].substr(0, 4), "Back");
}

// Both CCX codec switches are enabled before loading. A successful CCX Update must leave boot
// image 3 and its log line, and the next Retrieve must read UseCCX with no CcxWarning.
TEST_F(OperationsTest, CcxUpdateSwitchesTheBootImage) {
    settings_.Codec.EnableCCX = true;
    settings_.Codec.UseDisplayCCX = true;
    Load("wifi-ccx");
    TSensorSetup setup = Retrieve().Setup;
    ASSERT_TRUE(ops_.LastRetrieve().Succeeded) << ops_.LastRetrieve().Error;
    ASSERT_TRUE(setup.SensorKind.IsCCXSupported);
    setup.Network.UseCCX = true;
    setup.Network.CCXTransmitPeriod = 600;
    setup.Network.CCXChannelMask = 0x421;
    setup.Network.CCXDataRate = 8;
    ASSERT_EQ(Update(setup), "");
    ASSERT_TRUE(ops_.LastUpdate().Succeeded) << ops_.LastUpdate().Error;
    EXPECT_EQ(Int(State()["wifi"].toObject()["bootImage"]), 3);
    EXPECT_NE(Log().find("*** set boot image to 3  ***"), std::string::npos);
    const TRetrieveOutcome after = Retrieve();
    EXPECT_TRUE(after.Setup.Network.UseCCX);
    EXPECT_EQ(after.CcxWarning, "");
}

TEST_F(OperationsTest, DestinationHelpersAskTheRadio) {
    TScenario unresolved;
    ASSERT_EQ(LoadScenario("wifi-temperature", unresolved), "");
    unresolved.radioSettings["ip.host"] = "0.0.0.0";
    for (const bool hostKnown : {true, false}) {
        SCOPED_TRACE(hostKnown);
        media_.Close();
        driver_.Pull(device_);
        if (hostKnown) {
            Load("wifi-temperature");
        } else {
            Load(unresolved);
        }
        ASSERT_EQ(radio_->EnterCommandMode(4).Text(), "");
        EXPECT_EQ(HostUnresolved(retrieveTask_), !hostKnown);
        // Leaving command mode ends with "sleep", which must appear in the log after either host.
        LeaveAndSleep(retrieveTask_);
        EXPECT_NE(Log().find("Cmd1> sleep"), std::string::npos);
    }
    // With the cable gone the radio gives no answer, and HostUnresolved must return false rather
    // than report an unresolved host.
    media_.Close();
    driver_.Pull(device_);
    EXPECT_FALSE(HostUnresolved(retrieveTask_));  // the cable is gone: no answer, no crash
}

TEST_F(OperationsTest, UpdateOfAProtectedSensorLogsInWithThePassword) {
    struct Case {
        const char* password;
        int transmitPeriod;  // what the sensor holds afterwards
        std::string error;
    };
    const std::vector<Case> cases = {
        {"service", 600, ""},
        // A password was given: no hint to enable passwords.
        {"wrong", 300, "Find Sensor Version Error: Login failed: Invalid password!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        Reload("wifi-password");
        TSensorSetup setup = Retrieve().Setup;
        ASSERT_TRUE(ops_.LastRetrieve().Succeeded) << ops_.LastRetrieve().Error;
        const int before = Int(State()["board"].toObject()["transmitPeriod"]);
        setup.TransmitPeriod = 600;
        setup.AdvancedSetup.ProbePollTime = 120;  // the sensor's 60 s is not offered
        // The login password is set after the Retrieve, so only the Update logs in with it.
        loginPassword_ = c.password;
        ASSERT_EQ(Update(setup), "");
        EXPECT_EQ(ops_.LastUpdate().Error, c.error);
        // The window shows the Password tab by the kind, whatever the words around it.
        EXPECT_EQ(ops_.LastUpdate().TaskError.Is(TErrorKind::LoginFailed), !c.error.empty());
        // After a wrong password the period is compared with what the board held before the
        // Update, since nothing must be written.
        EXPECT_EQ(Int(State()["board"].toObject()["transmitPeriod"]),
                  c.error.empty() ? c.transmitPeriod : before);
    }
}

// A radio too old for the chosen channel search or security refuses the Update before a
// byte is written, with a flag that sends the window to the Network tab.
TEST_F(OperationsTest, NetworkChoiceTheRadioCannotTakeIsRefusedAndFlagged) {
    struct Case {
        const char* scenario;
        int channel;
        uint8_t authentication;
        std::string error;
    };
    // wifi-v5 refuses channel 0 (auto-find), wifi-v8 refuses WPA, and wifi-v9 takes channel 6 with
    // WPA, so it has no error and no refusal flag.
    const std::vector<Case> cases = {
        {"wifi-v5", 0, atOpen, "Auto-Find not supported by this sensor!"},
        {"wifi-v8", 6, atWPAPSK, "WPA is not supported by this sensor!"},
        {"wifi-v9", 6, atWPAPSK, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Reload(c.scenario);
        TSensorSetup setup = Retrieve().Setup;
        ASSERT_TRUE(ops_.LastRetrieve().Succeeded) << ops_.LastRetrieve().Error;
        const QJsonObject before = State();
        setup.Network.Channel = static_cast<uint8_t>(c.channel);
        setup.Network.AuthenType = c.authentication;
        setup.Network.Phrase = "a pass phrase";
        ASSERT_EQ(Update(setup), "");
        const TUpdateOutcome& outcome = ops_.LastUpdate();
        EXPECT_EQ(outcome.Error, c.error);
        EXPECT_EQ(outcome.NetworkChoiceRefused, !c.error.empty());
        if (!c.error.empty()) {
            // The radio's settings, saved and working, are as they were.
            for (const char* settings : {"saved", "working"}) {
                EXPECT_EQ(State()["wifi"].toObject()[settings].toObject(),
                          before["wifi"].toObject()[settings].toObject())
                    << settings;
            }
            // The radio has its line back: the sensor answers the next operation.
            EXPECT_TRUE(State()["wifi"].toObject()["transmitterOn"].toBool());
        }
    }
}

// The radio of version 9 is asked for its SSID after the reboot; only there a different SSID
// fails the Update. A command of the "Commands" section changes it behind the Update's back.
TEST_F(OperationsTest, SsidReadBackAfterTheRebootForVersionNineOnly) {
    // Both radios end up saving the SSID "Elsewhere" from this command. Only wifi-v9, which reads
    // its SSID back after the reboot, fails with kParametersNotSaved; wifi-v10 reports
    // "Configured!".
    settings_.Codec.Commands = {"set wlan ssid Elsewhere"};
    for (const char* scenario : {"wifi-v9", "wifi-v10"}) {
        SCOPED_TRACE(scenario);
        Reload(scenario);
        TSensorSetup setup = Retrieve().Setup;
        setup.Network.SSID = "Line 2";
        ASSERT_EQ(Update(setup), "");
        const TUpdateOutcome& outcome = ops_.LastUpdate();
        EXPECT_EQ(Saved("wlan.ssid"), "Elsewhere");
        if (std::string(scenario) == "wifi-v9") {
            EXPECT_FALSE(outcome.Succeeded);
            EXPECT_EQ(outcome.Error, kParametersNotSaved);
        } else {
            EXPECT_TRUE(outcome.Succeeded) << outcome.Error;
            EXPECT_EQ(outcome.Message, "Configured!");
        }
    }
}

TEST_F(OperationsTest, ConfiguredMessagesNameWhatElseChanged) {
    struct Case {
        const char* scenario;
        std::string identity;  // in place of the scenario's, when not empty
        std::function<void(TOperationSettings&)> settings;
        std::string message;
        bool includesRssi;  // what a Retrieve reads afterwards
    };
    const auto broadcastExtras = [](TOperationSettings& s) { s.Codec.BroadcastExtraParms = true; };
    const std::vector<Case> cases = {
        {"digi-xsc", "", [](TOperationSettings& s) { s.Codec.XSCSerializeAddress = true; },
         "Configured!\r\n\r\nRadio parameters were updated:\r\n\r\n     address = B3C4\r\n"
         "     hop table = 3",
         false},
        // A board with the extra broadcast parameters takes Include RSSI: no note.
        {"wifi-temperature", "", broadcastExtras, "Configured!", true},
        // One without them (firmware 0x30) cannot: the note says so.
        {"wifi-temperature", "D0300CAF", broadcastExtras,
         "Configured!\r\n\n(Note: Cannot set \"Include RSSI\" with this version of sensor.)",
         false},
        {"wifi-temperature", "", [](TOperationSettings&) {}, "Configured!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Settings are reset for each case, so one case's codec flags don't carry over into the
        // next.
        settings_ = {};
        c.settings(settings_);
        TScenario scenario;
        ASSERT_EQ(LoadScenario(c.scenario, scenario), "");
        if (!c.identity.empty()) {
            // Replacing the identity changes only the board the sensor reports, not the rest of
            // the scenario.
            scenario.identity = c.identity;
        }
        Reload(scenario);
        TSensorSetup setup = Retrieve().Setup;
        ASSERT_EQ(Update(setup), "");
        const TUpdateOutcome& outcome = ops_.LastUpdate();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        EXPECT_EQ(outcome.Message, c.message);
        // Include RSSI is read back to tell whether the board actually took it: true only where
        // the broadcast extras are on and the board supports them.
        EXPECT_EQ(Retrieve().Setup.IncludeRSSI, c.includesRssi);
        if (std::string(c.scenario) == "digi-xsc") {
            // The address written is the one the message names.
            EXPECT_EQ(State()["digi"].toObject()["saved"].toObject()["DT"].toString(), "B3C4");
        }
    }
}
