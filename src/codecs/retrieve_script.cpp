/*
 * Builds the ordered command script a Retrieve sends: first the sensor's "%%" reads, chosen by the
 * sensor identity and the device type, then the radio's reads, chosen by radio type and firmware
 * version. BuildRetrieveScript appends every item through a TScriptBuilder bound to a local
 * script, so the items run in call order. A beacon stops after its one "%%E0" read. Both return
 * paths hand back a built script, so the optional is never empty.
 */
#include "codecs/retrieve_script.h"

#include <vector>

#include "codecs/script_builder.h"
#include "model/radio_type.h"

namespace {
constexpr int kSensorTimeoutMs = 2000;
constexpr int kRadioTimeoutMs = 1500;

// The Wi-Fi radio's "get" commands by firmware version number.
std::vector<const char*> WifiReadCommands(int version) {
    // Versions outside 2 to 16, such as 0, 1 or 17, fall through every test to the last list.
    if (version >= 2 && version <= 8) {
        return {"get comm", "get ip", "get time", "get wlan"};
    }
    if (version >= 9 && version <= 13) {
        return {"get ip", "get dns", "get opt", "get wlan", "get sys", "get broadcast", "leave"};
    }
    if (version >= 14 && version <= 16) {
        return {"get ip",  "get dns",  "get opt",       "get wlan",
                "get sys", "get comm", "get broadcast", "leave"};
    }
    return {"get comm", "get ip", "get time", "get wlan", "get keys"};
}
}  // namespace

std::optional<TCmdScript> BuildRetrieveScript(const TSensorKindInfo& identity,
                                              TDeviceType deviceType, bool sensorFirst,
                                              int radioType, int firmwareVersion) {
    TCmdScript script;
    TScriptBuilder add(script);
    // This read comes before the beacon test, so a beacon on a Wi-Fi radio with a CCX-capable
    // identity still gets "%%A8".
    if (radioType == rtWifi && identity.IsCCXSupported) {
        add.Sensor("%%A8", true, kSensorTimeoutMs);
    }
    if (deviceType == TDeviceType::Beacon) {
        add.Sensor("%%E0", true, kSensorTimeoutMs);
        // A beacon gets no "!2SENSOR" directive and no radio reads.
        return script;
    }
    if (sensorFirst) {
        add.Directive("!2SENSOR");
    }
    add.Sensor("%%A0", true, kSensorTimeoutMs);
    // The Update writes the reporting block whenever the kind has one, so it is read back
    // for those kinds too, or their tries, hysteresis and alarm-on-exit would be lost.
    if (identity.Logging || KindHasReportBlock(identity)) {
        add.Sensor("%%A2", true, kSensorTimeoutMs);
    }
    if (identity.Logging) {
        add.Sensor("%%D1", true, kSensorTimeoutMs);
    }
    if (identity.IsAdvancedOptions != 0) {
        for (const char* descriptor : {"%%EF0003", "%%EF0004", "%%EF0005"}) {
            add.Sensor(descriptor, true, kSensorTimeoutMs);
        }
    }
    // Old radios may miss the alarm reads; the decoders then find no value.
    const bool alarmReadsTolerant = firmwareVersion < 6;
    // One channel reads "%%A4" only; "%%A6" is read only when the count is exactly 2.
    const int channels = KindChannelCount(identity.Kind);
    if (channels >= 1) {
        add.Sensor("%%A4", true, kSensorTimeoutMs, alarmReadsTolerant);
    }
    if (channels == 2) {
        add.Sensor("%%A6", true, kSensorTimeoutMs, alarmReadsTolerant);
    }
    if (deviceType == TDeviceType::Counter) {
        add.Sensor("%%E0", true, kSensorTimeoutMs);
    }
    if (radioType == rtWifi) {
        add.Directive("!2MODEM");
        for (const char* cmd : WifiReadCommands(firmwareVersion)) {
            // "leave" is still sent, but its reply is marked as not kept.
            const bool kept = std::string(cmd) != "leave";
            add.Radio(cmd, kept, kRadioTimeoutMs);
        }
    } else if (radioType == rtDigiXSC) {
        // The Digi AT reads sit between "2MODEMCMD" and "2MODEMDATA", in this order.
        add.Directive("2MODEMCMD");
        for (const char* cmd : {"ATDT", "ATHP", "ATPL", "ATRN", "ATRO", "ATVR"}) {
            add.Radio(cmd, true, kRadioTimeoutMs);
        }
        add.Directive("2MODEMDATA");
    } else {
        // Any other radio type gets only the directive and no radio reads.
        add.Directive("!2MODEM");
    }
    return script;
}
