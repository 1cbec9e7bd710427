#pragma once

#include <memory>
#include <string>
#include <vector>

// The small, tolerant XML reader behind discovery replies. Devices send documents that a
// strict parser would refuse (stray text, unclosed CDATA, declarations, line breaks inside
// values), so this reader follows its own simple rules rather than the XML standard.

enum class TTagKind { Text = 0, Tag = 1 };

struct TTagRecord {
    TTagKind Kind = TTagKind::Text;
    std::string Text;
    bool operator==(const TTagRecord&) const = default;
};
using TTagList = std::vector<TTagRecord>;

// Splits a text into text and tag tokens. Control and 8-bit characters are dropped outside
// CDATA sections; empty tokens, the XML declaration and text after the last tag are dropped.
TTagList TokenizeXml(const std::string& text);

class TXmlElm;
using TXmlBlock = std::vector<std::unique_ptr<TXmlElm>>;

class TXmlElm {
  public:
    TXmlElm() = default;
    ~TXmlElm();
    TXmlElm(const TXmlElm&) = delete;
    TXmlElm& operator=(const TXmlElm&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Value() const { return value_; }
    void SetValue(const std::string& value) { value_ = value; }
    // "name=value" pieces of the tag as written, quotes included.
    const std::vector<std::string>& Attributes() const { return attributes_; }
    size_t ChildCount() const { return children_.size(); }
    const TXmlElm& Child(size_t index) const { return *children_[index]; }
    const TXmlBlock& Children() const { return children_; }

    // Appends a child built from a tag's text (name up to the first space, then attributes).
    TXmlElm& AddChild(const std::string& tagText);
    void ClearChildren();

  private:
    std::string name_;
    std::string value_;
    std::vector<std::string> attributes_;
    TXmlBlock children_;
};

class TParserXml {
  public:
    // Elements nested deeper than this make a parse fail: replies come from the network.
    static constexpr size_t kMaxDepth = 64;

    // Builds the tree of the first top-level element; false (and an empty tree) on failure.
    bool Parse(const std::string& text);
    // The first top-level element, or nullptr.
    const TXmlElm* Root() const;
    void Clear() { document_.ClearChildren(); }

  private:
    bool BuildDocument(const TTagList& tokens, size_t first);

    TXmlElm document_;
};
