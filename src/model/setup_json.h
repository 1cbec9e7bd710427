#pragma once

#include <set>
#include <string>
#include <vector>

#include "model/sensor_setup.h"

// Fields of a setup by their paths in the JSON form ("TransmitPeriod", "Network.SSID",
// "AlarmChannelInfo[1].HighValue", "AdvancedSetup.ChannelName[0]").
using TSetupFieldSet = std::set<std::string>;

struct TSetupJsonOptions {
    // The pass phrase (or enterprise password) and the WEP key are left out unless asked for.
    bool ShowSecrets = false;
};

// A setup as JSON text with the record's own field names ("TransmitPeriod",
// "Network": {"SSID": ...}, "AlarmChannelInfo": [{...}, {...}]); enumerations as numbers;
// "schema": 1 at the top names the version of this form.
// Texts are the sensor's bytes read as Latin-1, the descriptions (UTF-8 on the sensor) as
// they are; a text ends at its first NUL (the padding of a fixed-width field).
std::string SensorSetupToJson(const TSensorSetup& setup, const TSetupJsonOptions& options = {});

// Reads JSON text over setup: fields the text leaves out keep the values setup has; the
// paths of the fields it gives go to given. "schema" may be left out (files written before
// the form was numbered) or be 1. A character of a single-byte text beyond U+00FF is refused, and
// so is a name given twice in one object. Returns an error text naming the field (empty on
// success); on error setup is unchanged.
std::string SensorSetupFromJson(const std::string& json, TSensorSetup& setup,
                                TSetupFieldSet* given = nullptr);

// Copies the listed fields of from into to; the others of to stay as they are.
void CopySetupFields(const TSensorSetup& from, const TSetupFieldSet& fields, TSensorSetup& to);

// One field of a setup as text, for showing and comparing setups.
struct TSetupFieldText {
    std::string Path;     // as in the JSON form: "Network.SSID", "AlarmChannelInfo[1].HighValue"
    std::string Text;     // UTF-8; numbers as the shortest text that reads back the same
    bool Secret = false;  // the pass phrase (or enterprise password) and the WEP key
};

// Every field of the setup, in the order of the JSON form.
std::vector<TSetupFieldText> SetupFieldTexts(const TSensorSetup& setup);
