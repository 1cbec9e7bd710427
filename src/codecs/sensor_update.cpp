/*
 * Appends the sensor writes of an Update to a script as hexadecimal command texts built from setup
 * fields. BuildSensorUpdate writes the transmit block first, then the counter, MAC and ID writes.
 * It then calls BuildReportBlock, which writes "%%A3" and one alarm write per channel through the
 * plain or the scaled builder. The CCX block comes last. BuildChannelAlarmWrite changes the setup:
 * a disabled limit takes the range end and the disabled span it is written as. Every builder that
 * returns a text returns an empty one.
 */
#include "codecs/sensor_update.h"

#include <cmath>
#include <cstdlib>

#include "codecs/script_builder.h"
#include "model/hex_fields.h"

namespace {

constexpr int kWriteTimeoutMs = 600;
constexpr int kSlowWriteTimeoutMs = 2000;
constexpr int kDisabledSpanCode = 255;
constexpr int kDisabledSpanSeconds = 3825;

// Radios before version number 6 may not pass the alarm and option writes through.
bool WritesTolerant(int firmwareVersion) {
    return firmwareVersion < 6;
}

// Round to nearest with ties to even, as the sensor's tools always did; values beyond the
// 32-bit range (a zero scale, say) are cut instead of overflowing.
int64_t RoundToNearest(double value) {
    // NaN and infinity give 0, not a cut value.
    if (!std::isfinite(value)) {
        return 0;
    }
    const double clamped = std::fmax(std::fmin(value, 2147483647.0), -2147483648.0);
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(clamped));
}

void AddAlarmWrite(TCmdScript& script, int channel, int64_t highRaw, int highSpan, int64_t lowRaw,
                   int lowSpan, int firmwareVersion) {
    // Any channel other than 1 writes "%%A7".
    const std::string digit = channel == 1 ? "5" : "7";
    // The layout is four digits of high raw, two of high span, four of low raw and two of low
    // span; for example, high 0x7FFF with span 255 and low 0 with span 255 on channel 1 gives
    // "%%A57FFFFF0000FF".
    TScriptBuilder(script).Sensor("%%A" + digit + Hex16(static_cast<int>(highRaw)) +
                                      Hex2(highSpan) + Hex16(static_cast<int>(lowRaw)) +
                                      Hex2(lowSpan),
                                  false, kSlowWriteTimeoutMs, WritesTolerant(firmwareVersion));
}

std::string DescriptorHex(const std::string& utf8) {
    // The text is shortened to at most 32 bytes on a character boundary before it is turned into
    // hexadecimal.
    return FixedHex(CutUtf8(utf8, 32), 32);
}

// 42 characters of one extended channel, or "" when a value cannot be formatted.
std::string ScalingHex(const TOEMAdvEngr& engr) {
    // A conversion error in any one of the four numbers drops the whole channel's text.
    try {
        return FloatToHex(engr.EngrScale) + FloatToHex(engr.EngrOffset) +
               FloatToHex(engr.ConvScale) + FloatToHex(engr.ConvOffset) + FixedHex(engr.Units, 4) +
               Hex2(engr.Decimals);
    } catch (const EConvertError&) {
        return "";
    }
}

struct TLimitWrite {
    int64_t raw;
    int span;
};

// What one alarm limit writes. A disabled limit writes the range end it sits on and the
// disabled span, and the setup shows those values from then on.
TLimitWrite LimitWrite(int32_t code, bool enabled, double& value, int32_t& span,
                       int64_t disabledRaw, double disabledValue) {
    if (enabled) {
        return {EngrToRaw(code, value), SpanToCode(span)};
    }
    // A disabled limit overwrites the caller's value and span through the references, which is how
    // the setup comes to show them.
    value = disabledValue;
    span = kDisabledSpanSeconds;
    return {disabledRaw, kDisabledSpanCode};
}

}  // namespace

std::string CutUtf8(const std::string& text, size_t maxBytes) {
    std::string cut = text;
    // Each pass removes one whole character. For example, "aé" (61 C3 A9) cut to 2 bytes steps end
    // from 2 past the continuation byte A9 to the lead byte C3 at 1, and resize(1) leaves "a".
    while (cut.size() > maxBytes) {
        // Drop continuation bytes, then the lead byte of the last character.
        size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) {
            --end;
        }
        cut.resize(end);
    }
    return cut;
}

std::string BuildSensorUpdate(TSensorSetup& setup, TCmdScript& script, TDeviceType deviceType,
                              int firmwareVersion, bool sensorFirst, const std::string& macText,
                              double connectWindow) {
    TScriptBuilder add(script);
    const int v = firmwareVersion;
    // Direction sets bit 1 or bit 2, and power sets bit 8 or bit 4: direction on with power off
    // gives 5, sent as "%%E105". Nothing else is written for a beacon.
    if (deviceType == TDeviceType::Beacon) {
        const int options = (setup.CounterDirection ? 1 : 2) | (setup.CounterPower ? 8 : 4);
        add.Sensor("%%E1" + Hex2(options), false, kWriteTimeoutMs);
        return "";
    }
    if (sensorFirst) {
        add.Directive("!2SENSOR", kSlowWriteTimeoutMs);
    }
    // A window within 0.01 of zero counts as 0 and becomes 5.0 s.
    const double window = std::fabs(connectWindow) < 0.01 ? 5.0 : connectWindow;
    // Radios before version 9 carry four minutes as 0x100.
    const int period = (v < 9 && setup.TransmitPeriod == 240) ? 256 : setup.TransmitPeriod;
    // The window is sent in 1/28 s, truncated: 5.0 s gives 140, "8C". Only this write and the CCX
    // write keep their replies.
    add.Sensor("%%A1000000" + Hex16(period) + Hex2(static_cast<int64_t>(window * 28)), true,
               kWriteTimeoutMs);
    if (deviceType == TDeviceType::Counter) {
        // The group timeout goes in 1/32 units: 2.5 gives 80, "50".
        add.Sensor("%%E1" + Hex2(setup.CounterDirection ? 1 : 2) +
                       Hex2(RoundToNearest(setup.CounterGroupTimeout * 32)),
                   false, kWriteTimeoutMs);
    }
    // The MAC write is sent only above version 7.
    if (v > 7) {
        add.Sensor("%%F1" + Hex17(macText), false, kWriteTimeoutMs);
    }
    if (setup.SensorKind.Logging) {
        add.Sensor("%%D2" + FixedHex(setup.IDUser, 10) + FixedHex(setup.IDLocation, 38), false,
                   kWriteTimeoutMs);
    }
    BuildReportBlock(setup, script, v);
    if (setup.SensorKind.IsCCXSupported) {
        BuildCCXWrite(setup.Network, script);
    }
    return "";
}

void BuildReportBlock(TSensorSetup& setup, TCmdScript& script, int firmwareVersion) {
    const TSensorKindInfo& identity = setup.SensorKind;
    if (!KindHasReportBlock(identity)) {
        return;
    }
    const int v = firmwareVersion;
    // Bit 0 is the alarm on exit, bit 1 the static IP, bits 2 and 3 the RSSI class when it is
    // included, and bit 4 the extra-parms flag. With all set and class 3, the flags are 1|2|12|16
    // = 31, "1F".
    const int flags = (setup.AlarmExit ? 0x01 : 0) | (setup.EnterpriseStaticIP ? 0x02 : 0) |
                      ((setup.IncludeRSSI ? setup.RSSIXmitClass : 0) << 2) |
                      (setup.ExtraParmsFlag << 4);
    // The read side adds the one back for radios before version 9.
    const int tries = setup.NoTries - (v < 9 ? 1 : 0);
    const TEngrEnum& e = FindEngrEnum(identity.EngEnum1);
    // The hysteresis percentage becomes channel 1's raw steps: a range of 0 to 100 at 2 % with a
    // scale of 0.1 gives 20, "14".
    const int64_t hysteresis =
        RoundToNearest((e.EngrMax - e.EngrMin) * setup.Hysteresis / 100 / e.Scale);
    // Integer division counts whole 30 s steps, so both 90 and 100 give 3.
    const int logging = setup.LoggingPeriod / 30;
    TScriptBuilder(script).Sensor(
        "%%A3" + Hex2(flags) + Hex2(tries) + Hex2(hysteresis) + Hex2(logging), false,
        kSlowWriteTimeoutMs, WritesTolerant(v));

    const int channels = KindChannelCount(identity.Kind);
    for (int channel = 1; channel <= channels; ++channel) {
        if (ChannelEngrScalable(identity, channel)) {
            BuildScaledChannelAlarmWrite(script, channel, setup, v,
                                         setup.AdvancedSetup.ExChannel[channel - 1]);
        } else {
            BuildChannelAlarmWrite(script, channel, setup, v);
        }
    }
    if (channels == 1) {
        // The unused second channel is written with both limits off.
        TScriptBuilder(script).Sensor("%%A70FFFFF0000FF", false, kSlowWriteTimeoutMs,
                                      WritesTolerant(v));
    }
}

void BuildChannelAlarmWrite(TCmdScript& script, int channel, TSensorSetup& setup,
                            int firmwareVersion) {
    const TSensorKindInfo& identity = setup.SensorKind;
    // The analog B kinds get no alarm write.
    if (identity.Kind == skAnalogB || identity.Kind == skDualAnalogB) {
        return;
    }
    const int32_t code = channel == 1 ? identity.EngEnum1 : identity.EngEnum2;
    const TEngrEnum& e = FindEngrEnum(code);
    TAlarmChannelInfo& info = setup.AlarmChannelInfo[channel - 1];

    const TLimitWrite high =
        LimitWrite(code, info.HighEnable, info.HighValue, info.HighSpan, e.RawMax, e.EngrMax);
    const TLimitWrite low =
        LimitWrite(code, info.LowEnable, info.LowValue, info.LowSpan, e.RawMin, e.EngrMin);
    AddAlarmWrite(script, channel, high.raw, high.span, low.raw, low.span, firmwareVersion);
}

void BuildScaledChannelAlarmWrite(TCmdScript& script, int channel, const TSensorSetup& setup,
                                  int firmwareVersion, const TOEMAdvEngr& engr) {
    if (setup.SensorKind.Kind == skAnalogB || setup.SensorKind.Kind == skDualAnalogB) {
        return;
    }
    const TAlarmChannelInfo& info = setup.AlarmChannelInfo[channel - 1];
    // This inverts value = raw × scale + offset; with a scale of 0.5 and an offset of 10, a value
    // of 20 gives raw 20.
    const auto toRaw = [&engr](double value) {
        return RoundToNearest((value - engr.EngrOffset) / engr.EngrScale);
    };
    // Disabled limits write 0x7FFF or 0 with the disabled span, and here the setup keeps its
    // values.
    const int64_t highRaw = info.HighEnable ? toRaw(info.HighValue) : 0x7FFF;
    const int highSpan = info.HighEnable ? SpanToCode(info.HighSpan) : kDisabledSpanCode;
    const int64_t lowRaw = info.LowEnable ? toRaw(info.LowValue) : 0;
    const int lowSpan = info.LowEnable ? SpanToCode(info.LowSpan) : kDisabledSpanCode;
    AddAlarmWrite(script, channel, highRaw, highSpan, lowRaw, lowSpan, firmwareVersion);
}

void BuildCCXWrite(const TWifiNetworkSetup& network, TCmdScript& script) {
    TScriptBuilder add(script);
    // If either flag is off, the fixed block is written.
    if (!network.SupportCCX || !network.UseCCX) {
        // CCX off: period 60 s, channels 1, 6 and 11, rate 8.
        add.Sensor("%%A9FF0004042108", true, kWriteTimeoutMs);
        return;
    }
    // The period is sent in 15 s counts: 60 gives "0004", after the "00" that an enabled block
    // starts with.
    add.Sensor("%%A900" + Hex16(network.CCXTransmitPeriod / 15) + Hex16(network.CCXChannelMask) +
                   Hex2(network.CCXDataRate),
               true, kWriteTimeoutMs);
}

std::string BuildAdvancedUpdate(int level, const TOEMAdvSensorSetup& advancedSetup,
                                TCmdScript& script) {
    TScriptBuilder add(script);
    const TOEMAdvSensorSetup& a = advancedSetup;
    // Level-2 boards offer no attention setting; their bit goes back as it was read.
    const int flags = (a.SpeakerEnable ? 0x01 : 0) | (a.AttentionEnable ? 0x80 : 0);
    // The probe poll time goes in 15 s counts, so 60 gives 4.
    std::string options = "%%F5" + Hex2(a.ExEEU[0]) + Hex2(a.ExEEU[1]) + Hex2(a.ExIOType[0]) +
                          Hex2(a.ExIOType[1]) + Hex2(a.ProbePollTime / 15) + Hex2(a.DisplayOnTime) +
                          Hex2(a.XmitStop) + Hex2(a.BatteryLow) + Hex2(flags);
    // Only level 2 adds the two channel names, as seven fixed-width entries each.
    if (level == 2) {
        options += FixedHex(a.ChannelName[0], 7) + FixedHex(a.ChannelName[1], 7);
    }
    add.Sensor(options, true, kWriteTimeoutMs);
    // Descriptors 0003 to 0005 are the same three that the Retrieve reads with "%%EF".
    add.Sensor("%%EE0003" + DescriptorHex(a.SensorDesc), true, kWriteTimeoutMs);
    add.Sensor("%%EE0004" + DescriptorHex(a.ChannelDesc[0]), true, kWriteTimeoutMs);
    add.Sensor("%%EE0005" + DescriptorHex(a.ChannelDesc[1]), true, kWriteTimeoutMs);
    add.Sensor("%%F7" + ScalingHex(a.ExChannel[0]) + ScalingHex(a.ExChannel[1]), true,
               kWriteTimeoutMs);
    return "";
}
