/*
 * Fixed lists of (shown text, value) pairs for the Setup page. Each is built once, on first call,
 * as a function-local static and returned by reference, so every caller shares one copy for the
 * life of the program. The helpers pull out a table's values, filter entries by a value list,
 * format seconds as hh:mm:ss, and build the Tries list, whose values depend on whether the radio
 * type offers the acknowledgement choice.
 */
#include "model/value_lists.h"

#include <algorithm>
#include <cstdio>

#include "model/radio_type.h"

const TSelectionTable& TransmitPeriodTable() {
    static const TSelectionTable table = {
        {"10 sec", 10},    {"20 sec", 20},     {"30 sec", 30},     {"1 min.", 60},
        {"2 min.", 120},   {"4 min.", 240},    {"5 min.", 300},    {"10 min.", 600},
        {"15 min.", 900},  {"20 min.", 1200},  {"30 min.", 1800},  {"1 hour", 3600},
        {"2 hours", 7200}, {"4 hours", 14400}, {"8 hours", 28800}, {"12 hours", 43200},
    };
    return table;
}

const TSelectionTable& LoggingPeriodTable() {
    static const TSelectionTable table = {
        {"30 sec", 30},    {"1 min.", 60},
        {"2 min.", 120},   {"5 min.", 300},
        {"10 min.", 600},  {"15 min.", 900},
        {"20 min.", 1200}, {"30 min.", 1800},
        {"1 hour", 3600},  {"Disable", kLoggingDisabled},
    };
    return table;
}

const TSelectionTable& BatteryTable() {
    static const TSelectionTable table = {
        {"  0%", 0},  {"  1%", 1},  {"  2%", 2},  {"  3%", 3},  {"  4%", 4},  {"  5%", 5},
        {" 10%", 10}, {" 15%", 15}, {" 20%", 20}, {" 25%", 25}, {" 30%", 30},
    };
    return table;
}

const TSelectionTable& DisplayOnTimeTable() {
    static const TSelectionTable table = {
        {"10 sec", 10}, {"15 sec", 15}, {"20 sec", 20}, {"30 sec", 30}};
    return table;
}

const TSelectionTable& ProbePollTimeTable() {
    static const TSelectionTable table = {
        {"30 sec", 30},  {" 1 min.", 60}, {" 2 min", 120},
        {" 4 min", 240}, {"10 min", 600}, {"15 min", 900},
    };
    return table;
}

const TSelectionTable& CcxTransmitPeriodTable() {
    static const TSelectionTable table = {
        {"15 sec", 15},     {"30 sec", 30},     {"1 min.", 60},      {"2 min.", 120},
        {"4 min.", 240},    {"5 min.", 300},    {"10 min.", 600},    {"15 min.", 900},
        {"20 min.", 1200},  {"30 min.", 1800},  {"1 hour", 3600},    {"2 hours", 7200},
        {"4 hours", 14400}, {"8 hours", 28800}, {"12 hours", 43200},
    };
    return table;
}

const TSelectionTable& CcxDataRateTable() {
    // The codes skip 4 to 7 between the b and g rates, so a code must be looked up in the table;
    // it cannot be used as a list index.
    static const TSelectionTable table = {
        {"1     - b", 0}, {"2     - b", 1}, {"5.5  - b", 2},  {"11   - b", 3},
        {"6     - g", 8}, {"9     - g", 9}, {"12   - g", 10}, {"18   - g", 11},
        {"24   - g", 12}, {"36   - g", 13}, {"48   - g", 14}, {"54   - g", 15},
    };
    return table;
}

// Order and duplicates are kept as in the table, so the result lines up entry for entry with the
// list the window shows.
std::vector<int> ValuesOf(const TSelectionTable& table) {
    std::vector<int> values;
    values.reserve(table.size());
    for (const TListBoxSelection& entry : table) {
        values.push_back(entry.Value);
    }
    return values;
}

// The result follows table order, not the order of values, and values absent from the table are
// dropped. Example: values {60, 10} on the transmit table give "10 sec" then "1 min.".
TSelectionTable EntriesWithValues(const TSelectionTable& table, const std::vector<int>& values) {
    TSelectionTable entries;
    for (const TListBoxSelection& entry : table) {
        if (std::find(values.begin(), values.end(), entry.Value) != values.end()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// Example: 3725 gives "01:02:05". Hours do not wrap, so 90000 gives "25:00:00".
std::string FormatPeriod(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

bool TriesWaitForAck(int radioType) {
    return IsDigi(radioType);
}

// Example for a Digi radio with maxTries 2: values 1, 2, 3 with texts "1 - No Wait for Ack", "1 -
// Wait for Ack", "2 - Wait for Ack". A value here is one more than the number of tries that wait
// for an acknowledgement. A maxTries of 0 or less leaves only the No Wait entry for Digi, and an
// empty list otherwise.
TSelectionTable TriesTable(int radioType, int maxTries) {
    TSelectionTable table;
    if (TriesWaitForAck(radioType)) {
        table.push_back({"1   - No Wait for Ack", 1});
        for (int k = 1; k <= maxTries; ++k) {
            table.push_back({std::to_string(k) + "   - Wait for Ack", k + 1});
        }
    } else {
        for (int k = 1; k <= maxTries; ++k) {
            table.push_back({std::to_string(k), k});
        }
    }
    return table;
}
