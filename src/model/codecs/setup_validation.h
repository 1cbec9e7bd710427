#pragma once

#include <string>
#include <vector>

#include "model/device_type.h"
#include "model/codecs/codec_settings.h"
#include "model/sensor_setup.h"

// The setting a failed rule points at, so that a window can show its page and control.
enum class TSetupField {
    None,
    StaticIP,
    SubnetMask,
    Gateway,
    DNS,
    Destination,
    DestinationPort,
    SSID,
    WepKey,
    Phrase,
    UserName,
    EnterprisePassword,
    Dynamic,
    CCXTransmitPeriod,
    CCXChannelMask,
    CCXDataRate,
    DisplayOnTime,
    ProbePollTime,
    BatteryLow,
    XmitStop,
    TransmitPeriod,
    Tries,
    LoggingPeriod,
    GroupTimeout,
};

// The first rule a setup breaks: its message (empty when every rule holds) and its field.
struct TSetupRuleFailure {
    std::string Message;
    TSetupField Field = TSetupField::None;

    bool Failed() const { return !Message.empty(); }
};

// What decides which rules apply and which list values are offered.
struct TValidationContext {
    TDeviceType DeviceType = TDeviceType::UsbProgrammer;
    int RadioType = 0;
    TCodecSettings Settings;
};

// The value rules an Update checks before it starts, in their fixed order: addresses, port,
// SSID, WEP key form, pass phrase, enterprise fields (Wi-Fi radios), CCX values (when CCX
// is enabled), advanced options (extended sensors), list values such as transmit period,
// tries and logging period, and the group time-out (counters). A beacon passes unchecked.
TSetupRuleFailure ValidateSetupValues(const TSensorSetup& setup, const TValidationContext& context);

// The value lists the window offers, as far as the rules need them.
// Transmit periods offered for a radio type (seconds).
std::vector<int> OfferedTransmitPeriods(int radioType, const TCodecSettings& settings);
// Logging periods offered (seconds; 3810 stands for "Disable").
std::vector<int> OfferedLoggingPeriods(int radioType, const TCodecSettings& settings);
inline constexpr int kLoggingDisabled = 3810;
