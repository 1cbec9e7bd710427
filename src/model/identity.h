#pragma once

#include <string>

#include "model/device_type.h"
#include "model/sensor_kind.h"

// The identity of the board from its version reply (identityPayload, "%%D0") and its
// identity reply (boardPayload, the first 28 characters of "%%B0"), both hexadecimal text.
// radioSupportsCCX is the Wi-Fi radio task's CCX capability. Never fails: what cannot be
// read stays at the "General" defaults.
TSensorKindInfo DecodeSensorIdentity(TDeviceType deviceType, const std::string& identityPayload,
                                     const std::string& boardPayload, int radioType,
                                     bool radioSupportsCCX);

// Process-wide: set once a board with advanced options of the first ("FA") or second
// ("FB") generation has been seen, by decoding or by loading a saved setup; never cleared
// during the run.
bool IdentityFlagFA();
bool IdentityFlagFB();
// Raises the flag of an IsAdvancedOptions level (1 FA, 2 FB; other levels nothing).
void RaiseIdentityFlag(int isAdvancedOptions);
// For tests only: both flags back to false.
void ResetIdentityFlagsForTest();
