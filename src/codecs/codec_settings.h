#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The settings the scripts and decoders depend on, as plain values, so the codecs stay
// pure functions. The operations layer fills this from the settings file; the
// defaults are those of a settings file without the keys.
struct TCodecSettings {
    // Decoding.
    int DefaultChannelMask = 0x7FF;  // "ChannelMask" parsed
    bool EnableEnterprise = false;   // "EnableEnterprise"

    // Sensor writes.
    double ConnectWindow = 0.0;  // "ConnectWindow"; 0 means the default 5.0 s

    // Radio options copied into the setup before the Wi-Fi sequence.
    bool DHCPCache = false;
    bool ARPCache = false;
    bool DNSCache = false;
    bool BroadcastExtraParms = false;
    int WLanRate = 8;
    bool ForceLowSignalThreshold = false;
    bool LowSignalThresholdEnable = false;
    int LowSignalThreshold = -70;
    int LowSignalThresholdAve = 1;
    int LowSignalThresholdLM = 0;

    // Wi-Fi sequence.
    int SubstituteChar = 7;  // "SubstituteChar" as a character code
    bool ForceSensorCfg = false;
    bool ForceWLanRate = false;
    bool EnableChannel12_13 = false;
    bool ForceEnterpriseIPStatic = true;
    bool EnableCCX = false;  // effective value
    bool UseDisplayCCX = false;
    std::vector<std::string> Commands;  // the "Commands" section in file order

    // Digi sequence.
    bool XSCSerializeAddress = false;  // effective value
    int XSCSNHopTable = 3;
    int XSCDefaultAddr = 0x505;
    int XSCDefaultHopTable = 5;
    int XSCHoldOffs = 5;
    int XSCPacketization = 10;
    int XSCPowerLevel = -1;

    // Value lists offered to the user (validation).
    bool XmitPeriodOverride = false;
    bool ForceLog30 = false;
    int MaxNumTries = 5;
    bool XSCSerializeAddressEnable = true;
};
