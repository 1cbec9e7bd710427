// Backups before an Update: the setup read before writing is kept, and an Update of the
// backup brings the sensor back exactly (the state dump compared); no backup, no write.
#include <gtest/gtest.h>

#include <fstream>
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
#include "sim/saved_state.h"
#include "sim/scenario.h"
#include "sim/scenario_radio_type.h"
#include "sim/virtual_sensor.h"
#include "storage/setup_backups.h"

namespace {

class BackupBeforeWrite : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        setup_.Backup = {.Enabled = true, .IncludeSecrets = true};
    }

    void PlugIn(const std::string& name) {
        TScenario scenario;
        ASSERT_EQ(LoadScenario(name, scenario), "");
        SessionTest::PlugIn(scenario);
        setup_.RadioType = RadioTypeOf(scenario);
        setup_.Password = scenario.password.empty() ? "" : "service";
    }

    TSessionResult UpdateWith(const std::string& json, TUpdateReport& report,
                              const TOperationObserver& observer = {}) {
        TSetupFile file;
        const TSetupRuleFailure failure = ReadSetupFile(json, setup_.RadioType, file);
        EXPECT_FALSE(failure.Failed()) << FailureText(failure);
        TCableSession session(driver_, setup_);
        session.SetObserver(observer);
        const TSessionResult opened = session.Open();
        if (!opened.Ok()) {
            return opened;
        }
        return session.Update(file, report, {});
    }

    QJsonObject SavedState() const {
        return SavedSetupState(
            QJsonDocument::fromJson(QByteArray::fromStdString(sensor_->StateJson())).object());
    }

};

}  // namespace

// Sensors of several kinds and radios: edits written, then the backup written back; the
// sensor holds again what it held, field by field of its state dump.
TEST_F(BackupBeforeWrite, AnUpdateOfTheBackupRestoresTheSensorExactly) {
    struct Case {
        std::string preset;
        std::string edits;
    };
    const std::vector<Case> cases = {
        {"wifi-temperature",
         R"({"TransmitPeriod": 900, "IDUser": "Ab", "Network": {"SSID": "Line 2",
             "Phrase": "other-phrase-1", "DestinationPort": "6870"}})"},
        {"wifi-counter", R"({"TransmitPeriod": 900, "CounterDirection": false})"},
        {"wifi-extended-dual-fb", R"({"TransmitPeriod": 900, "IDLocation": "Hall 7"})"},
        {"wifi-password", R"({"TransmitPeriod": 900})"},
        {"digi-xsc", R"({"TransmitPeriod": 900, "DigiHopTable": 3})"},
        {"no-radio", R"({"TransmitPeriod": 900})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        PlugIn(c.preset);
        // A first Update sets the radio's fixed operating values that every Update sets.
        TUpdateReport unchanged;
        ASSERT_TRUE(UpdateWith("{}", unchanged).Ok());
        const QJsonObject before = SavedState();
        TUpdateReport edited;
        ASSERT_TRUE(UpdateWith(c.edits, edited).Ok());
        ASSERT_NE(edited.BackupFile, "");
        EXPECT_NE(SavedState(), before) << "the edits were written";

        const std::string backup = TempFolder::Read(edited.BackupFile);
        TUpdateReport restored;
        ASSERT_TRUE(UpdateWith(backup, restored).Ok());
        EXPECT_EQ(QJsonDocument(SavedState()).toJson().toStdString(),
                  QJsonDocument(before).toJson().toStdString());
        EXPECT_NE(restored.BackupFile, edited.BackupFile);
    }
}

// Without the user's consent a backup holds no secret; the pass phrase on the sensor stays.
TEST_F(BackupBeforeWrite, SecretsOnlyWhenTurnedOn) {
    setup_.Backup.IncludeSecrets = false;
    PlugIn("wifi-temperature");
    TUpdateReport report;
    ASSERT_TRUE(UpdateWith(R"({"TransmitPeriod": 900})", report).Ok());
    const std::string backup = TempFolder::Read(report.BackupFile);
    EXPECT_EQ(backup.find("sensors-2024"), std::string::npos);
    EXPECT_NE(backup.find("PlantFloor"), std::string::npos);
}

// A backup that cannot be written stops the Update before it writes anything.
TEST_F(BackupBeforeWrite, NoBackupNoWrite) {
    PlugIn("wifi-temperature");
    // The sensor's folder is taken by a file.
    std::ofstream(folder_.File("C4B3A2E1")) << "";
    const QJsonObject before = SavedState();
    TUpdateReport report;
    const TSessionResult result = UpdateWith(R"({"TransmitPeriod": 900})", report);
    EXPECT_EQ(result.End, TSessionEnd::Failed);
    EXPECT_NE(result.Text.find("No backup of the sensor's setup"), std::string::npos);
    EXPECT_NE(result.Text.find("Nothing was written to the sensor."), std::string::npos);
    EXPECT_EQ(SavedState(), before);
    EXPECT_EQ(report.BackupFile, "");
}

// A cable pulled in the middle of the writing: the result says how far the Update got and
// where the backup is, and the backup, written once the sensor is back, restores it.
TEST_F(BackupBeforeWrite, PulledMidUpdateNamesWhatWasWrittenAndTheBackup) {
    PlugIn("wifi-temperature");
    TUpdateReport unchanged;
    ASSERT_TRUE(UpdateWith("{}", unchanged).Ok());
    const QJsonObject before = SavedState();
    bool updating = false;
    int steps = 0;
    TOperationObserver observer;
    observer.Status = [&updating](const std::string& text) { updating |= text == "Updating"; };
    observer.StepProgress = [&] {
        if (updating && ++steps == 4) {
            driver_.Pull(device_);
        }
    };
    TUpdateReport pulled;
    const TSessionResult result =
        UpdateWith(R"({"TransmitPeriod": 900, "IDUser": "Ab", "Network": {"SSID": "Line 2"}})",
                   pulled, observer);
    EXPECT_EQ(result.End, TSessionEnd::Failed);
    EXPECT_NE(result.Text.find("Sensor settings partly written"), std::string::npos) << result.Text;
    EXPECT_NE(
        result.Text.find("The sensor's setup before this Update is kept in " + pulled.BackupFile),
        std::string::npos)
        << result.Text;

    device_ =
        driver_.PlugIn(std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), sensor_.get());
    TUpdateReport restored;
    ASSERT_TRUE(UpdateWith(TempFolder::Read(pulled.BackupFile), restored).Ok());
    EXPECT_EQ(QJsonDocument(SavedState()).toJson().toStdString(),
              QJsonDocument(before).toJson().toStdString());
}

using BackupCli = CliTest;

// update keeps a backup unless --no-backup; history lists it and the sensor's records.
TEST_F(BackupCli, HistoryListsBackupsAndRecords) {
    const std::string setup = WriteFile("setup.json", R"({"IDUser": "Ab"})");
    TRun run = Cli(
        {"--simulate", "wifi-temperature", "update", QString::fromStdString(setup), "--no-backup"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ListSetupBackups(folder_.File("data"), "C4B3A2E1").empty());
    run = Cli({"--simulate", "wifi-temperature", "update", QString::fromStdString(setup)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> backups = ListSetupBackups(folder_.File("data"), "C4B3A2E1");
    ASSERT_EQ(backups.size(), 1u);

    run = Cli({"history", "C4B3A2E1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject history = Json(run.out);
    EXPECT_EQ(history["schema"].toInt(), 1);
    EXPECT_EQ(history["serial_number"].toString(), "C4B3A2E1");
    ASSERT_EQ(history["backups"].toArray().size(), 1);
    EXPECT_EQ(history["backups"].toArray()[0].toObject()["file"].toString().toStdString(),
              backups[0]);
    // Two updates, each after its Retrieve.
    QStringList operations;
    for (const QJsonValue& record : history["records"].toArray()) {
        operations << record.toObject()["operation"].toString();
    }
    EXPECT_EQ(operations, (QStringList{"Retrieve", "Update", "Retrieve", "Update"}));

    run = Cli({"history", "../C4B3A2E1"});
    EXPECT_EQ(run.status, 2);
    run = Cli({"--simulate", "wifi-temperature", "retrieve", "--no-backup"});
    EXPECT_EQ(run.status, 2);
}
