// Verification after an Update: the sensor read back, compared with what was written, on
// every preset; a sensor that silently drops a write is caught and the field named.
#include <QJsonArray>
#include <memory>

#include "cli_fixture.h"
#include "session_fixture.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "device/virtual_ftdi_driver.h"
#include "model/setup_json.h"
#include "operations/cable_session.h"
#include "operations/setup_file.h"
#include "operations/update_verification.h"
#include "sim/scenario.h"
#include "sim/scenario_radio_type.h"
#include "sim/virtual_sensor.h"

namespace {

class VerifyAfterUpdate : public SessionTest {
  protected:
    // An Update of the file with verification, in a session of its own.
    TSessionResult VerifiedUpdate(const std::string& json, TUpdateReport& report) {
        TSetupFile file;
        const TSetupRuleFailure failure = ReadSetupFile(json, setup_.RadioType, file);
        if (failure.Failed()) {
            return {TSessionEnd::Refused, FailureText(failure)};
        }
        TCableSession session(driver_, setup_);
        const TSessionResult opened = session.Open();
        if (!opened.Ok()) {
            return opened;
        }
        return session.Update(file, report, {.Verify = true});
    }

};

}  // namespace

// On every preset an Update of edits to the board and (where there is one) the radio reads
// back as written: "Configured and verified", with the fields compared.
TEST_F(VerifyAfterUpdate, EveryPresetReadsBackWhatWasWritten) {
    for (const TScenario& preset : ScenarioPresets()) {
        if (preset.name == "wifi-9600") {
            continue;  // not reached by a Retrieve at all
        }
        SCOPED_TRACE(preset.name);
        PlugIn(preset);
        setup_.RadioType = RadioTypeOf(preset);
        setup_.Password = preset.password.empty() ? "" : "service";
        const bool beacon = preset.deviceType == TDeviceType::Beacon;
        const std::string edits =
            beacon ? R"({"CounterDirection": true})" : R"({"TransmitPeriod": 900, "IDUser": "Ab",
                        "Network": {"DestinationPort": "6870"}})";
        TUpdateReport report;
        const TSessionResult result = VerifiedUpdate(edits, report);
        EXPECT_TRUE(result.Ok()) << result.Text;
        EXPECT_EQ(report.Message.rfind(kConfiguredAndVerified, 0), 0u) << report.Message;
        EXPECT_TRUE(report.DifferingFields.empty());
        EXPECT_FALSE(report.VerifiedFields.empty());
    }
}

// A sensor that answers one write as if stored but keeps its old value: the verification
// fails and names the field; the password is compared without being shown.
TEST_F(VerifyAfterUpdate, DroppedWriteFailsAndNamesTheField) {
    struct Case {
        std::string edits;
        // Changing board writes kept before the dropped one: the board's copy of the radio's
        // MAC address comes first, then the report block, whose flags this Update sets.
        int writesBefore;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {R"({"IDUser": "Ab", "IDLocation": "Hall 3"})", 1, {"IDUser", "IDLocation"}},
        {R"({"AlarmChannelInfo": [{"HighEnable": true, "HighValue": 40.0}]})",
         2,
         {"AlarmChannelInfo[0].HighValue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits);
        TScenario scenario;
        ASSERT_EQ(LoadScenario("wifi-temperature", scenario), "");
        // One write that changes a value is dropped.
        TScenario faulty = scenario;
        faulty.faults = {{.kind = TSimFaultKind::ForgetWrite,
                          .target = TSimFaultTarget::Board,
                          .after = c.writesBefore,
                          .count = 1}};
        PlugIn(faulty);
        TUpdateReport report;
        const TSessionResult result = VerifiedUpdate(c.edits, report);
        EXPECT_EQ(result.End, TSessionEnd::Failed);
        EXPECT_NE(result.Text.find("Verification failed"), std::string::npos) << result.Text;
        EXPECT_NE(result.Text.find(c.fields[0]), std::string::npos) << result.Text;
        EXPECT_EQ(report.DifferingFields, c.fields);
        // Without verification the same sensor passes the Update's own checks.
        PlugIn(faulty);
        TUpdateReport unverified;
        TSetupFile file;
        ASSERT_FALSE(ReadSetupFile(c.edits, setup_.RadioType, file).Failed());
        TCableSession session(driver_, setup_);
        ASSERT_TRUE(session.Open().Ok());
        EXPECT_TRUE(session.Update(file, unverified, {}).Ok());
        EXPECT_EQ(unverified.Message, "Configured!");
    }
}

TEST_F(VerifyAfterUpdate, SecretsAreComparedButNeverShown) {
    TSensorSetup written;
    written.Network.AuthenType = atWPA2PSK;
    written.Network.Phrase = "site-secret-9";
    TSensorSetup read = written;
    read.Network.Phrase = "site-secret-8";
    const TVerificationInput input{.Written = &written};
    const std::vector<std::string> fields = UnverifiedFields(input, read);
    EXPECT_EQ(fields, std::vector<std::string>{"Network.Phrase"});
    const std::string text = VerificationFailureText(fields);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    // The enterprise password is never printed by the radio: it is not compared.
    written.Network.AuthenType = atWPA2Enterprise;
    read.Network.AuthenType = atWPA2Enterprise;
    EXPECT_TRUE(UnverifiedFields(input, read).empty());
}

using VerifyCli = CliTest;

// update --verify and batch update --verify: exit 1 naming the field on a sensor that drops a
// write, "Configured and verified" otherwise; --verify belongs to the writing commands only.
TEST_F(VerifyCli, VerifyOptionOfUpdateAndBatch) {
    const std::string setup = WriteFile("setup.json", R"({"IDUser": "Ab"})");
    const std::string faulty = WriteFile(
        "faulty.json",
        R"({"base": "wifi-temperature", "faults": [{"kind": "forget-write", "target": "board", "after": 1, "count": 1}]})");

    TRun run = Cli(
        {"--simulate", "wifi-temperature", "update", QString::fromStdString(setup), "--verify"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Configured and verified\n");

    run = Cli({"--simulate", QString::fromStdString(faulty), "update",
               QString::fromStdString(setup), "--verify"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Verification failed: the sensor holds other values in IDUser."),
              std::string::npos)
        << run.err;

    // Without --verify the dropped write goes unnoticed: the Update's own checks pass.
    run = Cli(
        {"--simulate", QString::fromStdString(faulty), "update", QString::fromStdString(setup)});
    EXPECT_EQ(run.status, 0) << run.err;

    run = Cli({"batch", "update", QString::fromStdString(setup), "--verify", "--simulate",
               "wifi-temperature", "--simulate", QString::fromStdString(faulty)});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("Configured and verified"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("IDUser"), std::string::npos) << run.out;

    run = Cli({"--simulate", "wifi-temperature", "retrieve", "--verify"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--verify is for update and batch update only"), std::string::npos);
}
