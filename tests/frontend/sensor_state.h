#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <map>
#include <string>

// The virtual sensor's state as the values an Update writes from a setup, for comparing the
// sensor before and after an operation field by field.

using TValues = std::map<std::string, QJsonValue>;

// The Digi registers an Update from the window writes from the settings, with the values the
// default settings give.
inline const QMap<QString, QString> kDigiFromSettings = {
    {"DT", "0505"}, {"HP", "5"}, {"RN", "5"}, {"RO", "10"}};

// What an Update writes from the setup: the board's blocks (but "F0", the radio's MAC address
// that every Update stamps in) and its transmit period, the network values of the radio's
// saved configuration and the Digi modem's saved registers. The connect byte, the radio's
// operating options, the broadcast flags of the reporting block ("A2", bits 2 to 4 of its
// first byte) and the Digi modem's addressing (destination, hop table, hold-offs,
// packetization: kDigiFromSettings) come from the program's settings and the sensor's
// firmware, not from the setup.
inline TValues SetupValues(const QJsonObject& state) {
    TValues values;
    const QJsonObject board = state["board"].toObject();
    const QJsonObject blocks = board["blocks"].toObject();
    for (const QString& code : blocks.keys()) {
        QString block = blocks[code].toString();
        if (code == "A2" && block.size() >= 2) {
            const int flags = block.left(2).toInt(nullptr, 16) & ~0x1C;
            block.replace(0, 2, QString("%1").arg(flags, 2, 16, QChar('0')).toUpper());
        }
        if (code != "F0") {
            values["block " + code.toStdString()] = block;
        }
    }
    values["transmitPeriod"] = board["transmitPeriod"];
    const QJsonObject saved = state["wifi"].toObject()["saved"].toObject();
    for (const char* key : {"wlan.ssid", "wlan.channel", "wlan.auth", "wlan.phrase", "ip.dhcp",
                            "ip.address", "ip.netmask", "ip.gateway", "ip.host", "ip.remote"}) {
        values[key] = saved[key];
    }
    const QJsonObject digi = state["digi"].toObject()["saved"].toObject();
    for (const QString& reg : digi.keys()) {
        if (!kDigiFromSettings.contains(reg)) {
            values["digi " + reg.toStdString()] = digi[reg];
        }
    }
    return values;
}

inline std::string Changes(const TValues& before, const TValues& after) {
    std::string changes;
    for (const auto& [key, value] : before) {
        const auto found = after.find(key);
        if (found == after.end() || found->second != value) {
            changes += key + "=" +
                       QJsonDocument(
                           QJsonArray{value, found == after.end() ? QJsonValue() : found->second})
                           .toJson(QJsonDocument::Compact)
                           .toStdString() +
                       " ";
        }
    }
    return changes;
}
