/*
 * Checks picking entries from value lists: nearest and at-or-below lookups, index and range in a
 * selection table, the radio-dependent tries list, period text and filtering by value.
 */
#include <gtest/gtest.h>

#include "model/radio_type.h"
#include "model/selection.h"
#include "model/value_lists.h"

namespace {

TEST(Selection, NearestItem) {
    const std::vector<int32_t> values = {30, 60, 120, 300};
    struct Case {
        int32_t value;
        int index;
        bool outOfRange;
    } cases[] = {
        {30, 0, false}, {300, 3, false}, {45, 0, false},  {46, 1, false},  {90, 1, false},
        {91, 2, false}, {29, -1, true},  {301, -1, true}, {200, 2, false}, {211, 3, false},
    };
    // A value halfway between two entries goes to the lower one: 45, between 30 and 60, picks
    // index 0 while 46 picks 1. Likewise 200 and 211, on either side of 210, pick 2 and 3. Values
    // outside 30..300 are out of range.
    for (const Case& c : cases) {
        const TNearestChoice choice = SelectNearest(c.value, values);
        EXPECT_EQ(choice.Index, c.index) << c.value;
        EXPECT_EQ(choice.OutOfRange, c.outOfRange) << c.value;
    }
    EXPECT_EQ(SelectNearest(5, {}).Index, -1);
    // An empty list gives no index but is not out of range.
    EXPECT_FALSE(SelectNearest(5, {}).OutOfRange);
}

TEST(Selection, IndexAndRange) {
    const TSelectionTable table = {{"a", 1}, {"b", 5}, {"c", 5}, {"d", 9}};
    // The first of duplicate values wins; SelectionRange is half-open and clamps its end, so 1..3
    // gives b and c.
    EXPECT_EQ(IndexOfValue(table, 5), 1);
    EXPECT_EQ(IndexOfValue(table, 7), -1);
    const TSelectionTable range = SelectionRange(table, 1, 3);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].Name, "b");
    EXPECT_EQ(SelectionRange(table, 2, 99).size(), 2u);
    EXPECT_TRUE(SelectionRange(table, 3, 1).empty());
}

TEST(Selection, AtOrBelowSnapsDownwards) {
    const std::vector<int32_t> values = {240, 300, 600};
    const std::pair<int32_t, int> cases[] = {{300, 1},  {400, 1},  {599, 1}, {600, 2},
                                             {9999, 2}, {239, -1}, {240, 0}};
    for (const auto& [value, index] : cases) {
        // 599 snaps down to 300; below 240 there is nothing, so the result is -1.
        EXPECT_EQ(IndexAtOrBelow(value, values), index) << value;
    }
    EXPECT_EQ(IndexAtOrBelow(5, {}), -1);
}

TEST(ValueLists, TriesByRadioType) {
    const TSelectionTable digi = TriesTable(rtDigiXSC, 3);
    ASSERT_EQ(digi.size(), 4u);
    EXPECT_EQ(digi[0].Name, "1   - No Wait for Ack");
    EXPECT_EQ(digi[0].Value, 1);
    EXPECT_EQ(digi[3].Name, "3   - Wait for Ack");
    EXPECT_EQ(digi[3].Value, 4);
    EXPECT_EQ(TriesTable(rtDigiZigbee, 3).size(), 4u);
    const TSelectionTable wifi = TriesTable(rtWifi, 3);
    ASSERT_EQ(wifi.size(), 3u);
    EXPECT_EQ(wifi[2].Name, "3");
    EXPECT_EQ(wifi[2].Value, 3);
}

TEST(ValueLists, PeriodTextAndEntriesByValue) {
    // 400 s is 6 min 40 s; 43201 s is 12 h and 1 s.
    EXPECT_EQ(FormatPeriod(400), "00:06:40");
    EXPECT_EQ(FormatPeriod(0), "00:00:00");
    EXPECT_EQ(FormatPeriod(43201), "12:00:01");
    const TSelectionTable entries = EntriesWithValues(LoggingPeriodTable(), {3810, 30, 7});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "30 sec");
    EXPECT_EQ(entries[1].Name, "Disable");
}

}  // namespace
