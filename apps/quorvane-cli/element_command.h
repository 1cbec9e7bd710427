#pragma once

#include <string>

#include "cli_options.h"
#include "cli_session.h"
#include "element/element_records.h"
#include "operations/output_record.h"

// The element's info in the keys of the output schema.
TOutputRecord ElementInfoRecord(const TInfoParms& info);

// "element info" and "element readings": Carbelin's operations on the CO2 element behind a
// sensor's pass-through, with Carbelin's settings ("Baud", "DebugLog") and output log. The
// readings are polled once a second on the clock; as CSV they stream to `stream`, or go to
// the file (written whole at the end, also after an error or Ctrl+C). Every end closes the
// pass-through.
int RunElementCommand(const TCliOptions& options, std::string& out, std::string& err,
                      const TCliStream& stream);
