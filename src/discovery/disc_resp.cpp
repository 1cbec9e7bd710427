/*
 * Turns a parsed "DISC" element into a TUDPDiscResp record. The loop dispatches on each direct
 * child's name. Texts are cut to the record's fixed widths, numbers pass through DiscNumber, and
 * the type code goes through the device-type table. Unknown children are ignored, and fields with
 * no matching child keep their defaults.
 */
#include "discovery/disc_resp.h"

#include <charconv>

#include "discovery/device_types.h"
#include "discovery/xml_parser.h"

namespace {

std::string Cut(const std::string& text, size_t width) {
    return text.substr(0, width);
}

}  // namespace

int32_t DiscNumber(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not accept a leading '+', so it is stepped over here. "+12" then gives
    // 12.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    int32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text must be consumed and fit in int32_t. "12x", "", a lone "+" and "99999999999"
    // all give 0.
    return error == std::errc() && stop == end && begin != end ? value : 0;
}

TUDPDiscResp DiscRespFromXml(const TXmlElm& disc, const std::string& peerIp, int peerPort) {
    TUDPDiscResp record;
    record.PeerIP = Cut(peerIp, TUDPDiscResp::kPeerIPWidth);
    record.PeerPort = peerPort;
    for (const auto& child : disc.Children()) {
        const std::string& name = child->Name();
        const std::string& value = child->Value();
        if (name == "ID") {
            record.ID = Cut(value, TUDPDiscResp::kIDWidth);
        } else if (name == "Type") {
            record.DevType = DeviceTypeFromCode(value);
        } else if (name == "NoSens") {
            record.NoSens = DiscNumber(value);
        } else if (name == "IP") {
            record.IP = Cut(value, TUDPDiscResp::kIPWidth);
        } else if (name == "CmdP") {
            record.CmdP = DiscNumber(value);
        } else if (name == "HP") {
            record.HP = DiscNumber(value);
        } else if (name == "UDPP") {
            record.UDPP = DiscNumber(value);
        } else if (name == "Mac") {
            record.Mac = Cut(value, TUDPDiscResp::kMacWidth);
        } else if (name == "Loc") {
            // Only the first character is kept. An empty element leaves the default ' ' in place.
            if (!value.empty()) {
                record.Loc = value[0];
            }
        } else if (name == "Ver") {
            record.Ver = Cut(value, TUDPDiscResp::kVerWidth);
        }
    }
    return record;
}
