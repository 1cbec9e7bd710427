#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One item of a drop-down list: its text and the value it carries.
struct TListBoxSelection {
    std::string Name;
    int32_t Value = 0;
};

using TSelectionTable = std::vector<TListBoxSelection>;

// The index of the first entry carrying the value, -1 when none does.
int IndexOfValue(const TSelectionTable& table, int32_t value);
// The entries first .. end-1 that FillSelection puts into a list (clipped to the table).
TSelectionTable SelectionRange(const TSelectionTable& table, int first, int end);

// Which list item SelectNearest selects for a value.
struct TNearestChoice {
    int Index = -1;           // -1: nothing selected
    bool OutOfRange = false;  // below the first or above the last item: show the value
};
// The item equal to the value; otherwise, between neighbours lo < hi, lo when
// trunc((hi - lo) / 2) + lo is at least the value, else hi.
TNearestChoice SelectNearest(int32_t value, const std::vector<int32_t>& itemValues);

// The item equal to the value, else the last item below it; -1 when the first item is
// already greater (periods the sensor reports between two entries snap downwards).
int IndexAtOrBelow(int32_t value, const std::vector<int32_t>& itemValues);
