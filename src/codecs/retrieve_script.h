#pragma once

#include <optional>

#include "engine/cmd_info.h"
#include "model/device_type.h"
#include "model/sensor_setup.h"

// The Retrieve script for a sensor identity, the device behind the cable, the radio type
// and the Wi-Fi radio's firmware version number; nothing when it cannot be built.
// sensorFirst asks for a "!2SENSOR" entry before the sensor commands.
std::optional<TCmdScript> BuildRetrieveScript(const TSensorKindInfo& identity,
                                              TDeviceType deviceType, bool sensorFirst,
                                              int radioType, int firmwareVersion);
