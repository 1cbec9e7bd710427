// A datagram on the discovery port through the request reader, the reply's text extraction,
// the tolerant XML reader and the reading of a "DISC" record.
#include "discovery/disc_datagrams.h"
#include "discovery/disc_resp.h"
#include "discovery/xml_parser.h"
#include "fuzz_lines.h"

namespace {

// Every element of the tree, without recursion: the tree may be as deep as the reader allows.
size_t VisitTree(const TXmlElm& root) {
    size_t visited = 0;
    std::vector<const TXmlElm*> pending{&root};
    while (!pending.empty()) {
        const TXmlElm* element = pending.back();
        pending.pop_back();
        ++visited;
        for (const auto& child : element->Children()) {
            pending.push_back(child.get());
        }
    }
    return visited;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxFuzzInput) {
        return 0;
    }
    const std::string datagram = InputText(data, size);
    ParseDiscRequest(datagram);
    const std::optional<std::string> replyText = ExtractReplyText(datagram);
    if (replyText && replyText->size() > kMaxReplyTextLength) {
        __builtin_trap();
    }
    // Other datagrams go to the reader whole, so that it is reached without the signature.
    const std::string text = replyText.value_or(datagram);
    TokenizeXml(text);
    TParserXml parser;
    if (!parser.Parse(text)) {
        if (parser.Root() != nullptr) {
            __builtin_trap();  // a failed parse leaves an empty tree
        }
        return 0;
    }
    const TXmlElm* root = parser.Root();
    if (root == nullptr) {
        return 0;
    }
    VisitTree(*root);
    const TUDPDiscResp record = DiscRespFromXml(*root, "127.0.0.1", 6767);
    if (record.IP.size() > TUDPDiscResp::kIPWidth || record.ID.size() > TUDPDiscResp::kIDWidth ||
        record.Mac.size() > TUDPDiscResp::kMacWidth ||
        record.Ver.size() > TUDPDiscResp::kVerWidth) {
        __builtin_trap();
    }
    return 0;
}
