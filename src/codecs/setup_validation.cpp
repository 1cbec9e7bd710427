/*
 * Validates a sensor setup before it is written and returns the first rule it breaks as a
 * TSetupRuleFailure with message, field and JSON path; a result that has not Failed means it
 * passed. ValidateSetupTexts checks widths, characters and the sensor-free ranges.
 * ValidateSetupLimits adds the sensor-dependent ranges and each channel's alarm limits.
 * ValidateSetupValues checks network, CCX and advanced options, then transmit period, tries,
 * logging and group timeout, against the lists that the Offered functions build from the tables,
 * radio type and settings. Many list and range checks let a value equal to TValidationContext's
 * AsRead pass, so a sensor's own setup can be written back.
 */
#include "codecs/setup_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/address.h"
#include "core/hex_text.h"
#include "core/text_utils.h"
#include "codecs/reply_list.h"
#include "codecs/setup_ranges.h"
#include "codecs/setup_text_rules.h"
#include "model/engr_units.h"
#include "model/extended_io.h"
#include "model/radio_type.h"
#include "model/sensor_kind.h"
#include "model/value_lists.h"

namespace {

// Each table's values are taken once, at static initialisation; From later searches them in this
// order.
const std::vector<int> kTransmitPeriods = ValuesOf(TransmitPeriodTable());
const std::vector<int> kLoggingPeriods = ValuesOf(LoggingPeriodTable());
const std::vector<int> kBatteryLevels = ValuesOf(BatteryTable());
const std::vector<int> kDisplayOnTimes = ValuesOf(DisplayOnTimeTable());
const std::vector<int> kCcxTransmitPeriods = ValuesOf(CcxTransmitPeriodTable());
const std::vector<int> kCcxDataRates = ValuesOf(CcxDataRateTable());

// Inclusive upper bound for a counter device's CounterGroupTimeout in CheckSensor.
constexpr double kMaxGroupTimeout = 7.96875;
// Channels 1 to 13 of a WLAN channel mask.
constexpr int kAllChannelsMask = 0x1FFF;

// The int64_t parameter lets a wider value be compared without first being cut down to int.
bool Contains(const std::vector<int>& list, int64_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Returns the run from first through last inclusive, both found by value; e.g. transmit periods
// starting at 240 give 240 up to 43200. Both values must be in the list, with first at or before
// last.
std::vector<int> From(const std::vector<int>& list, int first, int last) {
    const auto begin = std::find(list.begin(), list.end(), first);
    const auto end = std::find(list.begin(), list.end(), last);
    return {begin, end + 1};
}

// True only for a Digi XSC radio whose settings have XSCSerializeAddress set.
bool SerialisedDigi(const TValidationContext& context) {
    return context.RadioType == rtDigiXSC && context.Settings.XSCSerializeAddress;
}

// The path of each field in the setup's JSON form.
std::string PathOf(TSetupField field) {
    // Phrase and EnterprisePassword share one path; a field without a case gets an empty path, and
    // FailureText then shows the message alone.
    switch (field) {
        case TSetupField::StaticIP:
            return "Network.StaticIP";
        case TSetupField::SubnetMask:
            return "Network.SubnetMask";
        case TSetupField::Gateway:
            return "Network.Gateway";
        case TSetupField::DNS:
            return "Network.DNS";
        case TSetupField::Destination:
            return "Network.Destination";
        case TSetupField::DestinationPort:
            return "Network.DestinationPort";
        case TSetupField::SSID:
            return "Network.SSID";
        case TSetupField::ChannelMask:
            return "Network.ChannelMask";
        case TSetupField::WepKey:
            return "Network.Key";
        case TSetupField::Phrase:
        case TSetupField::EnterprisePassword:
            return "Network.Phrase";
        case TSetupField::UserName:
            return "Network.UserName";
        case TSetupField::Dynamic:
            return "Network.IsDynamic";
        case TSetupField::CCXTransmitPeriod:
            return "Network.CCXTransmitPeriod";
        case TSetupField::CCXChannelMask:
            return "Network.CCXChannelMask";
        case TSetupField::CCXDataRate:
            return "Network.CCXDataRate";
        case TSetupField::DisplayOnTime:
            return "AdvancedSetup.DisplayOnTime";
        case TSetupField::ProbePollTime:
            return "AdvancedSetup.ProbePollTime";
        case TSetupField::BatteryLow:
            return "AdvancedSetup.BatteryLow";
        case TSetupField::XmitStop:
            return "AdvancedSetup.XmitStop";
        case TSetupField::TransmitPeriod:
            return "TransmitPeriod";
        case TSetupField::Tries:
            return "NoTries";
        case TSetupField::LoggingPeriod:
            return "LoggingPeriod";
        case TSetupField::GroupTimeout:
            return "CounterGroupTimeout";
        case TSetupField::IDUser:
            return "IDUser";
        case TSetupField::IDLocation:
            return "IDLocation";
        default:
            return "";
    }
}

// Used for fields with one fixed path; the overload below takes an explicit path for indexed
// fields such as alarms and widths.
TSetupRuleFailure Fail(const std::string& message, TSetupField field) {
    return {message, field, PathOf(field)};
}

TSetupRuleFailure Fail(const std::string& message, TSetupField field, std::string path) {
    return {message, field, std::move(path)};
}

// A list value passes when the list offers it, or when it is what the target sensor holds.
template <class Get>
bool Accepted(const std::vector<int>& offered, const TSensorSetup& setup,
              const TValidationContext& context, Get get) {
    // get is applied to both setups, e.g. a transmit period of 60 that the list does not offer
    // still passes when the sensor already holds 60.
    return Contains(offered, get(setup)) ||
           (context.AsRead != nullptr && get(*context.AsRead) == get(setup));
}

TSetupRuleFailure CheckNetwork(const TWifiNetworkSetup& n, const TCodecSettings& settings,
                               const TWifiNetworkSetup* asRead) {
    // The address fields are checked only for a static address, and a static setup may leave DNS
    // empty.
    if (!n.IsDynamic) {
        if (!IsValidIp(n.StaticIP)) {
            return Fail("Invalid address!", TSetupField::StaticIP);
        }
        if (!IsValidIp(n.SubnetMask)) {
            return Fail("Invalid subnet mask!", TSetupField::SubnetMask);
        }
        if (!IsValidIp(n.Gateway)) {
            return Fail("Invalid gateway!", TSetupField::Gateway);
        }
        if (!n.DNS.empty() && !IsValidIp(n.DNS)) {
            return Fail("Invalid address!", TSetupField::DNS);
        }
    }
    // An exact text comparison, so only this spelling of the broadcast address is caught here.
    if (n.Destination == "255.255.255.255") {
        return Fail("Broadcast IP cannot be used!", TSetupField::Destination);
    }
    // After trimming, the port must come to 0..65535; the fallback of -1 falls under the lower
    // bound, and e.g. 70000 fails.
    const int64_t port = DecimalOr(Trim(n.DestinationPort), -1);
    if (port < 0 || port > 65535) {
        return Fail("Invalid Port number!", TSetupField::DestinationPort);
    }
    if (n.SSID.empty()) {
        return Fail("Must specify SSID!", TSetupField::SSID);
    }
    // "Auto Find" searches the channels of the mask: with none the radio never joins again.
    if (n.Channel == 0 && (n.ChannelMask & kAllChannelsMask) == 0) {
        return Fail("Must select a Channel(s)!", TSetupField::ChannelMask);
    }
    switch (n.AuthenType) {
        case atWEP:
            // The length is checked first; the hex test runs on the upper-cased key, so lower-case
            // digits also pass.
            if (n.Key.size() != 26) {
                return Fail("Must be 26 characters!", TSetupField::WepKey);
            }
            if (!IsHexText(UpperCase(n.Key), true)) {
                return Fail("Must be ASCII Hexidecimal!", TSetupField::WepKey);
            }
            break;
        case atWPAPSK:
        case atWPA2PSK:
            if (n.Phrase.empty()) {
                return Fail("Must have a pass phrase entry!", TSetupField::Phrase);
            }
            // 64 characters are the key itself rather than a pass phrase.
            if (n.Phrase.size() == 64 && !IsHexText(UpperCase(n.Phrase), true)) {
                return Fail("Must be ASCII Hexidecimal!", TSetupField::Phrase);
            }
            break;
        // A user name is required. An empty password passes only when the sensor already runs
        // enterprise with an empty Phrase.
        case atWPA2Enterprise:
            if (n.UserName.empty()) {
                return Fail("Must have a user name entry!", TSetupField::UserName);
            }
            // The radio keeps its enterprise password to itself; one already set stays.
            if (n.Phrase.empty() && !(asRead != nullptr && asRead->AuthenType == atWPA2Enterprise &&
                                      asRead->Phrase.empty())) {
                return Fail("Must have a password entry!", TSetupField::EnterprisePassword);
            }
            // A sensor that already runs enterprise with a dynamic address keeps it.
            if (settings.ForceEnterpriseIPStatic && n.IsDynamic &&
                !(asRead != nullptr && asRead->AuthenType == atWPA2Enterprise &&
                  asRead->IsDynamic)) {
                return Fail("Must use static IP address with this version of WPA-Enterprise!",
                            TSetupField::Dynamic);
            }
            break;
        default:
            break;
    }
    return {};
}

TSetupRuleFailure CheckCcx(const TSensorSetup& setup, const TValidationContext& context) {
    const TWifiNetworkSetup& n = setup.Network;
    // Nothing is checked unless UseCCX is set. ValidateCcxValues reaches this with no Wi-Fi or
    // EnableCCX test.
    if (!n.UseCCX) {
        return {};
    }
    if (!Accepted(kCcxTransmitPeriods, setup, context,
                  [](const TSensorSetup& s) { return s.Network.CCXTransmitPeriod; })) {
        return Fail("Must select a Transmit Period!", TSetupField::CCXTransmitPeriod);
    }
    // Any nonzero CCX channel mask passes, unlike the WLAN mask, which only counts channels 1 to
    // 13.
    if (n.CCXChannelMask == 0) {
        return Fail("Must select a Channel(s)!", TSetupField::CCXChannelMask);
    }
    if (!Accepted(kCcxDataRates, setup, context,
                  [](const TSensorSetup& s) { return s.Network.CCXDataRate; })) {
        return Fail("Must select a Data Rate!", TSetupField::CCXDataRate);
    }
    return {};
}

TSetupRuleFailure CheckAdvancedOptions(const TSensorSetup& setup,
                                       const TValidationContext& context) {
    const TCodecSettings& settings = context.Settings;
    const TOEMAdvSensorSetup& a = setup.AdvancedSetup;
    // Only level 1 checks XmitStop below.
    const int level = setup.SensorKind.IsAdvancedOptions;
    // A stored 0 leaves a list without selection and disabled, and it is not checked.
    if (a.DisplayOnTime != 0 &&
        !Accepted(kDisplayOnTimes, setup, context,
                  [](const TSensorSetup& s) { return s.AdvancedSetup.DisplayOnTime; })) {
        return Fail("Must select a Display On Time!", TSetupField::DisplayOnTime);
    }
    // Checked only when EngEnum1 is kProbeHumidityCode and a nonzero time is stored; the offered
    // times depend on XmitPeriodOverride.
    if (setup.SensorKind.EngEnum1 == kProbeHumidityCode && a.ProbePollTime != 0) {
        if (!Accepted(OfferedProbePollTimes(settings), setup, context,
                      [](const TSensorSetup& s) { return s.AdvancedSetup.ProbePollTime; })) {
            return Fail("Must select a Brandle Polltime!", TSetupField::ProbePollTime);
        }
    }
    // The battery lists too are left without selection (and disabled) for a stored 0.
    if (a.BatteryLow != 0 && !Accepted(kBatteryLevels, setup, context, [](const TSensorSetup& s) {
            return s.AdvancedSetup.BatteryLow;
        })) {
        return Fail("Must select a Low Battery value!", TSetupField::BatteryLow);
    }
    if (level == 1 && a.XmitStop != 0) {
        if (!Accepted(kBatteryLevels, setup, context,
                      [](const TSensorSetup& s) { return s.AdvancedSetup.XmitStop; })) {
            return Fail("Must select a Stop Xmit at Battery Remaining value!",
                        TSetupField::XmitStop);
        }
        // The stop level must lie below the alert level when both are set, so equal values fail.
        if (a.BatteryLow != 0 && a.XmitStop >= a.BatteryLow) {
            return Fail(
                "\"Low Battery Alert\" is less than or equal to \"Stop Xmit at Battery "
                "Remaining\"!",
                TSetupField::XmitStop);
        }
    }
    return {};
}

// No radio, the General, Beacon or CounterC kinds, or a Counter device without logging, each mean
// no tries list.
bool TriesOffered(const TSensorSetup& setup, const TValidationContext& context) {
    const TSensorKindInfo& identity = setup.SensorKind;
    if (context.RadioType == rtNone) {
        return false;
    }
    if (identity.Kind == skGeneral || identity.Kind == skBeacon || identity.Kind == skCounterC) {
        return false;
    }
    return !(context.DeviceType == TDeviceType::Counter && !identity.Logging);
}

TSetupRuleFailure CheckSensor(const TSensorSetup& setup, const TValidationContext& context) {
    const TCodecSettings& settings = context.Settings;
    // A sensor without a radio has no transmit period to check.
    if (context.RadioType != rtNone &&
        !Accepted(OfferedTransmitPeriods(context.RadioType, settings), setup, context,
                  [](const TSensorSetup& s) { return s.TransmitPeriod; })) {
        return Fail("Must select a Transmit Period!", TSetupField::TransmitPeriod);
    }
    const bool triesOffered = TriesOffered(setup, context);
    if (triesOffered) {
        // Digi radios offer "1 - No Wait for Ack" and then k "- Wait for Ack" as k + 1.
        const int highest = settings.MaxNumTries + (IsDigi(context.RadioType) ? 1 : 0);
        // A stored count passes the range even outside 1..highest, but the serialised Digi rule
        // below still applies to it.
        const bool asRead = context.AsRead != nullptr && context.AsRead->NoTries == setup.NoTries;
        if (!asRead && (setup.NoTries < 1 || setup.NoTries > highest)) {
            return Fail("Must select Tries!", TSetupField::Tries);
        }
        if (SerialisedDigi(context) && setup.NoTries == 1) {
            return Fail(
                "Cannot set Tries to 1 when Advanced Options \"set radio address from serial "
                "number\" is selected!",
                TSetupField::Tries);
        }
    }
    if (setup.SensorKind.Logging) {
        const std::vector<int> offered = OfferedLoggingPeriods(context.RadioType, settings);
        // When the list ends with kLoggingDisabled, a stored 0 is taken as disabled; when it ends
        // at 3600, 0 must be offered or match the sensor.
        const bool endsWithDisable = offered.back() == kLoggingDisabled;
        const int period =
            (setup.LoggingPeriod == 0 && endsWithDisable) ? kLoggingDisabled : setup.LoggingPeriod;
        // The sensor comparison uses the stored LoggingPeriod, not the mapped period.
        const bool asRead =
            context.AsRead != nullptr && context.AsRead->LoggingPeriod == setup.LoggingPeriod;
        if (!asRead && !Contains(offered, period)) {
            return Fail("Must select a Logging Period!", TSetupField::LoggingPeriod);
        }
        // A Digi radio with tries at 1 or below cannot log, so anything but the disabled period
        // fails.
        if (IsDigi(context.RadioType) && triesOffered && setup.NoTries <= 1 &&
            period != kLoggingDisabled) {
            return Fail("Logging Period must be disabled if Tries = \"1   - No Wait for Ack!\"",
                        TSetupField::LoggingPeriod);
        }
    }
    // Only counter devices are checked, for 0..kMaxGroupTimeout inclusive, whatever the sensor
    // holds.
    if (context.DeviceType == TDeviceType::Counter &&
        (setup.CounterGroupTimeout < 0 || setup.CounterGroupTimeout > kMaxGroupTimeout)) {
        return Fail("Invalid Group Timeout Entered!", TSetupField::GroupTimeout);
    }
    return {};
}

TSetupRuleFailure CheckWidth(const std::string& text, size_t width, TSetupField field,
                             const std::string& path) {
    if (text.size() > width) {
        return Fail("Too long: at most " + std::to_string(width) + " characters!", field, path);
    }
    return {};
}

// The largest span code; 255 stands for a disabled limit.
constexpr int kLargestSpanCode = 254;
constexpr int kSpanStep = 15;

// A span is written as span/15 in a byte: 30 gives code 2 and passes, 3810 gives 254 and passes,
// 3825 would give 255 and fails, and 20 or a negative span fails.
bool SpanWritable(int32_t span) {
    return span >= 0 && span % kSpanStep == 0 && span / kSpanStep <= kLargestSpanCode;
}

// Whether a limit lies inside the channel's range: the unit table's for a channel in table
// units (a high limit strictly inside, a low limit from the bottom end), the raw counts of
// the sensor's scaling for a scaled channel (a signed 16-bit count).
bool LimitInRange(const TSensorSetup& setup, int channel, double value, bool high) {
    // For a scaled channel, e.g. offset 0 and scale 0.1, a limit of 4000 gives a raw count of
    // 40000, which is above 32767 and fails.
    const TSensorKindInfo& kind = setup.SensorKind;
    if (ChannelEngrScalable(kind, channel)) {
        const TOEMAdvEngr& x = setup.AdvancedSetup.ExChannel[channel - 1];
        const double raw = std::round((value - x.EngrOffset) / x.EngrScale);
        return raw >= INT16_MIN && raw <= INT16_MAX;
    }
    const TEngrEnum& e = FindEngrEnum(channel == 1 ? kind.EngEnum1 : kind.EngEnum2);
    return (high ? value > e.EngrMin : value >= e.EngrMin) && value < e.EngrMax;
}

TSetupRuleFailure CheckChannelAlarm(const TSensorSetup& setup, int channel,
                                    const TValidationContext& context) {
    // Channels are numbered from 1, while the arrays and paths index from 0.
    const TAlarmChannelInfo& a = setup.AlarmChannelInfo[channel - 1];
    const TAlarmChannelInfo* read =
        context.AsRead != nullptr ? &context.AsRead->AlarmChannelInfo[channel - 1] : nullptr;
    const std::string path = "AlarmChannelInfo[" + std::to_string(channel - 1) + "].";
    const TSensorKindInfo& kind = setup.SensorKind;
    // A zero scale with either alarm enabled is refused before LimitInRange would divide by it.
    if (ChannelEngrScalable(kind, channel) &&
        setup.AdvancedSetup.ExChannel[channel - 1].EngrScale == 0 &&
        (a.HighEnable || a.LowEnable)) {
        return Fail("Invalid Value!", TSetupField::Alarm,
                    "AdvancedSetup.ExChannel[" + std::to_string(channel - 1) + "].EngrScale");
    }
    // A contact channel encodes its choices into the limits; only its spans are checked.
    const bool contact =
        kind.IsAdvancedOptions != 0 && setup.AdvancedSetup.ExIOType[channel - 1] == exContact;
    // Each limit is spared the range test only when it equals the sensor's own limit.
    const bool highAsRead = read != nullptr && read->HighValue == a.HighValue;
    const bool lowAsRead = read != nullptr && read->LowValue == a.LowValue;
    if (a.HighEnable) {
        if (!contact && !highAsRead && !LimitInRange(setup, channel, a.HighValue, true)) {
            return Fail("Value Out of Range!", TSetupField::Alarm, path + "HighValue");
        }
        if (!SpanWritable(a.HighSpan)) {
            return Fail("Must select a time!", TSetupField::Alarm, path + "HighSpan");
        }
    }
    if (a.LowEnable) {
        if (!contact && !lowAsRead && !LimitInRange(setup, channel, a.LowValue, false)) {
            return Fail("Value Out of Range!", TSetupField::Alarm, path + "LowValue");
        }
        if (!SpanWritable(a.LowSpan)) {
            return Fail("Must select a time!", TSetupField::Alarm, path + "LowSpan");
        }
        // The order test is skipped only for a contact channel or when both limits are the
        // sensor's own; low 10 and high 10 fail.
        if (!contact && a.HighEnable && !(highAsRead && lowAsRead) && a.LowValue >= a.HighValue) {
            return Fail("High value must be greater than the Low value!", TSetupField::Alarm,
                        path + "HighValue");
        }
    }
    return {};
}

}  // namespace

// E.g. "IDUser: Too long: at most 10 characters!".
std::string FailureText(const TSetupRuleFailure& failure) {
    return failure.Path.empty() ? failure.Message : failure.Path + ": " + failure.Message;
}

TSetupRuleFailure ValidateSetupTexts(const TSensorSetup& setup, const TValidationContext& context) {
    // Every check runs and is collected; the first failure in push order is returned: Wi-Fi
    // widths, board widths, characters, then ranges.
    std::vector<TSetupRuleFailure> failures;
    if (context.RadioType == rtWifi) {
        const TWifiNetworkSetup& n = setup.Network;
        failures.push_back(CheckWidth(n.SSID, 32, TSetupField::SSID, "Network.SSID"));
        switch (n.AuthenType) {
            case atWEP:
                failures.push_back(CheckWidth(n.Key, 26, TSetupField::WepKey, "Network.Key"));
                break;
            case atWPAPSK:
            case atWPA2PSK:
                failures.push_back(CheckWidth(n.Phrase, 64, TSetupField::Phrase, "Network.Phrase"));
                break;
            case atWPA2Enterprise:
                failures.push_back(
                    CheckWidth(n.UserName, 30, TSetupField::UserName, "Network.UserName"));
                failures.push_back(
                    CheckWidth(n.Phrase, 40, TSetupField::EnterprisePassword, "Network.Phrase"));
                break;
            default:
                break;
        }
    }
    failures.push_back(CheckWidth(setup.IDUser, 10, TSetupField::IDUser, "IDUser"));
    failures.push_back(CheckWidth(setup.IDLocation, 38, TSetupField::IDLocation, "IDLocation"));
    const TOEMAdvSensorSetup& a = setup.AdvancedSetup;
    // Both channels allow names of up to 7 characters and units of up to 4.
    for (int k = 0; k < 2; ++k) {
        const std::string index = "[" + std::to_string(k) + "]";
        failures.push_back(CheckWidth(a.ChannelName[k], 7, TSetupField::ChannelName,
                                      "AdvancedSetup.ChannelName" + index));
        failures.push_back(CheckWidth(a.ExChannel[k].Units, 4, TSetupField::ChannelUnits,
                                      "AdvancedSetup.ExChannel" + index + ".Units"));
    }
    failures.push_back(
        CheckSetupTextCharacters(setup, context.RadioType == rtWifi, context.AsRead));
    failures.push_back(CheckSetupRanges(setup));
    for (const TSetupRuleFailure& failure : failures) {
        if (failure.Failed()) {
            return failure;
        }
    }
    return {};
}

// The order is texts, stop for a beacon, sensor ranges, stop if the kind has no alarms, then
// channels 1 and at most 2 until one fails.
TSetupRuleFailure ValidateSetupLimits(const TSensorSetup& setup,
                                      const TValidationContext& context) {
    TSetupRuleFailure failure = ValidateSetupTexts(setup, context);
    if (failure.Failed() || context.DeviceType == TDeviceType::Beacon) {
        return failure;
    }
    failure = CheckSensorRanges(setup, context.AsRead);
    if (failure.Failed() || !KindHasAlarms(setup.SensorKind)) {
        return failure;
    }
    const int channels = std::min(KindChannelCount(setup.SensorKind.Kind), 2);
    for (int channel = 1; channel <= channels && !failure.Failed(); ++channel) {
        failure = CheckChannelAlarm(setup, channel, context);
    }
    return failure;
}

// An unknown radio starts at 10, XmitPeriodOverride starts at 30, and otherwise the list starts at
// 240; every list runs to 43200.
std::vector<int> OfferedTransmitPeriods(int radioType, const TCodecSettings& settings) {
    const int first = radioType == rtUnknown ? 10 : (settings.XmitPeriodOverride ? 30 : 240);
    return From(kTransmitPeriods, first, 43200);
}

// Runs from 30 under XmitPeriodOverride, otherwise from 120, to the table's last time.
std::vector<int> OfferedProbePollTimes(const TCodecSettings& settings) {
    const std::vector<int> all = ValuesOf(ProbePollTimeTable());
    return From(all, settings.XmitPeriodOverride ? 30 : 120, all.back());
}

// Only ForceLog30 together with XmitPeriodOverride starts at 30. Wi-Fi and serialised Digi XSC
// lists end at 3600 without the disabled entry, so CheckSensor's mapping of 0 applies only to the
// other lists.
std::vector<int> OfferedLoggingPeriods(int radioType, const TCodecSettings& settings) {
    const int first = (settings.ForceLog30 && settings.XmitPeriodOverride) ? 30 : 120;
    const bool endsAtOneHour =
        radioType == rtWifi || (radioType == rtDigiXSC && settings.XSCSerializeAddress);
    return From(kLoggingPeriods, first, endsAtOneHour ? 3600 : kLoggingDisabled);
}

TSetupRuleFailure ValidateNetworkAndOptionValues(const TSensorSetup& setup,
                                                 const TValidationContext& context) {
    if (context.DeviceType == TDeviceType::Beacon) {
        return {};
    }
    // The network checks run only for a Wi-Fi radio, and the CCX checks only when EnableCCX is
    // also set.
    const bool wifi = context.RadioType == rtWifi;
    // Every path to an Update comes here (the window's pages, saved setups and templates, a
    // setup file): no text reaches a command line with a character that would change it.
    TSetupRuleFailure failure = CheckSetupTextCharacters(setup, wifi, context.AsRead);
    if (!failure.Failed() && wifi) {
        failure = CheckNetwork(setup.Network, context.Settings,
                               context.AsRead != nullptr ? &context.AsRead->Network : nullptr);
    }
    if (!failure.Failed() && wifi && context.Settings.EnableCCX) {
        failure = CheckCcx(setup, context);
    }
    // Advanced options are checked for any nonzero IsAdvancedOptions level.
    if (!failure.Failed() && setup.SensorKind.IsAdvancedOptions != 0) {
        failure = CheckAdvancedOptions(setup, context);
    }
    return failure;
}

TSetupRuleFailure ValidateSensorListValues(const TSensorSetup& setup,
                                           const TValidationContext& context) {
    if (context.DeviceType == TDeviceType::Beacon) {
        return {};
    }
    return CheckSensor(setup, context);
}

// Network and option values are checked first; the sensor list values are checked only when they
// pass.
TSetupRuleFailure ValidateSetupValues(const TSensorSetup& setup,
                                      const TValidationContext& context) {
    TSetupRuleFailure failure = ValidateNetworkAndOptionValues(setup, context);
    if (!failure.Failed()) {
        failure = ValidateSensorListValues(setup, context);
    }
    return failure;
}

// No beacon test here; CheckCcx alone decides, gated by UseCCX.
TSetupRuleFailure ValidateCcxValues(const TSensorSetup& setup, const TValidationContext& context) {
    return CheckCcx(setup, context);
}
