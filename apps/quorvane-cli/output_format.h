#pragma once

#include <string>
#include <vector>

#include "cli_options.h"
#include "operations/output_record.h"

// Whether a reporting command prints JSON: Auto is decided here, and only here, by whether
// standard output is a terminal (text for people) or not (JSON, so pipes keep their JSON).
bool PrintsJson(TOutputFormat format);

// A record as the command prints it: the schema's JSON document or "key: value" lines.
std::string RecordOutput(const TOutputRecord& record, bool json);
// A list as the command prints it: {"schema": 1, "<listKey>": [...]} or an aligned table.
std::string ListOutput(const std::string& listKey, const std::vector<TOutputColumn>& columns,
                       const std::vector<TOutputRecord>& rows, bool json);
