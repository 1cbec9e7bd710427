/*
 * Checks a sensor setup against value rules, stops at the first one broken and returns its message
 * with the field to focus. ValidateSetupValues runs the network, CCX, advanced-option and sensor
 * checks in that order, each only when the device, radio type or settings call for it. The
 * transmit and logging period lists offered to the window are cut from fixed master lists by radio
 * type and settings, and the same functions decide which values pass, so the window and the rules
 * agree.
 */
#include "model/codecs/setup_validation.h"

#include <algorithm>
#include <initializer_list>

#include "core/address.h"
#include "core/hex_text.h"
#include "core/text_utils.h"
#include "model/codecs/reply_list.h"
#include "model/radio_type.h"

namespace {

// Master lists in seconds, ascending; From takes contiguous slices of them, so slice ends must be
// members.
const std::vector<int> kTransmitPeriods = {10,  20,   30,   60,   120,  240,   300,   600,
                                           900, 1200, 1800, 3600, 7200, 14400, 28800, 43200};
const std::vector<int> kLoggingPeriods = {30, 60, 120, 300, 600, 900, 1200, 1800, 3600, 3810};
const std::vector<int> kBatteryLevels = {0, 1, 2, 3, 4, 5, 10, 15, 20, 25, 30};
const std::vector<int> kDisplayOnTimes = {10, 15, 20, 30};
const std::vector<int> kProbePollTimes = {30, 60, 120, 240, 600, 900};
const std::vector<int> kCcxTransmitPeriods = {15,   30,   60,   120,  240,   300,   600,  900,
                                              1200, 1800, 3600, 7200, 14400, 28800, 43200};
// Data rate codes are not contiguous: 4 to 7 are rejected.
const std::vector<int> kCcxDataRates = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15};

// The engineering-unit code of the humidity probe, whose poll time is set.
constexpr int32_t kProbeHumidityCode = 39;
constexpr double kMaxGroupTimeout = 7.96875;

bool Contains(const std::vector<int>& list, int64_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::vector<int> From(const std::vector<int>& list, int first, int last) {
    const auto begin = std::find(list.begin(), list.end(), first);
    const auto end = std::find(list.begin(), list.end(), last);
    // The slice includes last, so From(kProbePollTimes, 120, 900) gives 120, 240, 600, 900. Both
    // values must be in the list, with first not after last.
    return {begin, end + 1};
}

bool SerialisedDigi(const TValidationContext& context) {
    return context.RadioType == rtDigiXSC && context.Settings.XSCSerializeAddress;
}

bool IsDigi(int radioType) {
    return radioType == rtDigiXSC || radioType == rtDigiZigbee;
}

TSetupRuleFailure Fail(const std::string& message, TSetupField field) {
    return {message, field};
}

TSetupRuleFailure CheckNetwork(const TWifiNetworkSetup& n, const TCodecSettings& settings) {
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
        // DNS is optional: empty passes, and anything else must be a valid address.
        if (!n.DNS.empty() && !IsValidIp(n.DNS)) {
            return Fail("Invalid address!", TSetupField::DNS);
        }
    }
    // Only this exact broadcast text is rejected; the destination is not otherwise checked here.
    if (n.Destination == "255.255.255.255") {
        return Fail("Broadcast IP cannot be used!", TSetupField::Destination);
    }
    // The fallback -1 lies outside 0..65535, so text read as the fallback fails along with
    // out-of-range ports; blanks are trimmed first.
    const int64_t port = DecimalOr(Trim(n.DestinationPort), -1);
    if (port < 0 || port > 65535) {
        return Fail("Invalid Port number!", TSetupField::DestinationPort);
    }
    if (n.SSID.empty()) {
        return Fail("Must specify SSID!", TSetupField::SSID);
    }
    switch (n.AuthenType) {
        case atWEP:
            // 26 hex characters make 13 key bytes; the length is checked before the digits.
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
        case atWPA2Enterprise:
            if (n.UserName.empty()) {
                return Fail("Must have a user name entry!", TSetupField::UserName);
            }
            if (n.Phrase.empty()) {
                return Fail("Must have a password entry!", TSetupField::EnterprisePassword);
            }
            // Checked after the user name and password, so their messages come first when several
            // fields are wrong.
            if (settings.ForceEnterpriseIPStatic && n.IsDynamic) {
                return Fail("Must use static IP address with this version of WPA-Enterprise!",
                            TSetupField::Dynamic);
            }
            break;
        default:
            break;
    }
    return {};
}

TSetupRuleFailure CheckCcx(const TWifiNetworkSetup& n) {
    // With CCX off for this network, none of its values are checked.
    if (!n.UseCCX) {
        return {};
    }
    if (!Contains(kCcxTransmitPeriods, n.CCXTransmitPeriod)) {
        return Fail("Must select a Transmit Period!", TSetupField::CCXTransmitPeriod);
    }
    if (n.CCXChannelMask == 0) {
        return Fail("Must select a Channel(s)!", TSetupField::CCXChannelMask);
    }
    if (!Contains(kCcxDataRates, n.CCXDataRate)) {
        return Fail("Must select a Data Rate!", TSetupField::CCXDataRate);
    }
    return {};
}

TSetupRuleFailure CheckAdvancedOptions(const TSensorSetup& setup, const TCodecSettings& settings) {
    const TOEMAdvSensorSetup& a = setup.AdvancedSetup;
    const int level = setup.SensorKind.IsAdvancedOptions;
    // A stored 0 leaves a list without selection and disabled, and it is not checked.
    if (a.DisplayOnTime != 0 && !Contains(kDisplayOnTimes, a.DisplayOnTime)) {
        return Fail("Must select a Display On Time!", TSetupField::DisplayOnTime);
    }
    if (setup.SensorKind.EngEnum1 == kProbeHumidityCode && a.ProbePollTime != 0) {
        // With the override the humidity probe may poll from 30 s, otherwise from 120 s, up to 900
        // s either way.
        const std::vector<int> offered =
            From(kProbePollTimes, settings.XmitPeriodOverride ? 30 : 120, 900);
        if (!Contains(offered, a.ProbePollTime)) {
            return Fail("Must select a Brandle Polltime!", TSetupField::ProbePollTime);
        }
    }
    // The battery lists too are left without selection (and disabled) for a stored 0.
    if (a.BatteryLow != 0 && !Contains(kBatteryLevels, a.BatteryLow)) {
        return Fail("Must select a Low Battery value!", TSetupField::BatteryLow);
    }
    // The stop-transmit value is checked only at advanced level 1, and only when it is non-zero.
    if (level == 1 && a.XmitStop != 0) {
        if (!Contains(kBatteryLevels, a.XmitStop)) {
            return Fail("Must select a Stop Xmit at Battery Remaining value!",
                        TSetupField::XmitStop);
        }
        // Stop must stay below Low: with Low 10, Stop 10 or 15 fails and Stop 5 passes; with Low 0
        // any listed Stop passes.
        if (a.BatteryLow != 0 && a.XmitStop >= a.BatteryLow) {
            return Fail(
                "\"Low Battery Alert\" is less than or equal to \"Stop Xmit at Battery "
                "Remaining\"!",
                TSetupField::XmitStop);
        }
    }
    return {};
}

bool TriesOffered(const TSensorSetup& setup, const TValidationContext& context) {
    const TSensorKindInfo& identity = setup.SensorKind;
    // Tries are never offered without a radio, nor for general, beacon and counter-C sensor kinds.
    if (context.RadioType == rtNone) {
        return false;
    }
    if (identity.Kind == skGeneral || identity.Kind == skBeacon || identity.Kind == skCounterC) {
        return false;
    }
    // On a counter device only logging sensors offer tries.
    return !(context.DeviceType == TDeviceType::Counter && !identity.Logging);
}

TSetupRuleFailure CheckSensor(const TSensorSetup& setup, const TValidationContext& context) {
    const TCodecSettings& settings = context.Settings;
    // The transmit period is checked only when the radio type is not rtNone, against the same list
    // the window offers.
    if (context.RadioType != rtNone &&
        !Contains(OfferedTransmitPeriods(context.RadioType, settings), setup.TransmitPeriod)) {
        return Fail("Must select a Transmit Period!", TSetupField::TransmitPeriod);
    }
    const bool triesOffered = TriesOffered(setup, context);
    if (triesOffered) {
        // Digi radios offer "1 - No Wait for Ack" and then k "- Wait for Ack" as k + 1.
        const int highest = settings.MaxNumTries + (IsDigi(context.RadioType) ? 1 : 0);
        if (setup.NoTries < 1 || setup.NoTries > highest) {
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
        // A list ending at one hour has no Disable entry, so a stored 0 is then checked as 0 and
        // fails.
        const bool endsWithDisable = offered.back() == kLoggingDisabled;
        const int period =
            (setup.LoggingPeriod == 0 && endsWithDisable) ? kLoggingDisabled : setup.LoggingPeriod;
        if (!Contains(offered, period)) {
            return Fail("Must select a Logging Period!", TSetupField::LoggingPeriod);
        }
        // Tries 1 on these radios means no wait for an acknowledgement, and logging must then be
        // off; tries below 1 have already failed above.
        if (IsDigi(context.RadioType) && triesOffered && setup.NoTries <= 1 &&
            period != kLoggingDisabled) {
            return Fail("Logging Period must be disabled if Tries = \"1   - No Wait for Ack!\"",
                        TSetupField::LoggingPeriod);
        }
    }
    if (context.DeviceType == TDeviceType::Counter &&
        (setup.CounterGroupTimeout < 0 || setup.CounterGroupTimeout > kMaxGroupTimeout)) {
        return Fail("Invalid Group Timeout Entered!", TSetupField::GroupTimeout);
    }
    return {};
}

}  // namespace

std::vector<int> OfferedTransmitPeriods(int radioType, const TCodecSettings& settings) {
    // An unknown radio starts at 10 s; other radios start at 30 s with the override and 240 s
    // without, and all end at 43200 s.
    const int first = radioType == rtUnknown ? 10 : (settings.XmitPeriodOverride ? 30 : 240);
    return From(kTransmitPeriods, first, 43200);
}

std::vector<int> OfferedLoggingPeriods(int radioType, const TCodecSettings& settings) {
    // The 30 s start needs both ForceLog30 and XmitPeriodOverride; either one alone gives 120 s.
    const int first = (settings.ForceLog30 && settings.XmitPeriodOverride) ? 30 : 120;
    const bool endsAtOneHour =
        radioType == rtWifi || (radioType == rtDigiXSC && settings.XSCSerializeAddress);
    // Wi-Fi and serial-addressed XSC radios stop at 3600 with no Disable; the others end with
    // 3810, the Disable entry.
    return From(kLoggingPeriods, first, endsAtOneHour ? 3600 : kLoggingDisabled);
}

TSetupRuleFailure ValidateSetupValues(const TSensorSetup& setup,
                                      const TValidationContext& context) {
    if (context.DeviceType == TDeviceType::Beacon) {
        return {};
    }
    const bool wifi = context.RadioType == rtWifi;
    TSetupRuleFailure failure;
    if (wifi) {
        failure = CheckNetwork(setup.Network, context.Settings);
    }
    // Each later check runs only while nothing earlier has failed, so the failure reported is the
    // first in this order.
    if (!failure.Failed() && wifi && context.Settings.EnableCCX) {
        failure = CheckCcx(setup.Network);
    }
    // Advanced options are checked only for sensor kinds with a non-zero advanced level.
    if (!failure.Failed() && setup.SensorKind.IsAdvancedOptions != 0) {
        failure = CheckAdvancedOptions(setup, context.Settings);
    }
    if (!failure.Failed()) {
        failure = CheckSensor(setup, context);
    }
    return failure;
}
