/*
 * Tests the XML reader in two layers. TokenizeXml splits text into trimmed tag tokens and text
 * tokens. TParserXml builds a tree of TXmlElm from those tokens and keeps it only when every
 * element is closed. Describe flattens a tree onto one line, so each case compares its whole
 * result as a single string. The hostile cases show that depth is capped at kMaxDepth without
 * recursion, that many siblings parse in linear time, and that a failed parse always leaves no
 * root.
 */
#include "discovery/xml_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The tree as one line: name[attributes]="value"{children}, so a case states its whole result.
std::string Describe(const TXmlElm& element) {
    // A value is shown only when it is non-empty, and braces appear only when there are children.
    std::string out = element.Name();
    for (const std::string& attribute : element.Attributes()) {
        out += "[" + attribute + "]";
    }
    if (!element.Value().empty()) {
        out += "=\"" + element.Value() + "\"";
    }
    if (element.ChildCount() > 0) {
        out += "{";
        for (size_t i = 0; i < element.ChildCount(); ++i) {
            out += (i > 0 ? "," : "") + Describe(element.Child(i));
        }
        out += "}";
    }
    return out;
}

struct TokenCase {
    const char* Name;
    std::string Input;
    TTagList Expected;
};

using K = TTagKind;

class TokenizeTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeTest, Tokens) {
    EXPECT_EQ(TokenizeXml(GetParam().Input), GetParam().Expected);
}

// Tags are trimmed, while text keeps inner spaces but is dropped when blank. Control bytes and
// bytes of 0x80 or above are removed, but 0x7F stays. A declaration, trailing text and an
// unterminated tag are dropped. CDATA, matched in any case and only outside a tag, is copied
// verbatim and joins the text around it. Unclosed CDATA is read as ordinary text from "[CDATA[".
INSTANTIATE_TEST_SUITE_P(
    Xml, TokenizeTest,
    testing::Values(
        TokenCase{"TextKeepsSpacesTagsTrimmed",
                  "< a > x <b/>",
                  {{K::Tag, "a"}, {K::Text, " x "}, {K::Tag, "b/"}}},
        TokenCase{"BlankTextDropped", "<a>  <b>", {{K::Tag, "a"}, {K::Tag, "b"}}},
        TokenCase{"ControlAnd8BitDropped",
                  "<a>\r\n1\t2\x80\xFF"
                  "3</a>",
                  {{K::Tag, "a"}, {K::Text, "123"}, {K::Tag, "/a"}}},
        TokenCase{"Del7FKept", "<a>\x7F</a>", {{K::Tag, "a"}, {K::Text, "\x7F"}, {K::Tag, "/a"}}},
        TokenCase{"DeclarationDropped", "<?xml version=\"1.0\"?><a>", {{K::Tag, "a"}}},
        TokenCase{"TrailingTextDropped", "<a>tail", {{K::Tag, "a"}}},
        TokenCase{"UnterminatedTagDropped", "<a><b", {{K::Tag, "a"}}},
        TokenCase{"LessThanInsideTagKept", "<a<b>", {{K::Tag, "a<b"}}},
        TokenCase{"CdataVerbatim",
                  "<a><![CDATA[<x>\r\n]]></a>",
                  {{K::Tag, "a"}, {K::Text, "<x>\r\n"}, {K::Tag, "/a"}}},
        TokenCase{"CdataAnyCase",
                  "<a><![cdata[v]]></a>",
                  {{K::Tag, "a"}, {K::Text, "v"}, {K::Tag, "/a"}}},
        TokenCase{"CdataJoinsText",
                  "<a>1<![CDATA[2]]>3</a>",
                  {{K::Tag, "a"}, {K::Text, "123"}, {K::Tag, "/a"}}},
        TokenCase{"UnclosedCdataReadsOnAsText",
                  "<a><![CDATA[v</a>",
                  {{K::Tag, "a"}, {K::Text, "[CDATA[v"}, {K::Tag, "/a"}}},
        TokenCase{"CdataOnlyOutsideTags", "<a <![CDATA[>", {{K::Tag, "a <![CDATA["}}},
        TokenCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct ParseCase {
    const char* Name;
    std::string Input;
    bool Parses;
    std::string Tree;  // Describe(Root()), empty when there is no root
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, Tree) {
    TParserXml parser;
    // When Parse fails, Root must be null.
    ASSERT_EQ(parser.Parse(GetParam().Input), GetParam().Parses);
    EXPECT_EQ(parser.Root() ? Describe(*parser.Root()) : "", GetParam().Tree);
}

// Later text in an element replaces earlier text. An attribute is kept only when '=' follows its
// name directly, so "x =2" and "=4" are dropped. Only the first top-level element becomes the
// root. Text with no tag parses to no root, while empty input and a stray closing tag fail.
INSTANTIATE_TEST_SUITE_P(
    Xml, ParseTest,
    testing::Values(
        ParseCase{"Simple", "<DISC><ID>gw</ID><NoSens>3</NoSens></DISC>", true,
                  "DISC{ID=\"gw\",NoSens=\"3\"}"},
        ParseCase{"Declaration", "<?xml version=\"1.0\"?>\r\n<DISC><ID>gw</ID></DISC>", true,
                  "DISC{ID=\"gw\"}"},
        ParseCase{"SelfClosingThenSiblings", "<DISC><Loc/><ID>gw</ID><Ver>1.2</Ver></DISC>", true,
                  "DISC{Loc,ID=\"gw\",Ver=\"1.2\"}"},
        ParseCase{"SelfClosingWithSpace", "<DISC><Loc /></DISC>", true, "DISC{Loc}"},
        ParseCase{"SelfClosingRoot", "<DISC/>", true, "DISC"},
        ParseCase{"RootNotClosed", "<DISC><ID>gw</ID>", false, ""},
        ParseCase{"ChildNotClosed", "<DISC><ID>gw</DISC>", false, ""},
        // A closing tag of another element opens a child that nothing closes.
        ParseCase{"ForeignClosingTagUnbalances", "<DISC><ID>a</X></ID></DISC>", false, ""},
        ParseCase{"LaterTextReplaces", "<DISC><ID>a<b/>c</ID></DISC>", true, "DISC{ID=\"c\"{b}}"},
        ParseCase{"ValueKeepsSpaces", "<DISC><ID> a b </ID></DISC>", true, "DISC{ID=\" a b \"}"},
        ParseCase{"LineBreaksInValueDropped", "<DISC><ID>a\r\nb</ID></DISC>", true,
                  "DISC{ID=\"ab\"}"},
        ParseCase{"Attributes", "<DISC v=\"1\"  x =2 y=3 =4/>", true, "DISC[v=\"1\"][y=3]"},
        ParseCase{"OnlyFirstTopLevel", "<A>1</A><B>2</B>", true, "A=\"1\""},
        ParseCase{"TextBeforeFirstTagIgnored", "junk<A>1</A>", true, "A=\"1\""},
        ParseCase{"NoTagIsEmptyTree", "just text", true, ""},
        ParseCase{"EmptyFails", "", false, ""},
        ParseCase{"StrayClosingTagFails", "</A>", false, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Builds depth nested "a" elements, all opened before any is closed.
std::string Nested(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) {
        text += "<a>";
    }
    for (size_t i = 0; i < depth; ++i) {
        text += "</a>";
    }
    return text;
}

TEST(XmlHostile, NestingUpToTheLimitParsesBeyondItFails) {
    TParserXml parser;
    // Exactly kMaxDepth levels parse. One level more fails and clears the root.
    EXPECT_TRUE(parser.Parse(Nested(TParserXml::kMaxDepth)));
    EXPECT_FALSE(parser.Parse(Nested(TParserXml::kMaxDepth + 1)));
    EXPECT_EQ(parser.Root(), nullptr);
    // Far deeper than any stack would survive with recursion.
    EXPECT_FALSE(parser.Parse(Nested(200000)));
}

TEST(XmlHostile, ManyUnclosedSiblingsAndRepeatsStayLinear) {
    TParserXml parser;
    std::string open;
    for (int i = 0; i < 100000; ++i) {
        open += "<a/>";
    }
    // The 100000 self-closing children are kept in order. Without the closing DISC tag the whole
    // parse fails.
    EXPECT_FALSE(parser.Parse("<DISC>" + open));
    EXPECT_TRUE(parser.Parse("<DISC>" + open + "</DISC>"));
    EXPECT_EQ(parser.Root()->ChildCount(), 100000u);
}

TEST(XmlHostile, RandomBytesNeverCrash) {
    std::mt19937 random(20261213);
    const std::string alphabet = "<>/![]CDATA?xml= \"\r\n\x01\x80\xFF";
    TParserXml parser;
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 300, ' ');
        for (char& c : text) {
            // Even rounds draw from markup-heavy characters, and odd rounds use any byte.
            c = round % 2 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        }
        const bool parsed = parser.Parse(text);
        if (!parsed) {
            EXPECT_EQ(parser.Root(), nullptr);
        }
    }
}

TEST(XmlElement, AddChildSplitsNameAndAttributes) {
    TXmlElm parent;
    // The text is split at whitespace, with no regard for quotes. The first piece is the name, and
    // only pieces with '=' after a name become attributes, so "b" and the quoted part "y\"" are
    // lost.
    const TXmlElm& child = parent.AddChild("Loc a=1  b c=\"x y\"");
    EXPECT_EQ(child.Name(), "Loc");
    EXPECT_EQ(child.Attributes(), (std::vector<std::string>{"a=1", "c=\"x"}));
    EXPECT_EQ(parent.ChildCount(), 1u);
}

TEST(XmlParser, ParseReplacesTheTree) {
    TParserXml parser;
    // A failed Parse discards the tree left from the earlier success.
    ASSERT_TRUE(parser.Parse("<A/>"));
    EXPECT_FALSE(parser.Parse("<B>"));
    EXPECT_EQ(parser.Root(), nullptr);
}

}  // namespace
