#pragma once

#include <string>
#include <vector>

#include "model/sensor_setup.h"
#include "model/setup_json.h"

// A field whose value differs between two setups, as a terminal may show it (control
// characters escaped). Secrets are never given as they are: a secret shows as a fixed row of
// stars, an empty one as nothing.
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
