// Several virtual sensors behind their own virtual cables, configured at once by the batch
// runner in virtual time (each worker on its own thread and its own clock).
#include "operations/batch_runner.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "device/virtual_ftdi_driver.h"
#include "model/radio_type.h"
#include "model/setup_json.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"
#include "storage/parameter_report.h"

namespace {

// A temperature sensor like the preset, with a serial number of its own.
TScenario Numbered(const std::string& preset, int number) {
    TScenario scenario;
    EXPECT_EQ(LoadScenario(preset, scenario), "");
    char serial[9];
    // The lowest two bits of the last byte are not part of the serial number.
    std::snprintf(serial, sizeof serial, "E1A2B3%02X", 0x10 + 4 * number);
    scenario.boardId.replace(2, 8, serial);
    return scenario;
}

// The serial number as shown for the boardId written above.
std::string SerialOf(int number) {
    char shown[9];
    std::snprintf(shown, sizeof shown, "%02XB3A2E1", 0x10 + 4 * number);
    return shown;
}

TScenario PulledAfter(TScenario scenario, int hostLines) {
    TSimFault fault;
    fault.kind = TSimFaultKind::PullCable;
    fault.after = hostLines;
    fault.count = 1;
    scenario.faults.push_back(fault);
    return scenario;
}

// One virtual sensor behind its own virtual cable.
struct TVirtualCable {
    explicit TVirtualCable(const TScenario& scenario)
        : sensor(std::make_unique<TVirtualSensor>(scenario)) {
        const int id =
            driver.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), sensor.get());
        sensor->SetCablePuller([this, id] { driver.Pull(id); });
    }
    QJsonObject State() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(sensor->StateJson())).object();
    }
    QJsonObject Board() const { return State()["board"].toObject(); }
    std::string SavedSsid() const {
        return State()["wifi"].toObject()["saved"].toObject()["wlan.ssid"].toString().toStdString();
    }

    TVirtualFtdiDriver driver;
    std::unique_ptr<TVirtualSensor> sensor;
};

class BatchRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLogPath(folder_.File("OutputLog.txt"));
        SetLoggingOn(true);
        setup_.RadioType = rtWifi;
        setup_.DataFolder = folder_.Path();
        ReadAsTheSensorHolds(setup_.Settings);
    }
    void TearDown() override {
        SetLoggingOn(false);
        SetLogPath("");
    }

    void Add(const TScenario& scenario) {
        cables_.push_back(std::make_unique<TVirtualCable>(scenario));
    }
    std::vector<TBatchCable> Cables() const {
        std::vector<TBatchCable> cables;
        for (size_t i = 0; i < cables_.size(); ++i) {
            cables.push_back({"cable" + std::to_string(i + 1), &cables_[i]->driver});
        }
        return cables;
    }

    // Every cable updated with the same file, as quorvane-cli batch update does.
    std::vector<TBatchReport> UpdateAll(const std::string& json) {
        TSetupFile file;
        EXPECT_FALSE(ReadSetupFile(json, setup_.RadioType, file).Failed());
        return RunBatch(Cables(), setup_, [&file](TCableSession& session, std::string&) {
            std::string message;
            TSessionResult result = session.Update(file, message);
            if (result.Ok()) {
                result.Text = message;
            }
            return result;
        });
    }
    std::vector<TBatchReport> RetrieveAll() {
        return RunBatch(Cables(), setup_, [](TCableSession& session, std::string& output) {
            TSensorSetup setup;
            const TSessionResult result = session.Retrieve(setup);
            output = SensorSetupToJson(setup, {.ShowSecrets = true});
            return result;
        });
    }

    std::vector<std::string> UpdateLogLines() const {
        std::vector<std::string> lines;
        std::string text = TempFolder::Read(folder_.File("UpdateLog.txt"));
        size_t end;
        while ((end = text.find("\r\n")) != std::string::npos) {
            lines.push_back(text.substr(0, end));
            text.erase(0, end + 2);
        }
        EXPECT_EQ(text, "") << "a line without its end";
        return lines;
    }

    VirtualClock clock_{100000};
    ScopedClock scopedClock_{clock_};
    TempFolder folder_;
    TSessionSetup setup_;
    std::vector<std::unique_ptr<TVirtualCable>> cables_;
};

constexpr const char* kEdits = R"({"TransmitPeriod": 600, "Network": {"SSID": "Line 2 West"}})";

}  // namespace

TEST_F(BatchRunnerTest, EverySensorIsConfiguredAlike) {
    constexpr int kSensors = 4;
    for (int i = 0; i < kSensors; ++i) {
        Add(Numbered("wifi-temperature", i));
    }
    const std::vector<TBatchReport> ends = UpdateAll(kEdits);
    ASSERT_EQ(ends.size(), size_t{kSensors});
    for (int i = 0; i < kSensors; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ends[i].Ended);
        EXPECT_EQ(ends[i].Cable, size_t(i));
        EXPECT_TRUE(ends[i].Result.Ok()) << ends[i].Result.Text;
        EXPECT_EQ(ends[i].Result.Text, "Configured!");
        EXPECT_EQ(ends[i].SerialNumber, SerialOf(i));
        EXPECT_EQ(cables_[i]->Board()["transmitPeriod"].toInt(), 600);
        EXPECT_EQ(cables_[i]->SavedSsid(), "Line 2 West");
    }
    // One whole line per sensor, each naming its sensor.
    const std::vector<std::string> lines = UpdateLogLines();
    ASSERT_EQ(lines.size(), size_t{kSensors});
    for (int i = 0; i < kSensors; ++i) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [i](const std::string& line) {
                                    return line.find("," + SerialOf(i) + ",") != std::string::npos;
                                }),
                  1)
            << SerialOf(i);
    }
    // The report: its header once, then one whole record per sensor of the Retrieve that
    // read it and of the Update.
    const std::string report = TempFolder::Read(folder_.File(kParameterReportFile));
    ASSERT_EQ(report.rfind("{\r\n\"SensorParameters\": 0\r\n", 0), 0u) << report.substr(0, 80);
    for (const char* operation : {"Retrieve", "Update"}) {
        for (int i = 0; i < kSensors; ++i) {
            const std::regex record("\r\n,\"" + std::string(operation) +
                                    " - [^\r\n]*\"SerialNumber\": \"" + SerialOf(i) +
                                    "\"[^\r\n]*\\}\r\n");
            EXPECT_EQ(std::distance(std::sregex_iterator(report.begin(), report.end(), record),
                                    std::sregex_iterator()),
                      1)
                << operation << " " << SerialOf(i);
        }
    }
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2 + 2 * kSensors);

    // Every output-log line names the cable it was written for (replies carry their own
    // line ends, so lines are found by their time stamps).
    const std::string log = TempFolder::Read(folder_.File("OutputLog.txt"));
    const std::regex stamp(R"((^|\n)\d\d:\d\d\.\d\d\d\| )");
    const std::regex prefixed(R"((^|\n)\d\d:\d\d\.\d\d\d\| cable[1-4]\| )");
    const auto count = [&log](const std::regex& pattern) {
        return std::distance(std::sregex_iterator(log.begin(), log.end(), pattern),
                             std::sregex_iterator());
    };
    EXPECT_GT(count(stamp), 100);
    EXPECT_EQ(count(prefixed), count(stamp));
}

TEST_F(BatchRunnerTest, FailedSensorsFailAloneWithTheirTexts) {
    // The third sensor's cable is pulled in the middle of its Update; the fourth's radio
    // (version number 5) cannot search for a channel on its own, which the file asks for.
    Add(Numbered("wifi-temperature", 0));
    Add(Numbered("wifi-temperature", 1));
    Add(PulledAfter(Numbered("wifi-temperature", 2), 36));
    Add(Numbered("wifi-v5", 3));
    Add(Numbered("wifi-temperature", 4));
    const std::vector<TBatchReport> ends =
        UpdateAll(R"({"TransmitPeriod": 600, "Network": {"SSID": "Line 2 West", "Channel": 0}})");

    struct Expected {
        bool ok;
        std::string step;
        std::string text;
    };
    const std::vector<Expected> expected = {
        {true, "Done", "Configured!"},
        {true, "Done", "Configured!"},
        {false, "Updating", "USB Programmer Error"},
        {false, "Updating", "Auto-Find not supported by this sensor!"},
        {true, "Done", "Configured!"},
    };
    ASSERT_EQ(ends.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ends[i].Result.Ok(), expected[i].ok);
        EXPECT_EQ(ends[i].Step, expected[i].step);
        EXPECT_NE(ends[i].Result.Text.find(expected[i].text), std::string::npos)
            << ends[i].Result.Text;
        EXPECT_EQ(ends[i].SerialNumber, SerialOf(static_cast<int>(i)));
        EXPECT_EQ(cables_[i]->Board()["transmitPeriod"].toInt() == 600, expected[i].ok);
    }
    const std::vector<std::string> lines = UpdateLogLines();
    ASSERT_EQ(lines.size(), 3u);
    for (int i : {0, 1, 4}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [i](const std::string& line) {
                                    return line.find("," + SerialOf(i) + ",") != std::string::npos;
                                }),
                  1)
            << SerialOf(i);
    }
}

TEST_F(BatchRunnerTest, CableWithoutASensorFailsAlone) {
    Add(Numbered("wifi-temperature", 0));
    Add(Numbered("wifi-temperature", 1));
    // Nothing behind the second cable's driver any more.
    TVirtualFtdiDriver empty;
    std::vector<TBatchCable> cables = Cables();
    cables[1].Driver = &empty;
    TSetupFile file;
    ASSERT_FALSE(ReadSetupFile(kEdits, setup_.RadioType, file).Failed());
    const std::vector<TBatchReport> ends =
        RunBatch(cables, setup_, [&file](TCableSession& session, std::string&) {
            std::string message;
            return session.Update(file, message);
        });
    EXPECT_TRUE(ends[0].Result.Ok()) << ends[0].Result.Text;
    EXPECT_EQ(ends[1].Result.End, TSessionEnd::NoDevice);
    EXPECT_EQ(ends[1].Result.Text, kNoDevice);
    EXPECT_EQ(ends[1].Step, "Searching");
}

// A batch Retrieve, then a batch Update of what one sensor read on sensors configured alike:
// every value a Retrieve reads stays as it was on every sensor.
TEST_F(BatchRunnerTest, UpdateOfWhatWasReadChangesNothing) {
    constexpr int kSensors = 3;
    for (int i = 0; i < kSensors; ++i) {
        Add(Numbered("wifi-temperature", i));
    }
    const std::vector<TBatchReport> before = RetrieveAll();
    for (const TBatchReport& report : before) {
        ASSERT_TRUE(report.Result.Ok()) << report.Result.Text;
    }
    std::vector<QJsonObject> boardsBefore;
    for (const auto& cable : cables_) {
        boardsBefore.push_back(cable->Board());
    }
    const std::vector<TBatchReport> updated = UpdateAll(before[0].Output);
    for (const TBatchReport& report : updated) {
        ASSERT_TRUE(report.Result.Ok()) << report.Result.Text;
    }
    const std::vector<TBatchReport> after = RetrieveAll();
    for (int i = 0; i < kSensors; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject read =
            QJsonDocument::fromJson(QByteArray::fromStdString(before[i].Output)).object();
        const QJsonObject reread =
            QJsonDocument::fromJson(QByteArray::fromStdString(after[i].Output)).object();
        for (const QString& field : read.keys()) {
            EXPECT_EQ(read[field], reread[field]) << field.toStdString();
        }
        QJsonObject blocksBefore = boardsBefore[i]["blocks"].toObject();
        QJsonObject blocksAfter = cables_[i]->Board()["blocks"].toObject();
        // The board's copy of the radio's MAC address is stamped by every Update.
        blocksBefore.remove("F0");
        blocksAfter.remove("F0");
        EXPECT_EQ(blocksBefore, blocksAfter);
    }
}
