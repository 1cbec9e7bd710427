#pragma once

#include <string>

#include "codecs/codec_settings.h"
#include "codecs/reply_list.h"
#include "model/device_type.h"
#include "model/sensor_setup.h"

// Reply decoders of a Retrieve. Each returns an error text, empty on success; values that
// are missing or do not parse fall back to their documented defaults.

// The sensor part: periods, tries, counter options, reporting options, identification
// texts, channel alarms and the CCX block. setup.DeviceType and setup.SensorKind must be set.
std::string DecodeSensorSettings(const TReplyList& replies, TSensorSetup& setup,
                                 int firmwareVersion, const std::string& identityPayload);
// The alarm limits of channel 1 or 2 in engineering units of the channel's unit entry.
void DecodeChannelAlarms(int channel, TSensorSetup& setup, const TReplyList& replies);
// The same for channels scaled by the sensor's own engineering scale and offset.
void DecodeScaledChannelAlarms(int channel, TSensorSetup& setup, const TReplyList& replies);
// The CCX blink-mode block ("%%A8").
std::string DecodeCCX(const TReplyList& replies, TWifiNetworkSetup& network);
// The Wi-Fi radio's "get" replies: addressing, destination, WLAN and security.
std::string DecodeWifiNetwork(const TReplyList& replies, TWifiNetworkSetup& network,
                              int firmwareVersion, bool newerFirmware,
                              const TCodecSettings& settings);
// Caching, antenna, broadcast, data-rate, managed-AP and connect-window fields.
std::string DecodeWifiExtras(const TReplyList& replies, TWifiNetworkSetup& network,
                             int firmwareVersion, int subType);
// The Digi radio's AT replies.
std::string DecodeDigiRadio(const TReplyList& replies, TSensorSetup& setup);
// The three descriptions of an extended sensor.
std::string DecodeDescriptors(const TReplyList& replies, TOEMAdvSensorSetup& advancedSetup);

// Whether the sensor's firmware (its "%%D0" reply data) carries the reporting options that
// include the signal strength: "D0", a version above 0x30 and "AF".
bool SensorHasExtraBroadcastParms(const std::string& identityPayload);

// What the decoding of a finished Retrieve needs besides the replies.
struct TRetrieveContext {
    TDeviceType DeviceType = TDeviceType::None;
    TSensorKindInfo Identity;
    int RadioType = 0;
    int FirmwareVersion = 0;      // V
    bool NewerFirmware = false;   // E
    int SubType = 0;              // S
    std::string IdentityPayload;  // reply data of "%%D0"
    std::string ExtScalingReply;  // reply data of "%%F6"
};

// The decoding order of a successful Retrieve; stops at the first error text.
std::string DecodeRetrieve(const TReplyList& replies, const TRetrieveContext& context,
                           const TCodecSettings& settings, TSensorSetup& setup);
