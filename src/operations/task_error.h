#pragma once

#include <string>

#include "engine/error_texts.h"
#include "model/device_type.h"

// The text shown to the user for a command task's error, decided by the error's kind and
// failed step: the radio's own sentence after a "MODEMWAITCNT" failure, a hint for a beacon
// that timed out, the power-cycle advice for a radio that never answered, and the
// power/radio-type advice when the sensor did not answer the version request (a login refused
// within that request, and a cable pulled during it, keep their own texts). `shown` is the text the operation made of the error
// (the error's text, or it with a hint added); it is what the explanation starts from.
std::string ExplainTaskError(TDeviceType deviceType, const TError& error, const std::string& shown);
inline std::string ExplainTaskError(TDeviceType deviceType, const TError& error) {
    return ExplainTaskError(deviceType, error, error.Text());
}
