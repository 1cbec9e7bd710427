#pragma once

#include <string>
#include <vector>

#include "model/device_type.h"
#include "model/sensor_setup.h"
#include "model/setup_json.h"

// Verification after an Update: the sensor is read back and what it now holds is compared,
// field by field, with what the Update wrote.

inline constexpr const char* kConfiguredAndVerified = "Configured and verified";

struct TVerificationInput {
    TDeviceType DeviceType = TDeviceType::UsbProgrammer;
    int RadioType = 1;
    // The setup as the Update wrote it (TUpdateOutcome::Written).
    const TSensorSetup* Written = nullptr;
    // The fields the caller gave itself (TUpdateRequest::Supplied): of the values an Update
    // otherwise takes from the program settings, only these are known to the written setup.
    const TSetupFieldSet* Supplied = nullptr;
};

// The paths of the fields the sensor holds otherwise than written, in the order of the JSON
// form; empty when everything written reads back. Values a Retrieve cannot read (the
// enterprise password, the radio's read-only facts, a disabled limit's value) and values
// the Update derives from program settings are not compared; numbers are compared at the
// resolution the sensor stores them in. Secrets are compared, never shown: only paths come
// back.
std::vector<std::string> UnverifiedFields(const TVerificationInput& input,
                                          const TSensorSetup& readBack);

// The fields that were compared (for an audit line).
std::vector<std::string> VerifiedFields(const TVerificationInput& input);

// "Verification failed: the sensor holds other values in TransmitPeriod, IDUser."
std::string VerificationFailureText(const std::vector<std::string>& fields);
