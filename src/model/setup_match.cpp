/*
 * Decides whether a setup read back from a file is the one the pages show, comparing only the
 * fields the pages edit for this sensor's kind and radio. SensorSetupMatches checks the kind first
 * and returns early for beacons. It then checks the counter fields, the network (Wi-Fi only,
 * through NetworkPartsEqual), tries and transmit period (any radio), the logging period, and last
 * the advanced options through AdvancedPartsEqual. Numbers whose controls are coarse are compared
 * within a tolerance rather than exactly. The context tells which lists are enabled or selected,
 * and an enabled list with no selection counts as a mismatch.
 */
#include "model/setup_match.h"

#include <cmath>

#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"

namespace {

// Channel value for "Auto Find"; only with it is the channel mask compared, since a fixed channel
// leaves the mask unused.
constexpr int kAutoFindChannel = 0;
// The group timeout's resolution on the sensor: 1/32 s.
constexpr double kGroupTimeoutResolution = 0.03125;

// Compares only the secrets the authentication type of a uses. The caller has already required
// equal types, so the switch on a alone is enough. Types with no secret match.
bool SecretsEqual(const TWifiNetworkSetup& a, const TWifiNetworkSetup& b) {
    switch (a.AuthenType) {
        case atWEP:
            return a.SelectedKey == b.SelectedKey && a.Key == b.Key;
        case atWPAPSK:
        case atWPA2PSK:
            return a.Phrase == b.Phrase;
        case atWPA2Enterprise:
            return a.UserName == b.UserName && a.Phrase == b.Phrase;
        default:
            return true;
    }
}

// The kind from the pages decides what counts: IsAdvancedOptions 1 adds XmitStop, 2 adds the
// channel names. A channel's engineering scaling is compared only when the kind lets that channel
// be both defined and scaled.
bool AdvancedPartsEqual(const TSensorSetup& pages, const TSensorSetup& stored) {
    const TOEMAdvSensorSetup& a = pages.AdvancedSetup;
    const TOEMAdvSensorSetup& b = stored.AdvancedSetup;
    const TSensorKindInfo& kind = pages.SensorKind;
    if (a.SpeakerEnable != b.SpeakerEnable || a.AttentionEnable != b.AttentionEnable ||
        a.DisplayOnTime != b.DisplayOnTime || a.ProbePollTime != b.ProbePollTime ||
        a.BatteryLow != b.BatteryLow) {
        return false;
    }
    if (kind.IsAdvancedOptions == 1 && a.XmitStop != b.XmitStop) {
        return false;
    }
    if (kind.IsAdvancedOptions == 2 && a.ChannelName != b.ChannelName) {
        return false;
    }
    for (int channel = 1; channel <= 2; ++channel) {
        if (!ChannelIODefinable(kind, channel) || !ChannelEngrScalable(kind, channel)) {
            continue;
        }
        const TOEMAdvEngr& x = a.ExChannel[channel - 1];
        const TOEMAdvEngr& y = b.ExChannel[channel - 1];
        // Equal as far as the stored number of decimals shows them.
        const double tolerance = std::pow(10.0, -y.Decimals);
        if (std::fabs(x.ConvScale - y.ConvScale) > tolerance ||
            std::fabs(x.ConvOffset - y.ConvOffset) > tolerance || x.Units != y.Units ||
            x.Decimals != y.Decimals) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool NetworkPartsEqual(const TWifiNetworkSetup& pages, const TWifiNetworkSetup& stored,
                       const TSetupMatchContext& context) {
    const TWifiNetworkSetup& a = pages;
    const TWifiNetworkSetup& b = stored;
    if (a.IsDynamic != b.IsDynamic) {
        return false;
    }
    // With DHCP the static addresses are not used, so differences there are ignored.
    if (!a.IsDynamic && (a.StaticIP != b.StaticIP || a.SubnetMask != b.SubnetMask ||
                         a.Gateway != b.Gateway || a.DNS != b.DNS)) {
        return false;
    }
    if (a.Destination != b.Destination || a.DestinationPort != b.DestinationPort ||
        a.SSID != b.SSID || a.Channel != b.Channel) {
        return false;
    }
    if (a.Channel == kAutoFindChannel && a.ChannelMask != b.ChannelMask) {
        return false;
    }
    if (a.AuthenType != b.AuthenType || !SecretsEqual(a, b)) {
        return false;
    }
    // CCX fields count only when the option is on and the saved setup holds the CCX keys;
    // otherwise they are ignored.
    if (context.EnableCCX && context.StoredSupportsCCX) {
        if (a.UseCCX != b.UseCCX) {
            return false;
        }
        if (a.UseCCX && (a.CCXTransmitPeriod != b.CCXTransmitPeriod ||
                         a.CCXChannelMask != b.CCXChannelMask || a.CCXDataRate != b.CCXDataRate)) {
            return false;
        }
    }
    return true;
}

bool SensorSetupMatches(const TSensorSetup& pages, const TSensorSetup& stored,
                        const TSetupMatchContext& context) {
    const TSensorKindInfo& kind = pages.SensorKind;
    if (!SameSensorKind(kind, stored.SensorKind)) {
        return false;
    }
    // A beacon shows only direction and power, so those two decide alone and the radio, logging
    // and advanced parts are skipped.
    if (pages.DeviceType == TDeviceType::Beacon) {
        return pages.CounterDirection == stored.CounterDirection &&
               pages.CounterPower == stored.CounterPower;
    }
    const bool counter = pages.DeviceType == TDeviceType::Counter;
    // Within 1/32 s: 2.0 against 2.03 matches, but 2.0 against 2.04 does not (0.04 > 0.03125).
    if (counter && (std::fabs(pages.CounterGroupTimeout - stored.CounterGroupTimeout) >
                        kGroupTimeoutResolution ||
                    pages.CounterDirection != stored.CounterDirection)) {
        return false;
    }
    if (context.RadioType == rtWifi && !NetworkPartsEqual(pages.Network, stored.Network, context)) {
        return false;
    }
    if (context.RadioType != rtNone) {
        if (context.TriesEnabled && pages.NoTries != stored.NoTries) {
            return false;
        }
        // An unselected transmit period list fails the match even when the stored and shown values
        // are equal.
        if (!context.TransmitPeriodSelected || pages.TransmitPeriod != stored.TransmitPeriod) {
            return false;
        }
    }
    // Compared only when the kind logs and the list is enabled; in that case a missing selection
    // fails the match.
    if (kind.Logging && context.LoggingListEnabled &&
        (!context.LoggingSelected || pages.LoggingPeriod != stored.LoggingPeriod)) {
        return false;
    }
    // Kinds without advanced options are matched once they reach this point.
    return kind.IsAdvancedOptions == 0 || AdvancedPartsEqual(pages, stored);
}
