#pragma once

#include <string>

#include "model/device_type.h"

// The text shown to the user for a command task's error: the radio's own sentence after a
// "MODEMWAITCNT" failure, a hint for a beacon that timed out, and the power/radio-type
// advice when the sensor did not answer the version request.
std::string ExplainTaskError(TDeviceType deviceType, const std::string& error);
