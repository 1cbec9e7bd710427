/*
 * Turns reply text into a tree in two passes: TokenizeXml cuts it into tag and text tokens, then
 * TParserXml::BuildDocument walks those tokens with a stack of open elements and attaches children
 * under a hidden document node. Outside CDATA, tokenizing keeps only bytes 0x20 to 0x7F; CDATA
 * contents are copied into the current buffer unfiltered. Building stops once the first top-level
 * element closes, and it fails if the tokens run out first or the nesting grows too deep. TXmlElm
 * owns its children and frees them without recursion.
 */
#include "discovery/xml_parser.h"

#include <cctype>

namespace {

constexpr char kCdataOpen[] = "<![CDATA[";
// sizeof counts the terminating null, so subtracting 1 gives the nine visible characters of the
// opener.
constexpr size_t kCdataOpenLength = sizeof(kCdataOpen) - 1;

std::string TrimSpaces(const std::string& text) {
    // Only ' ' is trimmed; tabs and line breaks are already gone outside CDATA, but CDATA text can
    // still carry them.
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

bool IsPlainCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    // 0x7F is accepted, so only control bytes below 0x20 and bytes with the high bit set are
    // dropped, which removes every byte of a multi-byte UTF-8 character.
    return code >= 0x20 && code <= 0x7F;
}

bool StartsCdata(const std::string& text, size_t at) {
    // Callers pass at below size, so the subtraction cannot wrap.
    if (text.size() - at < kCdataOpenLength) {
        return false;
    }
    for (size_t i = 0; i < kCdataOpenLength; ++i) {
        // The text is upper-cased and the opener's letters are upper case, so "<![cdata[" also
        // opens a section.
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != kCdataOpen[i]) {
            return false;
        }
    }
    return true;
}

void Emit(TTagList& tokens, TTagKind kind, std::string& buffer) {
    // Tag text is trimmed, so "<a >" gives "a"; text tokens keep their spaces, but a token made
    // only of spaces is dropped either way.
    std::string text = kind == TTagKind::Tag ? TrimSpaces(buffer) : buffer;
    buffer.clear();
    if (TrimSpaces(text).empty() || text.compare(0, 4, "?xml") == 0) {
        return;
    }
    tokens.push_back({kind, std::move(text)});
}

}  // namespace

TTagList TokenizeXml(const std::string& text) {
    TTagList tokens;
    std::string buffer;
    bool insideTag = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // CDATA is recognised only between tags; inside a tag, '<' is an ordinary character.
        if (!insideTag && c == '<' && StartsCdata(text, i)) {
            const size_t contentStart = i + kCdataOpenLength;
            const size_t close = text.find("]]>", contentStart);
            if (close == std::string::npos) {
                i += 2;  // "<!" is lost; the rest reads as ordinary text
            } else {
                // The contents join any text already in the buffer, so "a<![CDATA[b]]>c" becomes
                // one text token "abc".
                buffer.append(text, contentStart, close - contentStart);
                i = close + 3;
            }
            continue;
        }
        // i moves on before the filter, so dropped characters are consumed as well.
        ++i;
        if (!IsPlainCharacter(c)) {
            continue;
        }
        if (insideTag && c == '>') {
            Emit(tokens, TTagKind::Tag, buffer);
            insideTag = false;
        } else if (!insideTag && c == '<') {
            // Text is emitted only when the next '<' appears, so text after the last tag, and an
            // unclosed final tag, never become tokens.
            Emit(tokens, TTagKind::Text, buffer);
            insideTag = true;
        } else {
            buffer += c;
        }
    }
    return tokens;
}

TXmlElm::~TXmlElm() {
    ClearChildren();
}

void TXmlElm::ClearChildren() {
    // Frees the subtree without recursion, so no depth of nesting can exhaust the stack.
    std::vector<std::unique_ptr<TXmlElm>> pending;
    for (auto& child : children_) {
        pending.push_back(std::move(child));
    }
    children_.clear();
    while (!pending.empty()) {
        std::unique_ptr<TXmlElm> element = std::move(pending.back());
        pending.pop_back();
        // The popped element loses its children before it is destroyed at the end of this
        // iteration, so its own destructor finds nothing left to free.
        for (auto& child : element->children_) {
            pending.push_back(std::move(child));
        }
        element->children_.clear();
    }
}

TXmlElm& TXmlElm::AddChild(const std::string& tagText) {
    auto child = std::make_unique<TXmlElm>();
    // The name is everything before the first space, and the rest is split on single spaces; for
    // "a b=1 c =2" only "b=1" becomes an attribute, because "c" has no '=' and "=2" has no name
    // before it.
    const size_t space = tagText.find(' ');
    child->name_ = tagText.substr(0, space);
    if (space != std::string::npos) {
        size_t start = space + 1;
        // A trailing space leaves start equal to the size, which gives an empty piece that is
        // dropped; end + 1 then passes the size and ends the loop.
        while (start <= tagText.size()) {
            const size_t end = std::min(tagText.find(' ', start), tagText.size());
            const std::string piece = tagText.substr(start, end - start);
            const size_t equals = TrimSpaces(piece).find('=');
            if (equals != std::string::npos && equals > 0) {
                child->attributes_.push_back(piece);
            }
            start = end + 1;
        }
    }
    children_.push_back(std::move(child));
    return *children_.back();
}

bool TParserXml::Parse(const std::string& text) {
    // The old tree is freed first, so a failed or empty parse leaves Root returning nullptr.
    Clear();
    if (text.empty()) {
        return false;
    }
    const TTagList tokens = TokenizeXml(text);
    size_t first = 0;
    while (first < tokens.size() && tokens[first].Kind != TTagKind::Tag) {
        ++first;
    }
    if (first == tokens.size()) {
        // Text with no tags at all still succeeds, with an empty tree.
        return true;
    }
    if (!BuildDocument(tokens, first)) {
        Clear();
        return false;
    }
    return true;
}

bool TParserXml::BuildDocument(const TTagList& tokens, size_t first) {
    // The elements still open, innermost last; the document node is at the bottom.
    std::vector<TXmlElm*> open{&document_};
    size_t at = first;
    while (at < tokens.size()) {
        const TTagRecord& token = tokens[at++];
        TXmlElm& current = *open.back();
        // Only a closing tag for the innermost open element closes anything; "/b" inside an open
        // "a" falls through and is added as an open child named "/b".
        if (token.Text == "/" + current.Name()) {
            open.pop_back();
        } else if (token.Kind == TTagKind::Text) {
            // Text replaces the value rather than adding to it, so for "<a>x<b/>y</a>" the element
            // a keeps "y".
            current.SetValue(token.Text);
            continue;
        } else if (!token.Text.empty() && token.Text.back() == '/') {
            // A self-closing child is never pushed, and its '/' is cut before the name and
            // attributes are split; at top level it completes the document.
            current.AddChild(token.Text.substr(0, token.Text.size() - 1));
        } else {
            // open also holds the document node, so this allows 64 nested elements and fails on a
            // 65th.
            if (open.size() > kMaxDepth) {
                return false;
            }
            open.push_back(&current.AddChild(token.Text));
            continue;
        }
        // An element is complete; the document ends with its first top-level element.
        if (open.size() <= 1) {
            return true;
        }
    }
    // The tokens ran out with elements still open; Parse then clears the partial tree.
    return false;
}

const TXmlElm* TParserXml::Root() const {
    // BuildDocument returns when the first top-level element closes, so the document never gets a
    // second child.
    return document_.ChildCount() > 0 ? &document_.Child(0) : nullptr;
}
