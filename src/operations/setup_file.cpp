/*
 * Turns a setup file's JSON text into a checked setup with its list of given fields, then lays it
 * over the sensor's setup as read to fill an update request.
 */
#include "operations/setup_file.h"

void ReadAsTheSensorHolds(TOperationSettings& settings) {
    settings.Codec.EnableEnterprise = true;
}

TSetupRuleFailure ReadSetupFile(const std::string& json, int radioType, TSetupFile& file) {
    // Cleared first so that a failed parse leaves no values or fields from an earlier file.
    file = {};
    TSetupRuleFailure failure;
    failure.Message = SensorSetupFromJson(json, file.Given, &file.Fields);
    if (failure.Failed()) {
        return failure;
    }
    TValidationContext rules;
    rules.RadioType = radioType;
    return ValidateSetupTexts(file.Given, rules);
}

void ApplySetupFile(const TSetupFile& file, const TSensorSetup& asRead, TUpdateRequest& request) {
    request.Setup = asRead;
    CopySetupFields(file.Given, file.Fields, request.Setup);
    request.Supplied = file.Fields;
    request.AsRead = asRead;
}
