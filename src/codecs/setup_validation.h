#pragma once

#include <string>
#include <vector>

#include "codecs/codec_settings.h"
#include "model/device_type.h"
#include "model/sensor_setup.h"
#include "model/value_lists.h"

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
    ChannelMask,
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
    IDUser,
    IDLocation,
    ChannelName,
    ChannelUnits,
    Description,
    Alarm,
};

// The first rule a setup breaks: its message (empty when every rule holds), its field and
// the field's path in the setup's JSON form ("Network.SSID").
struct TSetupRuleFailure {
    std::string Message;
    TSetupField Field = TSetupField::None;
    std::string Path;

    bool Failed() const { return !Message.empty(); }
};

// "Network.SSID: Must specify SSID!" (the message alone when no path is known).
std::string FailureText(const TSetupRuleFailure& failure);

// What decides which rules apply and which list values are offered.
struct TValidationContext {
    TDeviceType DeviceType = TDeviceType::UsbProgrammer;
    int RadioType = 0;
    TCodecSettings Settings;
    // The target sensor's setup as just read, when the caller has it: a list value or an
    // alarm limit equal to what the sensor holds passes although no list offers it (the
    // command-line tool writes back what it read; the window snaps to an offered entry).
    const TSensorSetup* AsRead = nullptr;
};

// The value rules an Update checks before it starts, in their fixed order: addresses, port,
// SSID, WEP key form, pass phrase, enterprise fields (Wi-Fi radios), CCX values (when CCX
// is enabled), advanced options (extended sensors), list values such as transmit period,
// tries and logging period, and the group time-out (counters). A beacon passes unchecked.
TSetupRuleFailure ValidateSetupValues(const TSensorSetup& setup, const TValidationContext& context);
// The same rules in two stages, for a window that checks its own controls between them:
// network, CCX and advanced options first, then the sensor's lists and the group time-out.
TSetupRuleFailure ValidateNetworkAndOptionValues(const TSensorSetup& setup,
                                                 const TValidationContext& context);
TSetupRuleFailure ValidateSensorListValues(const TSensorSetup& setup,
                                           const TValidationContext& context);

// The CCX values alone (enabled CCX: period, channel mask, data rate), as the CCX test
// packet needs them.
TSetupRuleFailure ValidateCcxValues(const TSensorSetup& setup, const TValidationContext& context);

// The limits the window's controls hold a setup to: text widths (SSID 32, pass phrase 64,
// WEP key 26, user name 30, enterprise password 40, ID user 10, ID location 38, channel
// names 7, channel units 4) and the alarm limits of channels with an alarm page (spans are
// multiples of 15 below the code that means "disabled"; values inside the unit's range;
// low below high). The window cannot produce other values; a setup file can.
TSetupRuleFailure ValidateSetupLimits(const TSensorSetup& setup, const TValidationContext& context);
// What needs nothing of the sensor: text widths, the characters of the texts and the ranges
// of the numbers (setup_text_rules.h, setup_ranges.h), so that a setup file is checked for
// them before any byte goes to the sensor.
TSetupRuleFailure ValidateSetupTexts(const TSensorSetup& setup, const TValidationContext& context);

// The value lists the window offers, as far as the rules need them.
// Transmit periods offered for a radio type (seconds).
std::vector<int> OfferedTransmitPeriods(int radioType, const TCodecSettings& settings);
// Logging periods offered (seconds; 3810 stands for "Disable").
std::vector<int> OfferedLoggingPeriods(int radioType, const TCodecSettings& settings);
// Humidity-probe poll times offered (seconds).
std::vector<int> OfferedProbePollTimes(const TCodecSettings& settings);
