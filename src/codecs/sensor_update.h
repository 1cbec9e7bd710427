#pragma once

#include <string>

#include "engine/cmd_info.h"
#include "model/device_type.h"
#include "model/engr_units.h"
#include "model/sensor_setup.h"

// The sensor writes of an Update. The setup's SensorKind is the identity decoded from the
// sensor in the cable. Builders that return a text return an error text, empty on success.

// The transmit block, counter options, MAC, ID block, reporting options, channel alarms and
// the CCX block; a beacon gets its one option write only. connectWindow is the setting
// "ConnectWindow" (0 means 5.0 s).
std::string BuildSensorUpdate(TSensorSetup& setup, TCmdScript& script, TDeviceType deviceType,
                              int firmwareVersion, bool sensorFirst, const std::string& macText,
                              double connectWindow);
// "%%A3" and the channel alarm writes, when the kind has a report block.
void BuildReportBlock(TSensorSetup& setup, TCmdScript& script, int firmwareVersion);
// One "%%A5" (channel 1) or "%%A7" (channel 2) in the units of the channel's unit entry.
// Disabled limits are written as the entry's range ends, and the setup takes those values.
void BuildChannelAlarmWrite(TCmdScript& script, int channel, TSensorSetup& setup,
                            int firmwareVersion);
// The same for a channel scaled by the sensor's own scale and offset; the setup is not changed.
void BuildScaledChannelAlarmWrite(TCmdScript& script, int channel, const TSensorSetup& setup,
                                  int firmwareVersion, const TOEMAdvEngr& engr);
// "%%A9": the CCX blink-mode block.
void BuildCCXWrite(const TWifiNetworkSetup& network, TCmdScript& script);
// "%%F5", the three descriptors and "%%F7"; level is IsAdvancedOptions (1 or 2).
std::string BuildAdvancedUpdate(int level, const TOEMAdvSensorSetup& advancedSetup,
                                TCmdScript& script);

// The UTF-8 text shortened by whole characters from its end to at most maxBytes bytes.
std::string CutUtf8(const std::string& text, size_t maxBytes);
