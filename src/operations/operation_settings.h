#pragma once

#include "codecs/codec_settings.h"

class TQuorvaneSettings;

// The settings a Retrieve and an Update read, gathered once when the operation starts.
struct TOperationSettings {
    TCodecSettings Codec;
    // Attempts to reach the radio's command mode: 7 in extended command mode, else 4.
    int RadioTries = 4;
    // "ExternalAntenna": 0 internal, 1 external, any other value as the radio reports.
    int ExternalAntenna = -1;
    // "RSSITransmitMultiple" as a class (1 .. 3).
    int RSSITransmitClass = 3;
    bool XSCSerializeAddressEnable = true;
    bool EnablePassword = false;
};

TOperationSettings ReadOperationSettings(TQuorvaneSettings& settings);
