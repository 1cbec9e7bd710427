/*
 * Checks the option tables: the data-rate table has twelve entries, and a listed value finds its
 * index while an unlisted one finds -1. Rate codes convert to megabits, and connect windows find
 * an index only near a listed window: 4.505 still finds 4, but 4.52 finds none.
 */
#include <gtest/gtest.h>

#include "storage/option_tables.h"

namespace {

TEST(OptionTables, DataRatesAndConnectWindows) {
    ASSERT_EQ(WLanDataRates().size(), 12u);
    EXPECT_EQ(IndexOfValue(WLanDataRates(), 8), 4);
    EXPECT_EQ(IndexOfValue(WLanDataRates(), 4), -1);
    EXPECT_DOUBLE_EQ(DataRateMbit(2), 5.5);
    EXPECT_DOUBLE_EQ(DataRateMbit(15), 54.0);
    EXPECT_DOUBLE_EQ(DataRateMbit(7), 1.0);
    EXPECT_EQ(ConnectWindowIndex(0.0), 0);
    EXPECT_EQ(ConnectWindowIndex(4.505), 4);
    EXPECT_EQ(ConnectWindowIndex(4.52), -1);
    EXPECT_EQ(ConnectWindowIndex(8.0), 11);
}

}  // namespace
