#pragma once

#include <cstdint>
#include <string>

class TXmlElm;

// One accepted discovery reply. Texts are cut to their widths as the reply is read.
struct TUDPDiscResp {
    static constexpr size_t kIPWidth = 150;
    static constexpr size_t kPeerIPWidth = 150;
    static constexpr size_t kIDWidth = 30;
    static constexpr size_t kMacWidth = 30;
    static constexpr size_t kVerWidth = 6;

    uint8_t DevType = 0;
    std::string IP;      // the device's own address or host name
    std::string PeerIP;  // the reply datagram's sender
    int32_t PeerPort = 0;
    std::string ID;  // the device's name
    int32_t NoSens = 0;
    int32_t CmdP = 0;
    int32_t HP = 0;
    int32_t UDPP = 0;
    std::string Mac;  // serial number or hardware address text
    char Loc = ' ';
    std::string Ver = " ";

    bool operator==(const TUDPDiscResp&) const = default;
};

// The record of a "DISC" element's children (in document order, a later one wins; other
// names, attributes and deeper levels are not read), with the datagram's sender.
TUDPDiscResp DiscRespFromXml(const TXmlElm& disc, const std::string& peerIp, int peerPort);

// A decimal integer with an optional sign and nothing else; 0 for any other text.
int32_t DiscNumber(const std::string& text);
