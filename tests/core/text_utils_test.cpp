#include "core/text_utils.h"

#include <gtest/gtest.h>

TEST(TextUtilsTest, EditingHelpers) {
    EXPECT_EQ(RemoveChar("a-b-c", '-'), "abc");
    EXPECT_EQ(RemoveFirst("ab", "xabyab"), "xyab");
    EXPECT_EQ(RemoveFirst("zz", "xab"), "xab");
    EXPECT_EQ(PadLeft("7", 3, '0'), "007");
    EXPECT_EQ(PadLeft("1234", 3, '0'), "1234");
    EXPECT_EQ(PadRight("ab", 4, '.'), "ab..");
    EXPECT_EQ(StripParentheses("(12) (3)"), "12 (3)");
    EXPECT_EQ(LastPos('/', "a/b/c"), 4);
    EXPECT_EQ(LastPos('/', "abc"), 0);
}

TEST(TextUtilsTest, PopLineVariants) {
    std::string text = "one\r\ntwo";
    EXPECT_EQ(PopLine(text), "one");
    EXPECT_EQ(text, "two");
    EXPECT_EQ(PopLineStrict(text), "");
    EXPECT_EQ(text, "two");
    EXPECT_EQ(PopLine(text), "two");
    EXPECT_EQ(text, "");
}

TEST(TextUtilsTest, SplitLinesStopsAtFirstEmptyLine) {
    std::vector<std::string> lines;
    SplitLines(lines, "a\r\nb\r\n\r\nc\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}
