#pragma once

// Diagnostic lines go through Qt logging categories named "quorvane.<subsystem>" (the shared
// code, in both programs) and "carbelin.<subsystem>"; below warnings they are off unless
// QT_LOGGING_RULES or a program's --debug option turns them on.

// The rules that --debug applies.
inline constexpr const char* kDebugOutputRules = "quorvane.*.debug=true\ncarbelin.*.debug=true";

// Turns the diagnostic lines of both programs on (QT_LOGGING_RULES still has the last word).
void TurnOnDebugOutput();
