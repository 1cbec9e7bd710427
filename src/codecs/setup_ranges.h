#pragma once

#include "codecs/setup_validation.h"

// The ranges of a setup's numbers and enumerations that need nothing of the sensor: what
// each one's encoding on the wire can carry (a byte, a multiple of 15 in a byte, a
// single-precision number, 1/28 s in a byte) or the values its table has. A value outside
// would be written as something else (cut to its low bits, wrapped, turned into infinity),
// so it is refused rather than written.
TSetupRuleFailure CheckSetupRanges(const TSensorSetup& setup);

// The ranges that depend on the sensor: the hysteresis, whose byte counts steps of channel 1's
// unit, and the WEP key number a WEP network is written with. A value equal to what the
// sensor holds (asRead) passes.
TSetupRuleFailure CheckSensorRanges(const TSensorSetup& setup, const TSensorSetup* asRead);
