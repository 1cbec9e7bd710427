#pragma once

#include <string>

#include "engine/cmd_info.h"
#include "codecs/codec_settings.h"
#include "model/sensor_setup.h"

// What the Wi-Fi radio task learned about the radio while reaching it.
struct TWifiRadioFacts {
    int FirmwareVersion = 0;      // V
    bool NewerFirmware = false;   // E
    std::string IdentityPayload;  // the sensor's "%%D0" reply data
    // The radio's image list ("ls"): whether it was read, whether it holds both the
    // normal and the CCX firmware, their image numbers and the current boot image
    // (-1 when unknown).
    bool ImageListRead = false;
    bool HasCcxImages = false;
    int StandardImageNumber = -1;
    int CcxImageNumber = -1;
    int BootImageNumber = -1;
};

inline constexpr const char* kEnterpriseNotSupported =
    "WPA Enterprise Authentication Mode is not supported by this sensor!";
inline constexpr const char* kNoBootImage = "Cannot find valid code image to boot!";

// Copies the radio options of the settings into the setup before the Wi-Fi sequence.
void FillRadioUpdateOptions(TSensorSetup& setup, int firmwareVersion,
                            const TCodecSettings& settings);
// The Wi-Fi radio's command sequence: addressing, destination, WLAN security, data rate,
// options, the "Commands" section, save, boot image and reboot. serialText is the sensor's
// serial number as sent. Returns an error text. From version 9 on the channel mask sent is
// the fixed channel's own bit, or for "Auto Find" the mask without channels 12 and 13 unless
// the settings allow them; with channelMaskGiven (a setup file's mask) it is sent as it stands.
std::string BuildWifiRadioUpdate(TSensorSetup& setup, TCmdScript& script,
                                 const std::string& serialText, const TWifiRadioFacts& radio,
                                 const TCodecSettings& settings, bool channelMaskGiven = false);
// The Digi radio's AT sequence.
void BuildDigiRadioUpdate(TCmdScript& script, const std::string& serialText,
                          const TCodecSettings& settings);

// The radio command line cannot carry blanks inside an argument.
std::string SubstituteBlanks(const std::string& text, int firmwareVersion, int substituteChar);
