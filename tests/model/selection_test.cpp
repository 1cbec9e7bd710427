#include <gtest/gtest.h>

#include "model/selection.h"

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
    for (const Case& c : cases) {
        const TNearestChoice choice = SelectNearest(c.value, values);
        EXPECT_EQ(choice.Index, c.index) << c.value;
        EXPECT_EQ(choice.OutOfRange, c.outOfRange) << c.value;
    }
    EXPECT_EQ(SelectNearest(5, {}).Index, -1);
    EXPECT_FALSE(SelectNearest(5, {}).OutOfRange);
}

TEST(Selection, IndexAndRange) {
    const TSelectionTable table = {{"a", 1}, {"b", 5}, {"c", 5}, {"d", 9}};
    EXPECT_EQ(IndexOfValue(table, 5), 1);
    EXPECT_EQ(IndexOfValue(table, 7), -1);
    const TSelectionTable range = SelectionRange(table, 1, 3);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].Name, "b");
    EXPECT_EQ(SelectionRange(table, 2, 99).size(), 2u);
    EXPECT_TRUE(SelectionRange(table, 3, 1).empty());
}

}  // namespace
