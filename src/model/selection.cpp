/*
 * Helpers that locate drop-down items by value: an exact lookup in a selection table, a clipped
 * slice of it, and a choice of the nearest or next-lower entry among plain item values. The gap
 * search, the range check and IndexAtOrBelow all rely on the item values ascending.
 */
#include "model/selection.h"

#include <algorithm>

int IndexOfValue(const TSelectionTable& table, int32_t value) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].Value == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TSelectionTable SelectionRange(const TSelectionTable& table, int first, int end) {
    const int size = static_cast<int>(table.size());
    // Clamping first to 0..size and then end to first..size keeps the iterator range valid: first
    // 5 and end 2 on a 4-entry table give 4..4, which is empty.
    first = std::clamp(first, 0, size);
    end = std::clamp(end, first, size);
    return TSelectionTable(table.begin() + first, table.begin() + end);
}

TNearestChoice SelectNearest(int32_t value, const std::vector<int32_t>& itemValues) {
    TNearestChoice choice;
    for (size_t i = 0; i < itemValues.size(); ++i) {
        if (itemValues[i] == value) {
            choice.Index = static_cast<int>(i);
            return choice;
        }
    }
    for (size_t i = 0; i + 1 < itemValues.size(); ++i) {
        // Widening to 64 bits keeps hi - lo from overflowing for values near the int32 limits.
        const int64_t lo = itemValues[i];
        const int64_t hi = itemValues[i + 1];
        if (lo < value && value < hi) {
            // For lo 10, hi 20: value 15 gives 5 + 10 = 15 ≥ 15 and picks lo, while value 16 picks
            // hi, so a midpoint tie goes downwards.
            choice.Index =
                (hi - lo) / 2 + lo >= value ? static_cast<int>(i) : static_cast<int>(i + 1);
            return choice;
        }
    }
    // An empty list leaves Index -1 with OutOfRange false.
    choice.OutOfRange =
        !itemValues.empty() && (value < itemValues.front() || value > itemValues.back());
    return choice;
}

int IndexAtOrBelow(int32_t value, const std::vector<int32_t>& itemValues) {
    int index = -1;
    // The loop stops at the first item above the value, so a list that is not ascending can stop
    // early.
    for (size_t i = 0; i < itemValues.size() && itemValues[i] <= value; ++i) {
        index = static_cast<int>(i);
    }
    return index;
}
