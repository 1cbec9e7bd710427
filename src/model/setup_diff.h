#pragma once

#include <string>
#include <vector>

#include "model/sensor_setup.h"
#include "model/setup_json.h"

// A field whose value differs between two setups. Secrets are never given as they are:
// each side shows as many stars as the secret has characters.
struct TSetupDifference {
    std::string Path;
    std::string Left;
    std::string Right;
};

// The fields, in the order of the JSON form, in which the two setups differ; with only
// given, just those fields are compared.
std::vector<TSetupDifference> DiffSetups(const TSensorSetup& left, const TSensorSetup& right,
                                         const TSetupFieldSet* only = nullptr);

// The differences as lines "Path: left -> right", for a terminal or a log.
std::string DifferencesText(const std::vector<TSetupDifference>& differences);
