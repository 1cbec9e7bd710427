#pragma once

#include <optional>
#include <string>
#include <vector>

#include "operations/output_record.h"
#include "operations/query_operations.h"
#include "operations/sensor_operations.h"

// The records of the commands that ask the sensor: identify, status, info and scan, in the
// keys of the output schema (docs/schema/). Nothing secret is in them.
TOutputRecord IdentityRecord(const TSensorFacts& facts, TDeviceType deviceType);
TOutputRecord StatusRecord(const TStatusOutcome& outcome);
TOutputRecord InfoRecord(const TInfoOutcome& outcome);
// The networks as the dialog first lists them (repeats dropped, strongest first).
std::vector<TOutputRecord> ScanRecords(const TNetworkList& networks);
const std::vector<TOutputColumn>& ScanColumns();

// Shared with the element's info: the radio's version number ("4.41") from its version
// text ("4.41 Build r1057, Jan 06 2014 on RN-171"); null when there is none.
std::optional<std::string> RadioVersionNumber(const std::string& versionText);
// A text that may be empty: null when it is, after trimming.
std::optional<std::string> TextOrNull(const std::string& latin1);
