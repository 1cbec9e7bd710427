#include "codecs/setup_ranges.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "model/engr_units.h"
#include "model/security.h"
#include "model/sensor_kind.h"

namespace {

using TGet = std::function<double(const TSensorSetup&)>;

// A number's range, inclusive, and the step its encoding counts in (0: any value).
struct TRange {
    std::string Path;
    TGet Get;
    double Lowest;
    double Highest;
    double Step = 0;
};

// The connect window is sent as 1/28 s in a byte.
constexpr double kConnectWindowUnits = 28.0;
// The probe poll time is sent as a count of 15 s in a byte.
constexpr int kProbePollStep = 15;
// The logging period is sent as a count of 30 s in a byte.
constexpr int kLoggingStep = 30;
// The extended channel's decimals are written as two hexadecimal digits and read back as two
// decimal ones: they agree from 0 to 9.
constexpr int kHighestDecimals = 9;
// The sensor kinds' radio types (rtNone to rtNotFound) and advanced-option levels.
constexpr int kHighestRadioType = 7;
constexpr int kHighestAdvancedLevel = 2;
// The radio sub-types the Wi-Fi radio task reports.
constexpr int kHighestSubType = 2;
// The radio's data-rate codes fill four bits.
constexpr int kHighestDataRate = 15;
// The managed-APs threshold is sent as its absolute value in dBm.
constexpr int kLowestSignal = -255;

std::string NumberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

TSetupRuleFailure OutOfRange(const std::string& path, const std::string& range) {
    return {"Out of range: " + range + "!", TSetupField::None, path};
}

TSetupRuleFailure Check(const TRange& range, const TSensorSetup& setup) {
    const double value = range.Get(setup);
    const bool inside = value >= range.Lowest && value <= range.Highest &&
                        (range.Step == 0 || std::fmod(value, range.Step) == 0);
    if (inside) {
        return {};
    }
    std::string text = "from " + NumberText(range.Lowest) + " to " + NumberText(range.Highest);
    if (range.Step != 0) {
        text += ", a multiple of " + NumberText(range.Step);
    }
    return OutOfRange(range.Path, text);
}

std::vector<TRange> Ranges() {
    std::vector<TRange> ranges = {
        {"SensorKind.RadioType", [](const TSensorSetup& s) { return s.SensorKind.RadioType; }, 0,
         kHighestRadioType},
        {"SensorKind.IsAdvancedOptions",
         [](const TSensorSetup& s) { return s.SensorKind.IsAdvancedOptions; }, 0,
         kHighestAdvancedLevel},
        {"SubType", [](const TSensorSetup& s) { return s.SubType; }, 0, kHighestSubType},
        {"Network.AuthenType", [](const TSensorSetup& s) { return s.Network.AuthenType; }, atOpen,
         atWPA2Enterprise},
        {"Network.Channel", [](const TSensorSetup& s) { return s.Network.Channel; }, 0, 13},
        {"Network.ChannelMask", [](const TSensorSetup& s) { return s.Network.ChannelMask; }, 0,
         0xFFFF},
        {"Network.SelectedKey", [](const TSensorSetup& s) { return s.Network.SelectedKey; }, 0, 4},
        {"Network.ConnectWindow", [](const TSensorSetup& s) { return s.Network.ConnectWindow; }, 0,
         0xFF / kConnectWindowUnits},
        {"Network.DataRate", [](const TSensorSetup& s) { return s.Network.DataRate; }, 0,
         kHighestDataRate},
        {"Network.ManagedAPsSignal",
         [](const TSensorSetup& s) { return s.Network.ManagedAPsSignal; }, kLowestSignal, 0},
        {"DigiPowerLevel", [](const TSensorSetup& s) { return s.DigiPowerLevel; }, -1, 0xFF},
        {"DigiHoldOffs", [](const TSensorSetup& s) { return s.DigiHoldOffs; }, 0, 0xFF},
        {"DigiPacketization", [](const TSensorSetup& s) { return s.DigiPacketization; }, 0, 0xFF},
        {"TransmitPeriod", [](const TSensorSetup& s) { return s.TransmitPeriod; }, 0, 0xFFFF},
        {"LoggingPeriod", [](const TSensorSetup& s) { return s.LoggingPeriod; }, 0,
         0xFF * kLoggingStep, kLoggingStep},
        {"RSSIXmitClass", [](const TSensorSetup& s) { return s.RSSIXmitClass; }, 0, 3},
        {"ExtraParmsFlag", [](const TSensorSetup& s) { return s.ExtraParmsFlag; }, 0, 1},
        {"AdvancedSetup.ProbePollTime",
         [](const TSensorSetup& s) { return s.AdvancedSetup.ProbePollTime; }, 0,
         0xFF * kProbePollStep, kProbePollStep},
        {"AdvancedSetup.DisplayOnTime",
         [](const TSensorSetup& s) { return s.AdvancedSetup.DisplayOnTime; }, 0, 0xFF},
    };
    for (size_t k = 0; k < 2; ++k) {
        const std::string index = "[" + std::to_string(k) + "]";
        ranges.push_back(
            {"AdvancedSetup.ExChannel" + index + ".Decimals",
             [k](const TSensorSetup& s) { return s.AdvancedSetup.ExChannel[k].Decimals; }, 0,
             kHighestDecimals});
    }
    return ranges;
}

// The scaling numbers are sent in single precision: beyond its largest value they would
// become infinity, below its smallest normal one they would lose their digits or become 0.
TSetupRuleFailure CheckSinglePrecision(const TSensorSetup& setup) {
    for (size_t k = 0; k < 2; ++k) {
        const TOEMAdvEngr& e = setup.AdvancedSetup.ExChannel[k];
        const std::string path = "AdvancedSetup.ExChannel[" + std::to_string(k) + "].";
        const std::pair<const char*, double> numbers[] = {{"EngrScale", e.EngrScale},
                                                          {"EngrOffset", e.EngrOffset},
                                                          {"ConvScale", e.ConvScale},
                                                          {"ConvOffset", e.ConvOffset}};
        for (const auto& [name, value] : numbers) {
            const double size = std::fabs(value);
            if (!(size <= FLT_MAX) || (value != 0 && size < FLT_MIN)) {
                return OutOfRange(path + name, "0, or from " + NumberText(FLT_MIN) + " to " +
                                                   NumberText(FLT_MAX) + " either side of 0");
            }
        }
    }
    return {};
}

const std::vector<int> kRssiMultiples = {0, 1, 4, 8};

}  // namespace

TSetupRuleFailure CheckSetupRanges(const TSensorSetup& setup) {
    static const std::vector<TRange> ranges = Ranges();
    for (const TRange& range : ranges) {
        TSetupRuleFailure failure = Check(range, setup);
        if (failure.Failed()) {
            return failure;
        }
    }
    if (std::find(kRssiMultiples.begin(), kRssiMultiples.end(), setup.Network.RSSIXmitMultiple) ==
        kRssiMultiples.end()) {
        return OutOfRange("Network.RSSIXmitMultiple", "0, 1, 4 or 8");
    }
    return CheckSinglePrecision(setup);
}

TSetupRuleFailure CheckSensorRanges(const TSensorSetup& setup, const TSensorSetup* asRead) {
    // The hysteresis goes out with the reporting-options block, as a count of channel 1's
    // raw steps in one byte.
    if (KindHasReportBlock(setup.SensorKind) &&
        !(asRead != nullptr && asRead->Hysteresis == setup.Hysteresis)) {
        const TEngrEnum& e = FindEngrEnum(setup.SensorKind.EngEnum1);
        const double steps =
            std::nearbyint((e.EngrMax - e.EngrMin) * (setup.Hysteresis / 100) / e.Scale);
        if (!(setup.Hysteresis >= 0 && steps < 256)) {
            return {"Value Out of Range!", TSetupField::Alarm, "Hysteresis"};
        }
    }
    const TWifiNetworkSetup& n = setup.Network;
    if (n.AuthenType == atWEP && (n.SelectedKey < 1 || n.SelectedKey > 4) &&
        !(asRead != nullptr && asRead->Network.SelectedKey == n.SelectedKey)) {
        return OutOfRange("Network.SelectedKey", "from 1 to 4");
    }
    return {};
}
