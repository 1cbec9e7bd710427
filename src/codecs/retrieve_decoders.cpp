/*
 * Turns the replies of a retrieve into a TSensorSetup. DecodeRetrieve sets the device type, kind
 * and sub type, then runs extended scaling, the Wi-Fi or Digi radio decoders, the sensor settings
 * and finally the descriptors, stopping at the first error text. The order matters because
 * DecodeScaledChannelAlarms reads the extended scaling channels decoded before it. Each decoder
 * substitutes defaults for missing fields; among the ones shown, only DecodeCCX produces an error.
 * Several fields are read from the same bits and strings the radio update writes, so a retrieve
 * followed by an update keeps them.
 */
#include "codecs/retrieve_decoders.h"

#include <cctype>

#include "core/text_utils.h"
#include "core/token.h"
#include "model/engr_units.h"
#include "model/extended_io.h"
#include "model/hex_fields.h"
#include "model/radio_type.h"

namespace {

// The user text BuildWifiRadioUpdate writes when there is no enterprise login; reading it back
// means no user.
constexpr const char* kEapUserPlaceholder = "________";
// The line of the radio's "get" output that carries the destination port before V 9.
constexpr const char* kPortLine = "port";

std::string UpTo(const std::string& text, char c) {
    const size_t at = text.find(c);
    return at == std::string::npos ? text : text.substr(0, at);
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return UpperCase(a) == UpperCase(b);
}

// A WEP key from the radio's key text: 13 groups of three characters, each giving two
// digits (a blank first character reads as "0").
std::string WepKeyOf(const std::string& keyText) {
    // The text needs at least 39 characters. Group g takes characters 3g and 3g+1, so " A 12..."
    // reads "0A12..." and 13 groups give 26 digits.
    if (keyText.size() <= 38) {
        return "";
    }
    std::string key;
    for (size_t group = 0; group < 13; ++group) {
        const size_t at = group * 3;
        key += keyText[at] == ' ' ? '0' : keyText[at];
        key += keyText[at + 1];
    }
    return UpperCase(key);
}

TAuthenType AuthenTypeOf(const std::string& authName, bool eapUserSet, int firmwareVersion,
                         bool newerFirmware, bool enableEnterprise) {
    // "MIXED" maps to enterprise or WPA2-PSK only with newer firmware and a user set. Otherwise
    // the name is compared case-insensitively with each type's radio name for this version, and
    // the first match wins. WPA2-PSK is raised to enterprise under the same conditions, and a name
    // that matches nothing gives atOpen.
    if (authName == "MIXED" && newerFirmware && eapUserSet) {
        return enableEnterprise ? atWPA2Enterprise : atWPA2PSK;
    }
    for (int type = 0; type < kAuthenTypeCount; ++type) {
        if (SameTextIgnoringCase(SecurityModule(type, firmwareVersion).RadioAuthName, authName)) {
            if (type == atWPA2PSK && newerFirmware && enableEnterprise && eapUserSet) {
                return atWPA2Enterprise;
            }
            return static_cast<TAuthenType>(type);
        }
    }
    return atOpen;
}

// One limit of a channel alarm: raw value as a signed 16-bit number and span code.
struct TRawLimit {
    int16_t Raw;
    int64_t SpanCode;
};

TRawLimit RawLimitAt(const std::string& payload, int position) {
    // The limit is the word at the position, read as signed ("FFF6" gives -10), with the span code
    // from the byte four characters later, defaulting to 1.
    const int64_t word = WordAt(payload, position, 0);
    return {static_cast<int16_t>(static_cast<uint16_t>(word)), ByteAt(payload, position + 4, 1)};
}

std::string AlarmPayload(const TReplyList& replies, int channel) {
    return ReplyValue(replies, channel == 1 ? "%%A4" : "%%A6");
}

// Hysteresis and alarm-on-exit come with channel 1 and use channel 1's unit entry.
void DecodeChannelOneOptions(TSensorSetup& setup, const TReplyList& replies) {
    const std::string a2 = ReplyValue(replies, "%%A2");
    const TEngrEnum e1 = FindEngrEnum(setup.SensorKind.EngEnum1);
    const double span = e1.EngrMax - e1.EngrMin;
    const int64_t h = ByteAt(a2, 5, 0);
    // Hysteresis is a percent of the unit's span. With h = 5, Scale 0.1 and a span of 100, it
    // gives 0.5. A zero span gives 0 instead of dividing.
    setup.Hysteresis = span != 0 ? h * e1.Scale / span * 100 : 0.0;
    setup.AlarmExit = (ByteAt(a2, 1, 0) & 0x01) != 0;
}

// Applies both limits of a channel; scale maps a raw count to engineering units.
template <typename ScaleRaw>
void ApplyAlarmLimits(TAlarmChannelInfo& info, const std::string& payload, bool keepDisabled,
                      ScaleRaw scale) {
    const TRawLimit high = RawLimitAt(payload, 1);
    // Span code 255 marks a disabled limit, and spans are the code times 15 (code 4 gives 60).
    // With keepDisabled, a disabled limit leaves its earlier value and span in place.
    info.HighEnable = high.SpanCode != 255;
    if (info.HighEnable || !keepDisabled) {
        info.HighValue = scale(high.Raw);
        info.HighSpan = static_cast<int32_t>(high.SpanCode * 15);
    }
    const TRawLimit low = RawLimitAt(payload, 7);
    info.LowEnable = low.SpanCode != 255;
    if (info.LowEnable || !keepDisabled) {
        info.LowValue = scale(low.Raw);
        info.LowSpan = static_cast<int32_t>(low.SpanCode * 15);
    }
}

}  // namespace

// The sensor must start with "D0", carry "AF" in characters 7 and 8, and have the byte at position
// 3 above 0x30.
bool SensorHasExtraBroadcastParms(const std::string& identityPayload) {
    return StartsWith(identityPayload, "D0") && CharsAt(identityPayload, 7, 2) == "AF" &&
           ByteAt(identityPayload, 3, 0) > 0x30;
}

void DecodeChannelAlarms(int channel, TSensorSetup& setup, const TReplyList& replies) {
    const TSensorKindInfo& identity = setup.SensorKind;
    if (channel == 1) {
        DecodeChannelOneOptions(setup, replies);
    }
    const TEngrEnum e = FindEngrEnum(channel == 1 ? identity.EngEnum1 : identity.EngEnum2);
    // Kind 6 shows its contact channel's limits even when they are disabled.
    const bool keepDisabled = identity.Kind != skAnalogCounter;
    // Limits are scaled with this channel's engineering unit entry as raw * Scale + Offset.
    ApplyAlarmLimits(setup.AlarmChannelInfo[channel - 1], AlarmPayload(replies, channel),
                     keepDisabled, [&e](int16_t raw) { return raw * e.Scale + e.Offset; });
}

void DecodeScaledChannelAlarms(int channel, TSensorSetup& setup, const TReplyList& replies) {
    if (channel == 1) {
        DecodeChannelOneOptions(setup, replies);
    }
    const TOEMAdvEngr engr = setup.AdvancedSetup.ExChannel[channel - 1];
    // Scalable channels use this channel's extended scaling from AdvancedSetup, which
    // DecodeRetrieve decodes first. Disabled limits always keep their earlier values here.
    ApplyAlarmLimits(setup.AlarmChannelInfo[channel - 1], AlarmPayload(replies, channel), true,
                     [&engr](int16_t raw) { return raw * engr.EngrScale + engr.EngrOffset; });
}

std::string DecodeSensorSettings(const TReplyList& replies, TSensorSetup& setup,
                                 int firmwareVersion, const std::string& identityPayload) {
    const TSensorKindInfo& identity = setup.SensorKind;
    const TDeviceType device = setup.DeviceType;

    // The transmit period is the word at position 13 of the "%%A0" payload.
    const int64_t period = WordAt(ReplyValue(replies, "%%A0"), 13, 0);
    // The sensor reports four minutes as 0x100.
    setup.TransmitPeriod = static_cast<int32_t>(period == 256 ? 240 : period);

    if (device == TDeviceType::Counter || device == TDeviceType::Beacon) {
        // Counters and beacons share the direction bit 0 of the first "%%E0" byte. Counters take a
        // group timeout from the byte at position 3 in 32nds (0x40 gives 2.0), and beacons take a
        // power flag from bit 3.
        const std::string e0 = ReplyValue(replies, "%%E0");
        const int64_t c = ByteAt(e0, 1, 0);
        setup.CounterDirection = (c & 0x01) != 0;
        if (device == TDeviceType::Counter) {
            setup.CounterGroupTimeout = ByteAt(e0, 3, 0) / 32.0;
        } else {
            setup.CounterPower = (c & 0x08) != 0;
        }
    }

    const bool noReportOptions = identity.Kind == skGeneral || identity.Kind == skCounterC ||
                                 (device == TDeviceType::Counter && !identity.Logging);
    if (noReportOptions) {
        // -1 in NoTries marks a kind without report options; nothing of "%%A2" is read for it
        // here.
        setup.NoTries = -1;
    } else {
        const std::string a2 = ReplyValue(replies, "%%A2");
        const int64_t f = ByteAt(a2, 1, 0);
        // The flags are read from the bits the reporting block is written with, so an
        // Update of what was read keeps them.
        setup.EnterpriseStaticIP = (f & 0x02) != 0;
        if (SensorHasExtraBroadcastParms(identityPayload)) {
            // For example, f = 0x1C gives IncludeRSSI true, class 3 and ExtraParmsFlag 1, while f
            // = 0x02 sets only EnterpriseStaticIP.
            setup.IncludeRSSI = (f & 0x0C) != 0;
            setup.RSSIXmitClass = static_cast<uint8_t>((f >> 2) & 0x03);
            setup.ExtraParmsFlag = static_cast<uint8_t>((f >> 4) & 0x01);
        } else {
            setup.IncludeRSSI = false;
            setup.RSSIXmitClass = 0;
            setup.ExtraParmsFlag = 0;
        }
        const int64_t n = ByteAt(a2, 3, 0);
        // Before v 9 the byte holds one less than the count, so 2 reads as 3. From v 9 on it is
        // the count itself, with 0 read as 1.
        if (firmwareVersion < 9) {
            setup.NoTries = static_cast<int32_t>(n + 1);
        } else {
            setup.NoTries = static_cast<int32_t>(n == 0 ? 1 : n);
        }
        // Kept for kinds without logging too: the reporting block writes the byte back.
        if (a2.size() > 7) {
            // The byte at position 7 counts in units of 30, so 0x04 gives 120.
            setup.LoggingPeriod = static_cast<int32_t>(ByteAt(a2, 7, 0) * 30);
        }
    }
    // Every logging kind has its identification texts read and written, also the kinds
    // without reporting options.
    if (identity.Logging) {
        // Uses the first 96 characters of "%%D1": characters 1 to 20 hold the user text and 21 to
        // 96 the location, each converted by HexToSensorText.
        const std::string d1 = CharsAt(ReplyValue(replies, "%%D1"), 1, 96);
        setup.IDUser = HexToSensorText(CharsAt(d1, 1, 20));
        setup.IDLocation = HexToSensorText(CharsAt(d1, 21, 76));
    } else {
        setup.IDUser.clear();
        setup.IDLocation.clear();
    }

    // Kinds without channels still write hysteresis and alarm-on-exit with their reporting
    // block; read them back so that an Update keeps them.
    if (KindChannelCount(identity.Kind) == 0 && KindHasReportBlock(identity)) {
        DecodeChannelOneOptions(setup, replies);
    }
    for (int channel = 1; channel <= KindChannelCount(identity.Kind); ++channel) {
        if (ChannelEngrScalable(identity, channel)) {
            DecodeScaledChannelAlarms(channel, setup, replies);
        } else {
            DecodeChannelAlarms(channel, setup, replies);
        }
    }
    if (identity.IsCCXSupported) {
        // CCX is decoded last, and its error becomes the result.
        return DecodeCCX(replies, setup.Network);
    }
    return "";
}

std::string DecodeCCX(const TReplyList& replies, TWifiNetworkSetup& network) {
    static const std::string kBadResponse = "%%A8 - Bad Response";
    const std::string a8 = ReplyValue(replies, "%%A8");
    // "%%A8" must have at least 12 characters to reach the rate byte at 11. The -1 fallbacks turn
    // a field that is not hexadecimal into the same bad response.
    if (a8.size() <= 11) {
        return kBadResponse;
    }
    const int64_t a = ByteAt(a8, 1, -1);
    const int64_t period = WordAt(a8, 3, -1);
    const int64_t mask = WordAt(a8, 7, -1);
    const int64_t rate = ByteAt(a8, 11, -1);
    if (a < 0 || period < 0 || mask < 0 || rate < 0) {
        return kBadResponse;
    }
    // 0 means CCX in use, and 255 means supported but unused; any other value means no support. A
    // period of 0 reads as 15, otherwise it counts in 15s (4 gives 60).
    network.UseCCX = a == 0;
    network.SupportCCX = a == 0 || a == 255;
    network.CCXTransmitPeriod = static_cast<int32_t>(period == 0 ? 15 : period * 15);
    network.CCXChannelMask = static_cast<int16_t>(static_cast<uint16_t>(mask));
    network.CCXDataRate = static_cast<uint8_t>(rate);
    return "";
}

std::string DecodeWifiNetwork(const TReplyList& replies, TWifiNetworkSetup& network,
                              int firmwareVersion, bool newerFirmware,
                              const TCodecSettings& settings) {
    const int v = firmwareVersion;
    const std::string dhcp = ReplyValue(replies, "DHCP");
    // Both "ON" and "CACHE" mean DHCP; the static fields are then cleared.
    network.IsDynamic = dhcp == "ON" || dhcp == "CACHE";
    if (network.IsDynamic) {
        network.StaticIP.clear();
        network.SubnetMask.clear();
        network.Gateway.clear();
        network.DNS.clear();
    } else {
        // The "IP" line carries ":port" after the address, which is cut off.
        network.StaticIP = UpTo(ReplyValue(replies, "IP"), ':');
        network.SubnetMask = ReplyValue(replies, "NM");
        network.Gateway = ReplyValue(replies, "GW");
        const std::string dns = ReplyValue(replies, "DNS");
        network.DNS = dns == "0.0.0.0" ? "" : dns;
    }

    if (v < 9) {
        const std::string name1 = ReplyValue(replies, "Name1");
        // Before v 9, from v 7 on a non-empty "Name1" wins; otherwise "ADDR" is used.
        network.Destination = (v >= 7 && !name1.empty()) ? name1 : ReplyValue(replies, "ADDR");
        network.DestinationPort = ReplyValue(replies, kPortLine);
    } else {
        const std::string host = ReplyValue(replies, "HOST");
        const size_t colon = host.find(':');
        if (colon != std::string::npos) {
            network.DestinationPort = host.substr(colon + 1, 5);
        }
        const std::string name = ReplyValue(replies, "Name");
        if (!name.empty() && ReplyValue(replies, "Backup") != "backup2") {
            network.Destination = name;
        } else {
            network.Destination = UpTo(host, ':');
        }
        if (network.Destination == "0.0.0.0") {
            network.Destination.clear();
        }
    }

    network.SSID = ReplyValue(replies, "SSID");
    // Channel 1 is used when "Chan" is missing or not decimal, and the settings' default mask when
    // "Mask" does not parse.
    network.Channel = static_cast<int32_t>(DecimalOr(ReplyValue(replies, "Chan"), 1));
    network.ChannelMask =
        ParseHexPrefixed(ReplyValue(replies, "Mask"), settings.DefaultChannelMask);

    std::string authName = ReplyValue(replies, "Auth");
    if (v > 13 && (authName == "MIXED" || StartsWith(authName, "WPA"))) {
        // The update records the chosen mode after "WA" in the radio's remote string.
        const std::string remote = ReplyValue(replies, "REMOTE");
        const size_t at = remote.find("WA");
        // Takes up to 20 characters after "WA", so "...WAWPA2" gives "WPA2". Without "WA", WPA2 is
        // assumed.
        authName = at == std::string::npos ? "WPA2" : remote.substr(at + 2, 20);
    }
    const std::string eapUser = ReplyValue(replies, "EAP_User");
    // An empty user name is no more an enterprise login than the placeholder: a radio set up
    // for a pre-shared key must not read as enterprise (and lose its pass phrase).
    const bool eapUserSet =
        !HasReply(replies, "EAP_User") || (!eapUser.empty() && eapUser != kEapUserPlaceholder);
    network.AuthenType =
        AuthenTypeOf(authName, eapUserSet, v, newerFirmware, settings.EnableEnterprise);

    // Every credential field is cleared first, so only the decoded type's field carries a value.
    network.Key.clear();
    network.SelectedKey = 0;
    network.Phrase.clear();
    network.UserName.clear();
    switch (network.AuthenType) {
        case atWEP: {
            int64_t keyNumber = 0;
            std::string keyText;
            if (v == 1) {
                // Version 1 names the active key, so ACTIVEKEY=2 reads "KEY2"; key 1 is the
                // default.
                keyNumber = DecimalOr(ReplyValue(replies, "ACTIVEKEY"), 1);
                keyText = ReplyValue(replies, "KEY" + std::to_string(keyNumber));
            } else {
                keyNumber = DecimalOr(ReplyValue(replies, "Keynum"), 1);
                keyText = ReplyValue(replies, "Key");
            }
            // WepKeyOf gives "" for a key text shorter than 39 characters.
            network.Key = WepKeyOf(keyText);
            network.SelectedKey = static_cast<int32_t>(keyNumber);
            break;
        }
        case atWPAPSK:
        case atWPA2PSK:
            network.Phrase = ReplyValue(replies, "Passphrase");
            break;
        case atWPA2Enterprise:
            network.UserName = eapUserSet ? eapUser : "";
            // The radio never prints the enterprise password, and its "Passphrase" is the
            // pre-shared key's: taken for the password, an Update would overwrite the real
            // one. The password stays unknown (empty) until the user types it.
            network.Phrase.clear();
            break;
        default:
            break;
    }
    return "";
}

std::string DecodeWifiExtras(const TReplyList& replies, TWifiNetworkSetup& network,
                             int firmwareVersion, int subType) {
    const int v = firmwareVersion;
    // Bits 0x20 (ARP) and 0x10 (DNS) as BuildWifiRadioUpdate writes them with "set ip flags".
    const int64_t flags = ParseHexPrefixed(ReplyValue(replies, "FLAGS"), 0);
    network.DHCPCaching = ReplyValue(replies, "DHCP") == "CACHE";
    network.ARPCaching = (flags & 0x20) != 0;
    network.DNSCaching = (flags & 0x10) != 0;
    network.UsingExtAnt = DecimalOr(ReplyValue(replies, "ExtAnt"), 0) > 0;
    network.ExtAntSupported = subType == 1;
    network.BroadcastExtraParms = ParseHexPrefixed(ReplyValue(replies, "Interval"), 0) == 1;

    const std::string rate = ReplyValue(replies, "Rate");
    if (v < 9) {
        // Before v 9 the rate is hexadecimal. From v 9 on it is the decimal at index 1 of the
        // comma-separated "Rate", and 0 when there are fewer than two pieces.
        network.DataRate = static_cast<int32_t>(ParseHexPrefixed(rate, 0));
    } else {
        const TToken pieces(rate, ',');
        network.DataRate =
            pieces.Count() < 2 ? 0 : static_cast<int32_t>(DecimalOr(pieces.Token(1), 0));
    }

    // Read only above v 10 and stored negated, so 70 becomes -70. 0 or a missing line turns
    // management off.
    const int64_t signal = v <= 10 ? 0 : DecimalOr(ReplyValue(replies, "Signal"), 0);
    network.ManagedAPs = signal > 0;
    network.ManagedAPsSignal = signal > 0 ? static_cast<int32_t>(-signal) : 0;

    const std::string a0 = ReplyValue(replies, "%%A0");
    // The byte at position 17 of "%%A0" counts in 28ths: 140 (also the fallback) gives 5.0, and 56
    // gives 2.0. An "%%A0" under 18 characters gives 5.0.
    network.ConnectWindow = a0.size() < 18 ? 5.0 : ByteAt(a0, 17, 140) / 28.0;
    return "";
}

std::string DecodeDigiRadio(const TReplyList& replies, TSensorSetup& setup) {
    const std::string address = ReplyValue(replies, "ATDT");
    // The whole "ATDT" reply is read as one hexadecimal number, so "5678" gives 0x5678.
    setup.DigiAddress =
        static_cast<uint16_t>(HexField(address, 1, static_cast<int>(address.size()), 0));
    setup.DigiHopTable = static_cast<uint8_t>(DecimalOr(ReplyValue(replies, "ATHP"), 0));
    // -1 when there is no "ATPL" reply, which makes BuildDigiRadioUpdate skip the power level.
    setup.DigiPowerLevel = static_cast<int32_t>(DecimalOr(ReplyValue(replies, "ATPL"), -1));
    setup.DigiVersion = static_cast<uint16_t>(DecimalOr(ReplyValue(replies, "ATVR"), 0));
    setup.DigiHoldOffs = static_cast<int32_t>(DecimalOr(ReplyValue(replies, "ATRN"), 0));
    setup.DigiPacketization = static_cast<int32_t>(DecimalOr(ReplyValue(replies, "ATRO"), 0));
    return "";
}

std::string DecodeDescriptors(const TReplyList& replies, TOEMAdvSensorSetup& advancedSetup) {
    advancedSetup.SensorDesc = HexToSensorText(ReplyValue(replies, "%%EF0003"));
    advancedSetup.ChannelDesc[0] = HexToSensorText(ReplyValue(replies, "%%EF0004"));
    advancedSetup.ChannelDesc[1] = HexToSensorText(ReplyValue(replies, "%%EF0005"));
    return "";
}

std::string DecodeRetrieve(const TReplyList& replies, const TRetrieveContext& context,
                           const TCodecSettings& settings, TSensorSetup& setup) {
    setup.DeviceType = context.DeviceType;
    setup.SensorKind = context.Identity;
    setup.SubType = context.SubType;
    std::string error;
    // Extended scaling comes first because the scaled channel alarms read these channels.
    if (context.Identity.IsAdvancedOptions != 0) {
        error = DecodeExtendedScaling(context.ExtScalingReply, setup.AdvancedSetup.ExChannel);
        if (!error.empty()) {
            return error;
        }
    }
    // Radio types other than Wi-Fi and Digi XSC decode no radio fields.
    if (context.RadioType == rtWifi) {
        error = DecodeWifiNetwork(replies, setup.Network, context.FirmwareVersion,
                                  context.NewerFirmware, settings);
        if (error.empty()) {
            error =
                DecodeWifiExtras(replies, setup.Network, context.FirmwareVersion, context.SubType);
        }
    } else if (context.RadioType == rtDigiXSC) {
        error = DecodeDigiRadio(replies, setup);
    }
    if (error.empty()) {
        error =
            DecodeSensorSettings(replies, setup, context.FirmwareVersion, context.IdentityPayload);
    }
    if (error.empty() && context.Identity.IsAdvancedOptions != 0) {
        error = DecodeDescriptors(replies, setup.AdvancedSetup);
    }
    return error;
}
