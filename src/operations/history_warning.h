#pragma once

#include <string>

// What the user is told when the history (the parameter report, "UpdateLog.txt") misses an
// operation, beside the operation's own result, which stands: "" when nothing is missing.
// operation is the report's word ("Retrieve", "Update", "Status", "Info"); configured says
// that an Update succeeded.
std::string HistoryWarning(const std::string& operation, bool configured,
                           const std::string& historyError);
