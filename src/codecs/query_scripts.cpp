/*
 * Builds the command scripts of the status, Info and find-networks queries as ordered lists of
 * directives, sensor commands and radio commands. The status script picks one of three radio
 * command sets by firmware version, each with an optional restart first. The Info and
 * find-networks scripts start from the sensor link, and the latter appends the scan script from
 * BuildScanScript.
 */
#include "codecs/query_scripts.h"

#include "codecs/network_scan.h"
#include "codecs/script_builder.h"
#include "model/radio_type.h"

namespace {
constexpr int kLinkTimeoutMs = 2000;
constexpr int kStatusCommandTimeoutMs = 1500;
constexpr int kTestPacketTimeoutMs = 1000;
constexpr int kVersionTimeoutMs = 1200;
constexpr int kTestPacketSize = 75;
constexpr int kCollectUntilTimeout = 0;

// The battery numbers come from the board before the radio is asked.
void AddSensorHandshake(TScriptBuilder& add) {
    // Each step waits at most 2000 ms, and the %%A0 reply is kept.
    add.Directive("!2SENSOR", kLinkTimeoutMs);
    add.Sensor("%%A0", true, kLinkTimeoutMs);
    add.Directive("!2MODEM", kLinkTimeoutMs);
}

void AddRestart(TScriptBuilder& add, int delayMs) {
    add.Directive("!REBOOT");
    // The delay after the reboot differs by version: 4000 ms for versions 2-8, 250 for 9-16 and
    // 500 otherwise.
    add.Directive("!DELAY " + std::to_string(delayMs));
    add.Directive("2MODEMCMD");
}

void AddKept(TScriptBuilder& add, std::initializer_list<const char*> commands) {
    for (const char* cmd : commands) {
        add.Radio(cmd, true, kStatusCommandTimeoutMs);
    }
}

void AddWifiStatus(TScriptBuilder& add, const TStatusScriptOptions& o) {
    const int v = o.FirmwareVersion;
    // Versions up to 2 skip the handshake unless ForceSensorCfg is set.
    if (o.ForceSensorCfg || v > 2) {
        AddSensorHandshake(add);
    }
    add.Directive("!2MODEM", kLinkTimeoutMs);
    if (v >= 2 && v <= 8) {
        if (o.Restart) {
            AddRestart(add, 4000);
        }
        AddKept(add, {"get ip", "get time", "show net", "show rssi"});
    } else if (v >= 9 && v <= 16) {
        if (o.Restart) {
            AddRestart(add, 250);
        }
        // A test packet to the destination lets the radio resolve it and show the result.
        add.Directive("MODEMWAITCNT 1");
        add.Directive("!DELAY 250");
        add.Directive("2MODEMDATA", kLinkTimeoutMs);
        // The hex and text log directives bracket only the raw packet.
        add.Directive("DEBUGLOGHEX");
        // Its answer is collected for the time-out: a destination that does not answer must
        // not cost the user the radio's status (nor show the packet's bytes as an error).
        add.RawData(StatusTestPacket(), true, kTestPacketTimeoutMs, kCollectUntilTimeout);
        add.Directive("DEBUGLOGTXT");
        add.Directive("!DELAY 500");
        add.Directive("2MODEMCMD");
        AddKept(add, {"get ip", "show net n", "show net", "show rssi", "get dns"});
    } else {
        if (o.Restart) {
            AddRestart(add, 500);
        }
        AddKept(add, {"show ip", "get time", "show net", "show rssi"});
    }
}

}  // namespace

std::string StatusTestPacket() {
    // The packet is 75 zero-filled bytes with fixed bytes at offsets 0-3, 62 and 74, and a
    // 28-character text filling offsets 34-61, directly before offset 62.
    std::string packet(kTestPacketSize, '\0');
    packet[0] = '\xC3';
    packet[1] = '\x3C';
    packet[2] = '\x00';
    packet[3] = '\x05';
    packet.replace(34, 28, "0000000000000000000000FFFFFE");
    packet[62] = '\x0D';
    packet[74] = '\x90';
    return packet;
}

TCmdScript BuildStatusScript(const TStatusScriptOptions& options) {
    TCmdScript script;
    TScriptBuilder add(script);
    // A restart always takes the Wi-Fi path, whatever the radio type. Other radios without a
    // restart get only the handshake.
    if (options.Restart || options.RadioType == rtWifi) {
        AddWifiStatus(add, options);
    } else {
        AddSensorHandshake(add);
    }
    return script;
}

TCmdScript BuildInfoScript(const TSensorKindInfo& identity, int radioType,
                           bool sensorVersionChecked) {
    TCmdScript script;
    TScriptBuilder add(script);
    // The !2SENSOR switch is left out once the sensor version has been checked.
    if (!sensorVersionChecked) {
        add.Directive("!2SENSOR", kLinkTimeoutMs);
    }
    add.Sensor("%%A0", true, kLinkTimeoutMs);
    // %%F8 is asked only of calibrated sensors. "ver" comes last for Wi-Fi, where DecodeSensorInfo
    // reads it from the last reply.
    if (identity.IsCalibration) {
        add.Sensor("%%F8", true, kLinkTimeoutMs);
    }
    add.Directive("!2MODEM", kLinkTimeoutMs);
    if (radioType == rtWifi) {
        add.Radio("ver", true, kVersionTimeoutMs);
    }
    return script;
}

TCmdScript BuildFindNetworksScript(int firmwareVersion, bool forceSensorCfg) {
    TCmdScript script;
    TScriptBuilder add(script);
    // The handshake goes in through the builder first, and the scan items are moved in after it,
    // keeping that order.
    if (firmwareVersion >= 3 || forceSensorCfg) {
        AddSensorHandshake(add);
    }
    for (auto& item : BuildScanScript(firmwareVersion)) {
        script.push_back(std::move(item));
    }
    return script;
}
