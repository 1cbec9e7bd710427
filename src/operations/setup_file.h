#pragma once

#include <string>

#include "codecs/setup_validation.h"
#include "model/sensor_setup.h"
#include "model/setup_json.h"
#include "operations/sensor_operations.h"

// A setup file of the command-line tool: what it says and which fields it gives. The file
// is the setup: its values stand over the program settings and the sensor's values; the
// fields it leaves out keep what the target sensor holds (or get the program settings where
// the window would put them in).
struct TSetupFile {
    TSensorSetup Given;  // the file over an empty setup
    TSetupFieldSet Fields;
};

// The settings of the tool's reads: the file holds what the sensor holds, so an enterprise
// network is read as one even where the window's option hides that mode (it would otherwise
// come back as a pre-shared key, and an Update of the file would blank the user name and
// password on the radio).
void ReadAsTheSensorHolds(TOperationSettings& settings);

// Reads the file's JSON text and checks what needs nothing of the sensor (the form of the
// JSON, single-byte texts, text widths), so that a broken file is refused before any byte
// goes to the sensor. The failure's Path names the field when one is at fault.
TSetupRuleFailure ReadSetupFile(const std::string& json, int radioType, TSetupFile& file);

// The setup to write: the file laid over the target sensor's setup as just read, with the
// file's fields supplied and the read setup as the reference for unchanged values.
void ApplySetupFile(const TSetupFile& file, const TSensorSetup& asRead, TUpdateRequest& request);
