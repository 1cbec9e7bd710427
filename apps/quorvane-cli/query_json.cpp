/*
 * Renders the status, info and scan outcomes as indented JSON through Qt's JSON classes, under the
 * parameter report's member names. Sensor texts go in as Latin-1 through Q. A Status record always
 * starts with the shared sensor members and then takes the Wi-Fi members or only the battery ones,
 * depending on the outcome's Wifi flag.
 */
#include "query_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "model/device_type.h"
#include "model/sensor_kind.h"

namespace {

// The sensor's and the radio's texts are single bytes (Latin-1), as in the setup's JSON.
QString Q(const std::string& text) {
    // Each byte becomes one code point, so any byte string converts, with none of the failures
    // that reading it as UTF-8 could hit.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Indented(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

// The members every Status record starts with.
QJsonObject SensorMembers(const TSensorFacts& facts, TDeviceType deviceType) {
    // The two unit codes go out as plain numbers, with no unit names.
    return QJsonObject{{"SerialNumber", Q(facts.SerialNumber)},
                       {"SensorVersion", Q(facts.SensorVersion)},
                       {"RadioVersion", Q(facts.RadioVersion)},
                       {"DeviceType", DeviceTypeName(deviceType)},
                       {"SensorKind", Q(SensorKindName(facts.Identity))},
                       {"EngEnum1", facts.Identity.EngEnum1},
                       {"EngEnum2", facts.Identity.EngEnum2}};
}

}  // namespace

std::string StatusJson(const TStatusOutcome& outcome) {
    // A non-Wi-Fi status carries only the battery estimates beyond the sensor members.
    if (!outcome.Wifi) {
        const TDigiStatusInfo& s = outcome.DigiStatus;
        QJsonObject record = SensorMembers(outcome.Facts, s.DeviceType);
        record["EstBattLife"] = Q(s.EstBattLife);
        record["EstBattExpired"] = Q(s.EstBattExpired);
        return Indented(record);
    }
    const TWifiStatusInfo& s = outcome.WifiStatus;
    QJsonObject record = SensorMembers(outcome.Facts, s.DeviceType);
    record["MAC"] = Q(outcome.Facts.MacAddress);
    // QJsonObject keeps its keys sorted, so this table's order does not set the order of the
    // printed members.
    const std::pair<const char*, const std::string*> texts[] = {
        {"DHCP", &s.DHCP},
        {"IP", &s.IP},
        {"Mask", &s.Mask},
        {"GW", &s.GW},
        {"DNS", &s.DNS},
        {"ResolvedIP", &s.ResolvedIP},
        {"Connection", &s.Connection},
        {"RSSI", &s.RSSI},
        {"Channel", &s.Channel},
        {"DHCPLease", &s.DHCPLease},
        {"ConnectTime", &s.ConnectTime},
        {"EstBattLife", &s.EstBattLife},
        {"EstBattExpired", &s.EstBattExpired},
    };
    for (const auto& [name, text] : texts) {
        // Every member is a text, numbers included, as the sensor reported it.
        record[name] = Q(*text);
    }
    return Indented(record);
}

std::string InfoJson(const TInfoOutcome& outcome) {
    const TSensorInfoView& v = outcome.View;
    const QJsonObject record{{"SerialNumber", Q(v.SerialNumber)},
                             {"RadioVersion", Q(v.RadioVersion)},
                             {"DeviceType", DeviceTypeName(v.Info.DeviceType)},
                             {"MAC", Q(v.MAC)},
                             {"CCXVersion", Q(v.Info.CCXVersion)},
                             {"ProbeSerialNumber", Q(v.Info.ProbeSerialNumber)},
                             {"CalibAt", Q(v.Info.CalibAt)},
                             // The calibrating person's name is Unicode text (UTF-8).
                             {"CalibBy", QString::fromStdString(v.Info.CalibBy)},
                             {"NextCalibBy", Q(v.Info.NextCalibBy)}};
    return Indented(record);
}

std::string ScanJson(const TNetworkList& networks) {
    QJsonArray rows;
    for (const TNetworkView& n : networks) {
        // Channel, RSSI and SecurityCode are the only numbers in a row; the rest are texts.
        rows.append(QJsonObject{{"SSID", Q(n.SSID)},
                                {"MAC", Q(n.MAC)},
                                {"Channel", n.Channel},
                                {"Security", Q(n.Security)},
                                {"RSSI", n.RSSI},
                                {"Info", Q(n.Info)},
                                {"SecurityCode", n.SecurityCode}});
    }
    // The top level is a bare array, with no enclosing object.
    return QJsonDocument(rows).toJson(QJsonDocument::Indented).toStdString();
}
