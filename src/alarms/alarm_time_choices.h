#pragma once

#include "model/selection.h"

// The alarm spans a limit page and the simple contact page offer, in seconds.
const TSelectionTable& AlarmTimeChoices();
// The filter times of the contact input with modes; its hour is 3585 s because the span
// codes of 3600 s and 3615 s stand for the logging modes.
const TSelectionTable& FilterTimeChoices();

// The span the sensor takes as a limit switched off, and the two logging-mode spans.
inline constexpr int kSpanOff = 3825;
inline constexpr int kSpanLogChangesAlarm = 3600;
inline constexpr int kSpanLogChangesNoAlarm = 3615;
