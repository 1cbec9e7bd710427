/*
 * Checks the text helpers against fixed inputs and expected outputs: editing helpers, taking lines
 * off a buffer, splitting lines, and escaping control characters for display on a terminal.
 */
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
    // LastPos gives a 1-based position, so the last slash in "a/b/c" is at 4, and it gives 0 when
    // the character is absent.
    EXPECT_EQ(LastPos('/', "a/b/c"), 4);
    EXPECT_EQ(LastPos('/', "abc"), 0);
}

TEST(TextUtilsTest, PopLineVariants) {
    std::string text = "one\r\ntwo";
    EXPECT_EQ(PopLine(text), "one");
    EXPECT_EQ(text, "two");
    // PopLineStrict returns empty and leaves the buffer untouched when no line end follows, while
    // PopLine takes the unterminated rest.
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

TEST(TextUtilsTest, EscapeControlsForATerminal) {
    struct Case {
        std::string text;
        bool keepLineEnds;
        std::string shown;
    };
    // Printable UTF-8 passes through unchanged. Control bytes become \xNN, and the two-byte C1
    // sequence C2 9B becomes the single escape \x9B. CR LF and LF are kept only with keepLineEnds,
    // but a lone CR is escaped even then. A cut-off lead byte at the end is left as it is.
    const std::vector<Case> cases = {
        {"Plant \xC3\xA9 25\xC2\xB0", false, "Plant \xC3\xA9 25\xC2\xB0"},
        {"\x1B]0;title\x07", false, "\\x1B]0;title\\x07"},
        {"a\r\nb\n", false, "a\\x0D\\x0Ab\\x0A"},
        {"a\r\nb\n", true, "a\r\nb\n"},
        {"over\rwrite", true, "over\\x0Dwrite"},
        {std::string("nul\0del\x7F", 8), false, "nul\\x00del\\x7F"},
        {"csi\xC2\x9B" "2J", false, "csi\\x9B2J"},
        {"cut\xC2", false, "cut\xC2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeControls(c.text, c.keepLineEnds), c.shown) << c.shown;
    }
}
