#pragma once

#include <string>

#include "model/sensor_setup.h"

// A setup as JSON text with the record's own field names ("TransmitPeriod",
// "Network": {"SSID": ...}, "AlarmChannelInfo": [{...}, {...}]); enumerations as numbers.
std::string SensorSetupToJson(const TSensorSetup& setup);

// Reads JSON text over setup: fields the text leaves out keep the values setup has.
// Returns an error text naming the field (empty on success); on error setup is unchanged.
std::string SensorSetupFromJson(const std::string& json, TSensorSetup& setup);
