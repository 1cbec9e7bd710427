// quorvane-cli's "retrieve > a.json && update a.json" in process, on every virtual-sensor
// preset: the same file reading, checks and request building as the tool, in virtual time.
#include <QJsonArray>
#include <algorithm>
#include <map>
#include <set>

#include "operations/setup_file.h"
#include "operations_fixture.h"
#include "sim/saved_state.h"

namespace {

// A sensor whose radio speaks another rate is not reached by a Retrieve (a tool resets the
// radio's rate first): the tool ends with the Retrieve's error and writes nothing.
const std::set<std::string> kPresetsNotRetrievable = {"wifi-9600"};

// Paths of the values that differ between two JSON objects (compared key by key), each with
// its two values.
void Differences(const QJsonValue& before, const QJsonValue& after, const std::string& path,
                 std::vector<std::string>& out) {
    if (before.isObject() && after.isObject()) {
        const QJsonObject a = before.toObject();
        const QJsonObject b = after.toObject();
        QStringList keys = a.keys();
        for (const QString& key : b.keys()) {
            if (!a.contains(key)) {
                keys.append(key);
            }
        }
        for (const QString& key : keys) {
            Differences(a.value(key), b.value(key), path + "." + key.toStdString(), out);
        }
    } else if (before != after) {
        out.push_back(
            path + "=" +
            QJsonDocument(QJsonArray{before, after}).toJson(QJsonDocument::Compact).toStdString());
    }
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += item + " ";
    }
    return text;
}

using TValues = std::map<std::string, std::string>;

std::string Text(const QJsonValue& value) {
    if (value.isString()) {
        return value.toString().toStdString();
    }
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// The board's settings: every stored block and memory block, the transmit period and the
// connect byte, the password. Left out: counters and session state (reports sent, battery,
// log entries, login), and "F0", the board's copy of the radio's MAC address, which every
// Update takes from the radio rather than from what a Retrieve read.
TValues BoardValues(const QJsonObject& board) {
    TValues values;
    const QJsonObject blocks = board["blocks"].toObject();
    for (const QString& code : blocks.keys()) {
        if (code != "F0") {
            values["block " + code.toStdString()] = Text(blocks[code]);
        }
    }
    const QJsonObject memory = board["memory"].toObject();
    for (const QString& block : memory.keys()) {
        values["memory " + block.toStdString()] = Text(memory[block]);
    }
    for (const char* key : {"transmitPeriod", "connectByte", "password", "identity", "boardId"}) {
        values[key] = Text(board[key]);
    }
    return values;
}

// The network values of the radio's saved configuration: what a Retrieve reads into the
// setup and an Update writes back. The radio's operating settings that every Update sets to
// fixed values (print level, I/O function, sizes and timers, protocol, device id, the
// substitute character, the join flag) are not settings of the sensor's network, and
// neither are the fields an authentication mode blanks when it does not use them.
TValues NetworkValues(const QJsonObject& wifi) {
    const QJsonObject saved = wifi["saved"].toObject();
    const int v = wifi["versionNumber"].toInt();
    const auto value = [&saved](const char* key) { return Text(saved[key]); };
    TValues values;
    for (const char* key : {"wlan.ssid", "wlan.channel", "wlan.auth", "ip.dhcp", "ip.address",
                            "ip.netmask", "ip.gateway", "ip.localport", "ip.remote"}) {
        values[key] = value(key);
    }
    const std::string auth = value("wlan.auth");
    const bool wep = (v < 9 && auth == "3") || (v >= 9 && auth == "1");
    if (wep) {
        values["wlan.key"] = value("wlan.key");
        values["wlan.num"] = value("wlan.num");
    } else if (auth != "0") {
        values["wlan.phrase"] = value("wlan.phrase");
    }
    if (!value("wlan.user").empty() && value("wlan.user") != "________") {
        values["wlan.user"] = value("wlan.user");
        values["wlan.password"] = value("wlan.password");
    }
    if (v >= 7) {
        values["dns.address"] = value("dns.address");
    }
    if (v < 9) {
        values["time.address"] = value("time.address");
        values["time.port"] = value("time.port");
    } else {
        values["ip.host"] = value("ip.host");
        values["wlan.rate"] = value("wlan.rate");
        // Only the caching bits belong to the setup.
        values["ip.flags caching"] = std::to_string(std::stoi(value("ip.flags")) & 0x30);
    }
    if (v > 5 && (v < 9 || value("wlan.channel") == "0")) {
        values["wlan.mask"] = value("wlan.mask");
    }
    if (v > 10) {
        values["opt.signal"] = value("opt.signal");
    }
    return values;
}

// Everything of the sensor an Update of what was read must leave as it was.
TValues SensorValues(const QJsonObject& state) {
    TValues values;
    for (const auto& [key, value] : BoardValues(state["board"].toObject())) {
        values["board " + key] = value;
    }
    if (state.contains("wifi")) {
        for (const auto& [key, value] : NetworkValues(state["wifi"].toObject())) {
            values["radio " + key] = value;
        }
    }
    if (state.contains("digi")) {
        const QJsonObject saved = state["digi"].toObject()["saved"].toObject();
        for (const QString& key : saved.keys()) {
            values["digi " + key.toStdString()] = Text(saved[key]);
        }
    }
    return values;
}

// "field: before -> after" for every value that changed.
std::string Changes(const TValues& before, const TValues& after) {
    std::string changes;
    for (const auto& [key, value] : before) {
        const auto it = after.find(key);
        const std::string now = it == after.end() ? "(gone)" : it->second;
        if (now != value) {
            changes += key + ": " + value + " -> " + now + "\n";
        }
    }
    for (const auto& [key, value] : after) {
        if (!before.contains(key)) {
            changes += key + ": (none) -> " + value + "\n";
        }
    }
    return changes;
}

QJsonObject SetupJson(const TSensorSetup& setup) {
    return QJsonDocument::fromJson(
               QByteArray::fromStdString(SensorSetupToJson(setup, {.ShowSecrets = true})))
        .object();
}

class SetupFileTest : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        ReadAsTheSensorHolds(settings_);
    }

    // A Retrieve as the tool runs it: the Digi modem back in data mode afterwards.
    TRetrieveOutcome RetrieveAsTheTool() {
        const TRetrieveOutcome outcome = Retrieve();
        if (outcome.Succeeded && radioType_ == rtDigiXSC) {
            radio_->ExitCommandMode();
        }
        return outcome;
    }

    // quorvane-cli retrieve.
    std::string RetrieveFile() {
        const TRetrieveOutcome outcome = RetrieveAsTheTool();
        EXPECT_TRUE(outcome.Succeeded) << outcome.Error;
        return SensorSetupToJson(outcome.Setup);
    }

    // quorvane-cli update: the refusal naming the field, or "" when the Update ran.
    std::string UpdateFromFile(const std::string& json) {
        TSetupFile file;
        const TSetupRuleFailure failure = ReadSetupFile(json, radioType_, file);
        if (failure.Failed()) {
            return FailureText(failure);
        }
        const TRetrieveOutcome read = RetrieveAsTheTool();
        if (!read.Succeeded) {
            return "Retrieve failed: " + read.Error;
        }
        TUpdateRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = settings_;
        request.DataFolder = folder_.Path();
        request.LoginPassword = loginPassword_;
        ApplySetupFile(file, read.Setup, request);
        if (!ops_.StartUpdate(request).empty()) {
            return FailureText(ops_.LastRefusal());
        }
        RunTaskToEnd(updateTask_);
        const TUpdateOutcome& outcome = ops_.LastUpdate();
        return outcome.Succeeded ? "" : "Update failed: " + outcome.Error;
    }

    std::vector<std::string> ChangesSince(const QJsonObject& before) const {
        std::vector<std::string> changed;
        Differences(SavedSetupState(before), SavedSetupState(State()), "", changed);
        std::sort(changed.begin(), changed.end());
        return changed;
    }

    // The setup a Retrieve reads now, with the secrets.
    QJsonObject ReadSetup() {
        const TRetrieveOutcome outcome = RetrieveAsTheTool();
        EXPECT_TRUE(outcome.Succeeded) << outcome.Error;
        return SetupJson(outcome.Setup);
    }

    void LoadPreset(const TScenario& preset) {
        media_.Close();
        if (device_ != 0) {
            driver_.Pull(device_);
        }
        Load(preset);
    }
};

}  // namespace

// The first Update of a file writes every value a Retrieve reads as it was read, and leaves the
// board and the network values of the radio as they were (the state dump compared field by
// field); besides, it leaves the radio's fixed operating values as every Update does. A
// second Update of the same file changes nothing at all.
TEST_F(SetupFileTest, UnchangedFileChangesNothingOnAnyPreset) {
    for (const TScenario& preset : ScenarioPresets()) {
        SCOPED_TRACE(preset.name);
        LoadPreset(preset);
        loginPassword_ = preset.password.empty() ? "" : "service";
        const QJsonObject stateBefore = State();
        if (kPresetsNotRetrievable.contains(preset.name)) {
            EXPECT_EQ(UpdateFromFile("{}").rfind("Retrieve failed: ", 0), 0u);
            EXPECT_EQ(Joined(ChangesSince(stateBefore)), "");
            continue;
        }
        const QJsonObject setupBefore = ReadSetup();
        const std::string file = RetrieveFile();

        ASSERT_EQ(UpdateFromFile(file), "") << "first Update";
        std::vector<std::string> setupChanges;
        Differences(setupBefore, ReadSetup(), "", setupChanges);
        EXPECT_EQ(Joined(setupChanges), "") << "values a Retrieve reads";
        EXPECT_EQ(Changes(SensorValues(stateBefore), SensorValues(State())), "")
            << "board and network values";

        const QJsonObject afterFirst = State();
        ASSERT_EQ(UpdateFromFile(file), "") << "second Update";
        EXPECT_EQ(Joined(ChangesSince(afterFirst)), "") << "second Update";
    }
}

// A file written before the form carried its version ("schema") is read as it was: its
// Update of what was read changes nothing, on a sensor of each radio family. A file of
// another version is refused before anything is written.
TEST_F(SetupFileTest, FilesWithoutTheFormsVersionStillUpdate) {
    for (const char* preset : {"wifi-temperature", "digi-xsc", "no-radio"}) {
        SCOPED_TRACE(preset);
        TScenario scenario;
        ASSERT_EQ(LoadScenario(preset, scenario), "");
        LoadPreset(scenario);
        QJsonObject older =
            QJsonDocument::fromJson(QByteArray::fromStdString(RetrieveFile())).object();
        ASSERT_EQ(older.take("schema"), 1);
        const std::string file = QJsonDocument(older).toJson().toStdString();
        const QJsonObject before = State();
        ASSERT_EQ(UpdateFromFile(file), "");
        EXPECT_EQ(Changes(SensorValues(before), SensorValues(State())), "");

        older.insert("schema", 2);
        const QJsonObject afterUpdate = State();
        EXPECT_EQ(UpdateFromFile(QJsonDocument(older).toJson().toStdString())
                      .rfind("schema: expected 1", 0),
                  0u);
        EXPECT_EQ(Joined(ChangesSince(afterUpdate)), "");
    }
}

// An edited file writes its edits and nothing else; texts reach the sensor as single bytes.
TEST_F(SetupFileTest, EditedFileWritesExactlyItsEdits) {
    Load("wifi-temperature");
    const std::string unchanged = RetrieveFile();
    ASSERT_EQ(UpdateFromFile(unchanged), "");
    const QJsonObject before = State();
    QJsonObject file = QJsonDocument::fromJson(QByteArray::fromStdString(unchanged)).object();
    file["TransmitPeriod"] = 900;
    file["IDUser"] = QString::fromUtf8(
        "25\xC2\xB0"
        "C Room");
    QJsonObject network = file["Network"].toObject();
    network["SSID"] = "Line 2";
    file["Network"] = network;
    QJsonArray alarms = file["AlarmChannelInfo"].toArray();
    QJsonObject channel1 = alarms[0].toObject();
    channel1["HighValue"] = 40.0;
    alarms[0] = channel1;
    file["AlarmChannelInfo"] = alarms;

    ASSERT_EQ(UpdateFromFile(QJsonDocument(file).toJson().toStdString()), "");
    std::string paths;
    for (const std::string& change : ChangesSince(before)) {
        paths += change.substr(0, change.find('=')) + " ";
    }
    EXPECT_EQ(paths, ".board.blocks.A4 .board.blocks.D1 .board.transmitPeriod .wifi.wlan.ssid ");
    EXPECT_EQ(Block("D1").substr(0, 20), "3235B04320526F6F6D00");
    const QJsonObject after =
        QJsonDocument::fromJson(QByteArray::fromStdString(RetrieveFile())).object();
    EXPECT_EQ(after["IDUser"].toString(), QString::fromUtf8("25\xC2\xB0"
                                                            "C Room"));
    EXPECT_EQ(after["Network"].toObject()["SSID"].toString(), "Line 2");
    EXPECT_NEAR(after["AlarmChannelInfo"].toArray()[0].toObject()["HighValue"].toDouble(), 40.0,
                0.0625);
}

// Every refused value names its field, and nothing is written: texts are refused before the
// sensor is read, values that depend on the sensor after the Retrieve and before any write.
TEST_F(SetupFileTest, RefusedValuesNameTheirFieldAndWriteNothing) {
    struct Case {
        std::string json;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {R"({"Network": {"SSID": ")" + std::string(300, 's') + R"("}})",
         "Network.SSID: Too long: at most 32 characters!"},
        {"{\"IDLocation\": \"Room \xE2\x82\xAC\"}",
         "IDLocation: the character U+20AC has no single-byte form"},
        {R"({"IDUser": "Technician 7"})", "IDUser: Too long: at most 10 characters!"},
        {R"({"TransmitPeriod": 601})", "TransmitPeriod: Must select a Transmit Period!"},
        {R"({"AlarmChannelInfo": [{"HighEnable": true, "HighValue": 5000.0}]})",
         "AlarmChannelInfo[0].HighValue: Value Out of Range!"},
        {R"({"AlarmChannelInfo": [{"LowSpan": 50}]})",
         "AlarmChannelInfo[0].LowSpan: Must select a time!"},
        {R"({"Network": {"AuthenType": 1, "Key": "0123"}})", "Network.Key: Must be 26 characters!"},
    };
    Load("wifi-temperature");
    const QJsonObject before = State();
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateFromFile(c.json), c.failure);
        EXPECT_EQ(Joined(ChangesSince(before)), "") << c.failure;
    }
}

// For every number a setup file writes: a value inside its range, written and read back, is
// the same value to the resolution of its encoding; a value outside is refused with its field
// named and nothing is written, before the sensor is read where the range needs nothing of it.
TEST_F(SetupFileTest, NumbersInsideTheirRangeReadBackAndNoneOutsideIsWritten) {
    struct Case {
        std::string preset;
        std::string path;
        // The file giving the value, and the value a Retrieve reads back.
        std::function<QJsonObject(double)> file;
        std::function<double(const QJsonObject&)> read;
        std::vector<double> inside;
        double resolution;
        std::vector<double> outside;
        bool refusedBeforeReading;
    };
    const auto top = [](const char* name) {
        return [name](double v) { return QJsonObject{{name, v}}; };
    };
    const auto readTop = [](const char* name) {
        return [name](const QJsonObject& s) { return s[name].toDouble(); };
    };
    const auto network = [](const char* name, QJsonObject extra = {}) {
        return [name, extra](double v) {
            QJsonObject n = extra;
            n[name] = v;
            return QJsonObject{{"Network", n}};
        };
    };
    const auto readNetwork = [](const char* name) {
        return [name](const QJsonObject& s) { return s["Network"].toObject()[name].toDouble(); };
    };
    const auto advanced = [](const char* name) {
        return [name](double v) { return QJsonObject{{"AdvancedSetup", QJsonObject{{name, v}}}}; };
    };
    const auto readAdvanced = [](const char* name) {
        return
            [name](const QJsonObject& s) { return s["AdvancedSetup"].toObject()[name].toDouble(); };
    };
    const auto channel1 = [](const char* name) {
        return [name](double v) {
            return QJsonObject{
                {"AdvancedSetup", QJsonObject{{"ExChannel", QJsonArray{QJsonObject{{name, v}}}}}}};
        };
    };
    const auto readChannel1 = [](const char* name) {
        return [name](const QJsonObject& s) {
            return s["AdvancedSetup"]
                .toObject()["ExChannel"]
                .toArray()[0]
                .toObject()[name]
                .toDouble();
        };
    };
    const QJsonObject wep{{"AuthenType", 1}, {"Key", "0123456789ABCDEF0123456789"}};
    const QJsonObject managed{{"ManagedAPs", true}};
    const double none = 0;
    const std::vector<Case> cases = {
        // 65535 raw steps over the span of channel 1: a byte holds up to 0.389 %.
        {"wifi-temperature",
         "Hysteresis",
         top("Hysteresis"),
         readTop("Hysteresis"),
         {0, 0.2, 0.38},
         100 * 0.062500954 / 4096,
         {-3, 0.4, 500, 1e308},
         false},
        {"wifi-temperature",
         "Network.ConnectWindow",
         network("ConnectWindow"),
         readNetwork("ConnectWindow"),
         {0.5, 5.0, 9.1},
         1 / 28.0,
         {-5, 9.2, 100, 1e300},
         true},
        {"wifi-temperature",
         "Network.Channel",
         network("Channel"),
         readNetwork("Channel"),
         {1, 6, 13},
         none,
         {-1, 14},
         true},
        {"wifi-temperature",
         "Network.DataRate",
         network("DataRate"),
         readNetwork("DataRate"),
         {0, 2, 15},
         none,
         {-1, 16},
         true},
        {"wifi-temperature",
         "Network.ManagedAPsSignal",
         network("ManagedAPsSignal", managed),
         readNetwork("ManagedAPsSignal"),
         {-1, -70, -255},
         none,
         {1, -256, -2147483648.0},
         true},
        {"wifi-temperature",
         "Network.SelectedKey",
         network("SelectedKey", wep),
         readNetwork("SelectedKey"),
         {1, 4},
         none,
         {0},
         false},
        {"wifi-temperature",
         "Network.SelectedKey",
         network("SelectedKey", wep),
         readNetwork("SelectedKey"),
         {},
         none,
         {-1, 5},
         true},
        {"wifi-temperature",
         "Network.AuthenType",
         network("AuthenType"),
         readNetwork("AuthenType"),
         {},
         none,
         {5, 9},
         true},
        {"wifi-temperature",
         "SubType",
         top("SubType"),
         readTop("SubType"),
         {},
         none,
         {3, 99},
         true},
        {"wifi-temperature",
         "RSSIXmitClass",
         top("RSSIXmitClass"),
         readTop("RSSIXmitClass"),
         {},
         none,
         {4, 255},
         true},
        {"wifi-temperature",
         "ExtraParmsFlag",
         top("ExtraParmsFlag"),
         readTop("ExtraParmsFlag"),
         {},
         none,
         {2, 255},
         true},
        {"wifi-extended-single-fb",
         "AdvancedSetup.ProbePollTime",
         advanced("ProbePollTime"),
         readAdvanced("ProbePollTime"),
         {15, 600, 3825},
         none,
         {-15, 7, 3840, 32767},
         true},
        {"wifi-extended-single-fb",
         "AdvancedSetup.ExChannel[0].Decimals",
         channel1("Decimals"),
         readChannel1("Decimals"),
         {0, 4, 9},
         none,
         {-1, 10, 1000},
         true},
        {"wifi-extended-single-fb",
         "AdvancedSetup.ExChannel[0].EngrScale",
         channel1("EngrScale"),
         readChannel1("EngrScale"),
         {},
         none,
         {1e300, -1e300, 1e-300},
         true},
        {"digi-xsc",
         "DigiHoldOffs",
         top("DigiHoldOffs"),
         readTop("DigiHoldOffs"),
         {0, 255},
         none,
         {-1, 256},
         true},
        {"digi-xsc",
         "DigiPacketization",
         top("DigiPacketization"),
         readTop("DigiPacketization"),
         {0, 255},
         none,
         {-1, 256},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TScenario preset;
        ASSERT_EQ(LoadScenario(c.preset, preset), "");
        LoadPreset(preset);
        for (const double value : c.inside) {
            const std::string json = QJsonDocument(c.file(value)).toJson().toStdString();
            ASSERT_EQ(UpdateFromFile(json), "") << value;
            EXPECT_NEAR(c.read(ReadSetup()), value, c.resolution) << value;
        }
        const QJsonObject before = State();
        for (const double value : c.outside) {
            const std::string json = QJsonDocument(c.file(value)).toJson().toStdString();
            EXPECT_EQ(UpdateFromFile(json).rfind(c.path + ": ", 0), 0u) << value;
            TSetupFile file;
            EXPECT_EQ(ReadSetupFile(json, radioType_, file).Failed(), c.refusedBeforeReading)
                << value;
        }
        EXPECT_EQ(Joined(ChangesSince(before)), "");
    }
}

// The texts that took commands onto the radio's line: each is refused, naming its field,
// before the sensor is read, and the sensor keeps what it held.
TEST_F(SetupFileTest, TextsThatWouldRunRadioCommandsAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"Network": {"Destination": "gw.example\rsave"}})", "Network.Destination"},
        {R"({"Network": {"SSID": "PlantNet-2G\rreboot"}})", "Network.SSID"},
        {R"({"Network": {"SSID": "Plant\u0000Net"}})", "Network.SSID"},
        {R"({"Network": {"Phrase": "correct\u0007horse"}})", "Network.Phrase"},
        {R"({"Network": {"DestinationPort": "6767\nsave"}})", "Network.DestinationPort"},
        {R"({"Network": {"UserName": "tech\u001b[2J"}})", "Network.UserName"},
        {R"({"IDUser": "Tech\u0000 7"})", "IDUser"},
        {R"({"IDLocation": "Hall\r\n"})", "IDLocation"},
    };
    Load("wifi-temperature");
    const QJsonObject before = State();
    for (const auto& [json, path] : cases) {
        TSetupFile file;
        const TSetupRuleFailure failure = ReadSetupFile(json, radioType_, file);
        EXPECT_EQ(failure.Path, path) << json;
        EXPECT_EQ(failure.Message.rfind("Must not hold the control character 0x", 0), 0u);
        EXPECT_EQ(UpdateFromFile(json), FailureText(failure));
    }
    EXPECT_EQ(Joined(ChangesSince(before)), "");
}
