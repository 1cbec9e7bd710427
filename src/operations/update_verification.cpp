#include "operations/update_verification.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "model/engr_units.h"
#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"

namespace {

// Facts of the radio, flags the Update derives from the sensor's firmware and the program
// settings, and the values the radio keeps but never prints: none is a value the user wrote.
const std::set<std::string> kNeverCompared = {
    "DeviceType",
    "SubType",
    "Network.SupportCCX",
    "Network.UsingExtAnt",
    "Network.ExtAntSupported",
    "Network.ConnectWindow",
    "Network.DataRate",
    "Network.DataRateSet",
    "Network.RSSIXmitMultiple",
    "Network.BroadcastExtraParms",
    "EnterpriseStaticIP",
    "IncludeRSSI",
    "RSSIXmitClass",
    "ExtraParmsFlag",
    "rmsFlag",
    "DigiVersion",
    "DigiPowerLevel",
};
// The Digi modem's values that an Update takes from the program settings unless given.
const std::set<std::string> kDigiFromSettings = {"DigiAddress", "DigiHopTable", "DigiHoldOffs",
                                                 "DigiPacketization"};
// A beacon's Update writes its counter options alone.
const std::set<std::string> kBeaconWrites = {"CounterDirection", "CounterPower"};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// "AlarmChannelInfo[1].HighValue" -> channel 1, "High".
bool DisabledLimitValue(const std::string& path, const TSensorSetup& written) {
    for (int channel = 0; channel < 2; ++channel) {
        const std::string prefix = "AlarmChannelInfo[" + std::to_string(channel) + "].";
        if (!StartsWith(path, prefix)) {
            continue;
        }
        const std::string field = path.substr(prefix.size());
        const TAlarmChannelInfo& alarm = written.AlarmChannelInfo[channel];
        if (field == "HighValue" || field == "HighSpan") {
            return !alarm.HighEnable;
        }
        if (field == "LowValue" || field == "LowSpan") {
            return !alarm.LowEnable;
        }
    }
    return false;
}

bool Compared(const std::string& path, const TVerificationInput& input) {
    const TSensorSetup& written = *input.Written;
    const TWifiNetworkSetup& network = written.Network;
    if (input.DeviceType == TDeviceType::Beacon) {
        return kBeaconWrites.contains(path);
    }
    if (kNeverCompared.contains(path) || StartsWith(path, "SensorKind.")) {
        return false;
    }
    // Each radio is written its own part only.
    if (StartsWith(path, "Network.")) {
        if (input.RadioType != rtWifi) {
            return false;
        }
    } else if (StartsWith(path, "Digi")) {
        if (input.RadioType != rtDigiXSC) {
            return false;
        }
        if (kDigiFromSettings.contains(path)) {
            return input.Supplied != nullptr && input.Supplied->contains(path);
        }
    }
    // The mask matters only to a radio that picks its channel; the enterprise password is
    // never printed; the signal level only with managed access points.
    if (path == "Network.ChannelMask") {
        return network.Channel == 0;
    }
    if (path == "Network.Phrase") {
        return network.AuthenType != atWPA2Enterprise;
    }
    if (path == "Network.ManagedAPsSignal") {
        return network.ManagedAPs;
    }
    // What a kind of sensor does not hold is not written to it.
    if (path == "IDUser" || path == "IDLocation") {
        return written.SensorKind.Logging;
    }
    if (path == "Hysteresis" || path == "AlarmExit" || path == "NoTries" ||
        path == "LoggingPeriod") {
        return KindHasReportBlock(written.SensorKind);
    }
    return !DisabledLimitValue(path, written);
}

bool ReadNumber(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// The hysteresis as the sensor stores it: a count of channel 1's unit steps over its range.
int64_t HysteresisCount(const TSensorSetup& setup, double percent) {
    const TEngrEnum& e = FindEngrEnum(setup.SensorKind.EngEnum1);
    return e.Scale == 0 ? 0 : std::llround((e.EngrMax - e.EngrMin) * percent / 100 / e.Scale);
}

// The sensor keeps scaling factors as single-precision floats, alarm limits in steps of the
// unit's range (a sixteenth of a degree and finer) and the hysteresis in a byte of it: values
// that store alike are the same setting.
bool SameValue(const std::string& path, const TSensorSetup& written, const std::string& w,
               const std::string& r) {
    if (w == r) {
        return true;
    }
    double wv = 0;
    double rv = 0;
    if (!ReadNumber(w, wv) || !ReadNumber(r, rv)) {
        return false;
    }
    if (path == "Hysteresis") {
        return HysteresisCount(written, wv) == HysteresisCount(written, rv);
    }
    const double magnitude = std::max(std::fabs(wv), std::fabs(rv));
    double tolerance = 1e-6 * std::max(1.0, magnitude);
    if (StartsWith(path, "AlarmChannelInfo") && path.find("Value") != std::string::npos) {
        tolerance = std::max(0.07, 0.0005 * magnitude);
    }
    return std::fabs(wv - rv) <= tolerance;
}

}  // namespace

std::vector<std::string> VerifiedFields(const TVerificationInput& input) {
    std::vector<std::string> fields;
    for (const TSetupFieldText& field : SetupFieldTexts(*input.Written)) {
        if (Compared(field.Path, input)) {
            fields.push_back(field.Path);
        }
    }
    return fields;
}

std::vector<std::string> UnverifiedFields(const TVerificationInput& input,
                                          const TSensorSetup& readBack) {
    const std::vector<TSetupFieldText> written = SetupFieldTexts(*input.Written);
    const std::vector<TSetupFieldText> read = SetupFieldTexts(readBack);
    std::vector<std::string> differing;
    // Both lists come from the same record layout: the same paths in the same order.
    for (size_t i = 0; i < written.size() && i < read.size(); ++i) {
        const std::string& path = written[i].Path;
        if (Compared(path, input) &&
            !SameValue(path, *input.Written, written[i].Text, read[i].Text)) {
            differing.push_back(path);
        }
    }
    return differing;
}

std::string VerificationFailureText(const std::vector<std::string>& fields) {
    std::string text = "Verification failed: the sensor holds other values in ";
    for (size_t i = 0; i < fields.size(); ++i) {
        text += (i == 0 ? "" : ", ") + fields[i];
    }
    return text + ".";
}
