/*
 * Checks TToken splitting: tokens are numbered from 1, empty tokens around separators are kept, a
 * position out of range gives an empty string, and a zero separator throws ETokenError with a
 * fixed message.
 */
#include "core/token.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Collects tokens 1 through Count() in order, so each case can be compared as one vector.
std::vector<std::string> Tokens(const std::string& text, char separator) {
    const TToken token(text, separator);
    std::vector<std::string> result;
    for (int i = 1; i <= token.Count(); ++i) {
        result.push_back(token.Token(i));
    }
    return result;
}
}  // namespace

TEST(TTokenTest, SplitsKeepingEmptyTokens) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    // A trailing separator adds an empty last token, so "a.b." gives three and "." gives two.
    // Empty text gives no tokens at all.
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a.b.", {"a", "b", ""}},
        {".", {"", ""}},
        {"..x", {"", "", "x"}},
        {"10.0.0.1", {"10", "0", "0", "1"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tokens(c.text, '.'), c.tokens) << "text: " << c.text;
    }
}

TEST(TTokenTest, PositionOutsideRangeIsEmpty) {
    const TToken token("a,b", ',');
    // Position 0 and negative positions fall outside the 1-based range just as Count()+1 does.
    EXPECT_EQ(token.Token(0), "");
    EXPECT_EQ(token.Token(3), "");
    EXPECT_EQ(token.Token(-1), "");
}

TEST(TTokenTest, SeparatorZeroRaises) {
    try {
        TToken token("abc", '\0');
        FAIL() << "no exception";
    } catch (const ETokenError& e) {
        EXPECT_STREQ(e.what(), "Invalid token separator specified [#0].");
    }
}
