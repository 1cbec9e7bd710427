#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/selection.h"

// The value lists the Setup page offers (text shown, value carried; seconds unless stated).
// The window fills its lists from them and the value rules check against them.
const TSelectionTable& TransmitPeriodTable();
// Ends with "Disable", whose value kLoggingDisabled stands for a logging period of 0.
const TSelectionTable& LoggingPeriodTable();
// Percent of battery remaining (low battery alert, stop transmit).
const TSelectionTable& BatteryTable();
const TSelectionTable& DisplayOnTimeTable();
const TSelectionTable& ProbePollTimeTable();
const TSelectionTable& CcxTransmitPeriodTable();
// Radio data-rate codes.
const TSelectionTable& CcxDataRateTable();

inline constexpr int kLoggingDisabled = 3810;
// The engineering-unit code of the humidity probe, the one sensor whose poll time is set.
inline constexpr int32_t kProbeHumidityCode = 39;

// The values of a table, in order.
std::vector<int> ValuesOf(const TSelectionTable& table);
// The entries of a table whose values the list holds, in table order.
TSelectionTable EntriesWithValues(const TSelectionTable& table, const std::vector<int>& values);

// "hh:mm:ss" of a number of seconds, as shown beside a list for a sensor's own period.
std::string FormatPeriod(int seconds);

// The Tries list: "1" ... "N" with values 1 ... N; for the Digi radios, which can send
// without waiting for an acknowledgement, "1   - No Wait for Ack" (1) followed by
// k "   - Wait for Ack" (k + 1) for k = 1 ... N.
TSelectionTable TriesTable(int radioType, int maxTries);
// Whether a radio type offers the acknowledgement choice in the Tries list.
bool TriesWaitForAck(int radioType);
