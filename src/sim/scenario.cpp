/*
 * Builds a simulator scenario from a named preset, optionally overlaid by a JSON object given as
 * text or read from a .json file. ScenarioFromJson starts from the preset named by "base" (by
 * default "wifi-temperature"). ApplyJson then overlays each field the object carries and checks
 * the merged result. The caller's scenario is replaced only when every step succeeds. The name
 * tables map the JSON spellings of the enums both ways: Lookup reads them, and FaultKindName gives
 * the text of the fault plan's history.
 */
#include "sim/scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/hex_text.h"

namespace {

// Keeps each enum value as an int, so one table type and one Lookup serve all four enums.
struct TNamed {
    const char* name;
    int value;
};

const TNamed kFaultNames[] = {
    {"bad-crc", static_cast<int>(TSimFaultKind::BadCrc)},
    {"drop-reply", static_cast<int>(TSimFaultKind::DropReply)},
    {"truncate-reply", static_cast<int>(TSimFaultKind::TruncateReply)},
    {"stray-bytes", static_cast<int>(TSimFaultKind::StrayBytes)},
    {"garble-echo", static_cast<int>(TSimFaultKind::GarbleEcho)},
    {"slow-reply", static_cast<int>(TSimFaultKind::SlowReply)},
    {"no-command-mode", static_cast<int>(TSimFaultKind::NoCommandMode)},
    {"no-association", static_cast<int>(TSimFaultKind::NoAssociation)},
    {"dhcp-fails", static_cast<int>(TSimFaultKind::DhcpFails)},
    {"pull-cable", static_cast<int>(TSimFaultKind::PullCable)},
    {"stray-byte-inside", static_cast<int>(TSimFaultKind::StrayByteInside)},
    {"forget-write", static_cast<int>(TSimFaultKind::ForgetWrite)},
};
const TNamed kTargetNames[] = {
    {"any", static_cast<int>(TSimFaultTarget::Any)},
    {"board", static_cast<int>(TSimFaultTarget::Board)},
    {"radio", static_cast<int>(TSimFaultTarget::Radio)},
    {"element", static_cast<int>(TSimFaultTarget::Element)},
};
const TNamed kDeviceNames[] = {
    {"usb-programmer", static_cast<int>(TDeviceType::UsbProgrammer)},
    {"counter", static_cast<int>(TDeviceType::Counter)},
    {"beacon", static_cast<int>(TDeviceType::Beacon)},
};
const TNamed kRadioNames[] = {
    {"none", static_cast<int>(TSimRadioKind::None)},
    {"wifi", static_cast<int>(TSimRadioKind::Wifi)},
    {"digi-xsc", static_cast<int>(TSimRadioKind::DigiXsc)},
    {"digi-zigbee", static_cast<int>(TSimRadioKind::DigiZigbee)},
};

// Matches exactly and by case; when no entry has the name it returns false and leaves value
// untouched.
template <size_t N>
bool Lookup(const TNamed (&table)[N], const QString& name, int& value) {
    for (const auto& entry : table) {
        if (name == QLatin1String(entry.name)) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

// A value that is not a string gives an empty string.
std::string Str(const QJsonValue& v) {
    return v.toString().toStdString();
}

// A number becomes text through QString::number, whose default format keeps six significant
// digits: 19200 gives "19200", but 1234567 gives "1.23457e+06". Booleans and nulls become "0".
std::map<std::string, std::string> StringMap(const QJsonValue& v) {
    std::map<std::string, std::string> result;
    const QJsonObject object = v.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        result[it.key().toStdString()] = it.value().isString()
                                             ? Str(it.value())
                                             : QString::number(it.value().toDouble()).toStdString();
    }
    return result;
}

// Fields present in the object replace those of the scenario.
std::string ApplyJson(const QJsonObject& o, TScenario& s) {
    // A missing key keeps the preset's value; a present value that is not a string sets the field
    // empty.
    auto text = [&](const char* key, std::string& field) {
        if (o.contains(key)) {
            field = Str(o[key]);
        }
    };
    // A present value that is not an integer keeps the current value, because toInt falls back to
    // its argument.
    auto number = [&](const char* key, int& field) {
        if (o.contains(key)) {
            field = o[key].toInt(field);
        }
    };
    text("name", s.name);
    text("description", s.description);
    if (o.contains("deviceType")) {
        int value = 0;
        if (!Lookup(kDeviceNames, o["deviceType"].toString(), value)) {
            return "unknown deviceType \"" + Str(o["deviceType"]) + "\"";
        }
        s.deviceType = static_cast<TDeviceType>(value);
    }
    if (o.contains("radio")) {
        int value = 0;
        if (!Lookup(kRadioNames, o["radio"].toString(), value)) {
            return "unknown radio \"" + Str(o["radio"]) + "\"";
        }
        s.radio = static_cast<TSimRadioKind>(value);
    }
    text("identity", s.identity);
    text("boardId", s.boardId);
    // Blocks, memory, radio settings and Digi settings merge key by key into the preset's maps,
    // while networks and faults replace the preset's list whole.
    for (const auto& [key, value] : StringMap(o["blocks"])) {
        s.blocks[key] = value;
    }
    number("reportsSent", s.reportsSent);
    number("batteryCapacity", s.batteryCapacity);
    number("transmitPeriod", s.transmitPeriod);
    number("connectByte", s.connectByte);
    if (o.contains("password")) {
        // Takes at most 16 characters, pads them with zero bytes to 16 and writes them as hex,
        // which gives the 32 digits that the board's FA and FB compare. An empty password is not
        // padded.
        std::string password = Str(o["password"]).substr(0, 16);
        if (!password.empty()) {
            password.resize(16, '\0');
        }
        s.password = BytesToHex(password);
    }
    for (const auto& [key, value] : StringMap(o["memory"])) {
        bool isNumber = false;
        // Keys are decimal block numbers, and each value needs exactly 64 hex digits, the width
        // the board's EE command stores.
        const int block = QString::fromStdString(key).toInt(&isNumber);
        if (!isNumber || block < 0 || block > 255 || value.size() != 64 ||
            !IsHexText(value, false)) {
            return "memory block \"" + key + "\" needs a number 0-255 and 64 hexadecimal digits";
        }
        s.memory[block] = value;
    }
    if (o.contains("hasElement")) {
        s.hasElement = o["hasElement"].toBool();
    }
    number("co2Ppm", s.co2Ppm);
    number("co2RangePpm", s.co2RangePpm);
    number("co2ReadingPeriodMs", s.co2ReadingPeriodMs);
    // The check runs on the merged value, so it also refuses a preset value that is not positive.
    if (s.co2ReadingPeriodMs <= 0) {
        return "co2ReadingPeriodMs must be positive";
    }
    text("firmware", s.firmware);
    text("module", s.module);
    text("mac", s.mac);
    number("radioBaud", s.radioBaud);
    if (o.contains("ccxImages")) {
        s.ccxImages = o["ccxImages"].toBool();
    }
    if (o.contains("externalAntennaFile")) {
        s.externalAntennaFile = o["externalAntennaFile"].toBool();
    }
    for (const auto& [key, value] : StringMap(o["radioSettings"])) {
        s.radioSettings[key] = value;
    }
    if (o.contains("networks")) {
        s.networks.clear();
        for (const QJsonValue& v : o["networks"].toArray()) {
            const QJsonObject n = v.toObject();
            TSimAccessPoint ap;
            ap.ssid = Str(n["ssid"]);
            // Missing fields get defaults: channel 6, RSSI -50, WPA2 security and an empty secret.
            ap.mac = n.contains("mac") ? Str(n["mac"]) : "00:1a:2b:00:00:01";
            ap.channel = n["channel"].toInt(6);
            ap.rssi = n["rssi"].toInt(-50);
            ap.security = n.contains("security") ? Str(n["security"]) : "WPA2";
            ap.secret = Str(n["secret"]);
            s.networks.push_back(ap);
        }
    }
    text("hostAddress", s.hostAddress);
    text("leaseIp", s.leaseIp);
    text("leaseMask", s.leaseMask);
    text("leaseGateway", s.leaseGateway);
    text("leaseDns", s.leaseDns);
    number("associateMs", s.associateMs);
    number("dhcpMs", s.dhcpMs);
    for (const auto& [key, value] : StringMap(o["digiSettings"])) {
        s.digiSettings[key] = value;
    }
    if (o.contains("seed")) {
        // The seed is read as a double and cast, so seeds above the int range still arrive; toInt
        // would drop them.
        s.seed = static_cast<uint32_t>(o["seed"].toDouble());
    }
    if (o.contains("faults")) {
        s.faults.clear();
        for (const QJsonValue& v : o["faults"].toArray()) {
            const QJsonObject f = v.toObject();
            TSimFault fault;
            int value = 0;
            if (!Lookup(kFaultNames, f["kind"].toString(), value)) {
                return "unknown fault kind \"" + Str(f["kind"]) + "\"";
            }
            fault.kind = static_cast<TSimFaultKind>(value);
            // Without a target, the fault keeps the default target of TSimFault.
            if (f.contains("target")) {
                if (!Lookup(kTargetNames, f["target"].toString(), value)) {
                    return "unknown fault target \"" + Str(f["target"]) + "\"";
                }
                fault.target = static_cast<TSimFaultTarget>(value);
            }
            // By default a fault always fires (probability 1), from the first event (after 0),
            // without limit (count -1), with 3000 ms for slow replies.
            fault.probability = f["probability"].toDouble(1.0);
            fault.after = f["after"].toInt(0);
            fault.count = f["count"].toInt(-1);
            fault.delayMs = f["delayMs"].toInt(3000);
            s.faults.push_back(fault);
        }
    }
    // These checks run on the merged scenario, so they catch a bad preset value as well as a bad
    // override; the first error found is returned.
    for (const auto& [field, value] :
         {std::pair{"identity", s.identity}, std::pair{"boardId", s.boardId}}) {
        if (!IsHexText(value, false)) {
            return std::string(field) + " must be hexadecimal text";
        }
    }
    // Every block code must be exactly two characters, since the board reads two-character codes.
    for (const auto& [code, value] : s.blocks) {
        if (code.size() != 2 || !IsHexText(value, false)) {
            return "block \"" + code + "\" needs a two-character code and hexadecimal text";
        }
    }
    return {};
}

// Copies the whole preset, so overlays start from a complete scenario.
bool FindPreset(const std::string& name, TScenario& scenario) {
    for (const auto& preset : ScenarioPresets()) {
        if (preset.name == name) {
            scenario = preset;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ScenarioFromJson(const std::string& json, TScenario& scenario) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    // Arrays and other documents that are not objects are refused too.
    if (doc.isNull() || !doc.isObject()) {
        return "not a JSON object: " + parseError.errorString().toStdString();
    }
    const QJsonObject object = doc.object();
    const std::string base =
        object.contains("base") ? Str(object["base"]) : std::string("wifi-temperature");
    // Works on a copy, so a failing overlay leaves the caller's scenario as it was.
    TScenario result;
    if (!FindPreset(base, result)) {
        return "unknown base scenario \"" + base + "\"";
    }
    if (std::string error = ApplyJson(object, result); !error.empty()) {
        return error;
    }
    scenario = result;
    return {};
}

std::string LoadScenario(const std::string& nameOrPath, TScenario& scenario) {
    if (FindPreset(nameOrPath, scenario)) {
        return {};
    }
    // Only names ending in ".json" with at least one character before it are tried as files;
    // ".json" alone counts as an unknown name.
    const bool isFile = nameOrPath.size() > 5 && nameOrPath.ends_with(".json");
    if (!isFile) {
        return "Unknown scenario \"" + nameOrPath + "\" (sensor-sim --list shows the presets)";
    }
    QFile file(QString::fromStdString(nameOrPath));
    if (!file.open(QIODevice::ReadOnly)) {
        return "Cannot read scenario file \"" + nameOrPath +
               "\": " + file.errorString().toStdString();
    }
    const std::string error = ScenarioFromJson(file.readAll().toStdString(), scenario);
    if (!error.empty()) {
        return "Scenario file \"" + nameOrPath + "\": " + error;
    }
    // A file that gives no name, or keeps the default base's name, is shown by its path.
    if (scenario.name.empty() || scenario.name == "wifi-temperature") {
        scenario.name = nameOrPath;
    }
    return {};
}

// Looks kFaultNames up in reverse; a value missing from the table gives "unknown".
std::string FaultKindName(TSimFaultKind kind) {
    for (const auto& entry : kFaultNames) {
        if (entry.value == static_cast<int>(kind)) {
            return entry.name;
        }
    }
    return "unknown";
}
