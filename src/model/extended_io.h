#pragma once

#include <string>

#include "model/sensor_setup.h"

// Types of an extended (pass-through) channel, indexes of ExIOTypeName.
enum TExIOType : uint8_t {
    exRawRTD = 0,
    exRTD = 1,
    exAnalog1V = 2,
    exAnalog5V = 3,
    exAnalog10V = 4,
    exAnalog20ma = 5,
    exProbeHumdity = 6,
    exProbeHumidity = 7,
    exContact = 8,
};

inline constexpr int kExIOTypeCount = 9;

// "RawRTD", "RTD", ... "Contact"; "" outside the list.
std::string ExIOTypeName(int type);

// The extended-setup reply ("%%F4") into the setup; level is the sensor's
// IsAdvancedOptions. Returns an error text, empty on success; fields not reached before
// an error keep their values. An empty payload changes nothing but UsesExtended.
std::string DecodeExtendedIO(int level, const std::string& payload, TOEMAdvSensorSetup& setup);

// The extended-scaling reply ("%%F6"), channel 1 then channel 2. Returns an error text,
// empty on success.
std::string DecodeExtendedScaling(const std::string& payload, TOEMAdvEngrIO& channels);

// The full-scale high input of an extended I/O type in its physical unit (1 V, 5 V, 10 V,
// 20 mA; 0 for the types without an input range); the low end is 0 for every type.
double ExIOFullScaleInput(int type);
