#pragma once

#include <string>

#include "engine/cmd_info.h"
#include "model/sensor_kind.h"

// The scripts of the read-only queries Status, Info and Find Networks.

struct TStatusScriptOptions {
    int RadioType = 0;
    int FirmwareVersion = 0;  // the Wi-Fi radio's version number
    // Restart the Wi-Fi radio first (always builds the Wi-Fi script).
    bool Restart = false;
    bool ForceSensorCfg = false;  // "ForceSensorCfg"
};

TCmdScript BuildStatusScript(const TStatusScriptOptions& options);

// The 75-byte test packet the newer radios send to the destination during a Status.
std::string StatusTestPacket();

// sensorVersionChecked: the task identified the board before the script, so the line is the
// board's already.
TCmdScript BuildInfoScript(const TSensorKindInfo& identity, int radioType,
                           bool sensorVersionChecked);

// The radio's scan (BuildScanScript) behind the board's handshake on the radios that hand
// the line to the board (firmware version number 3 on, or "ForceSensorCfg").
TCmdScript BuildFindNetworksScript(int firmwareVersion, bool forceSensorCfg);
