#pragma once

#include <string>

#include "operations/query_operations.h"

// The query outcomes as JSON objects whose members carry the names of the parameter report's
// records; nothing secret is in them.
std::string StatusJson(const TStatusOutcome& outcome);
std::string InfoJson(const TInfoOutcome& outcome);
// The networks as the dialog first lists them (repeats dropped, strongest first).
std::string ScanJson(const TNetworkList& networks);
