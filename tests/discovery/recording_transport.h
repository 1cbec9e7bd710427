#pragma once

#include <string>
#include <vector>

#include "core/clock.h"
#include "discovery/udp_media.h"

// A transport that records what it is asked to send, with the clock's time and the
// destination, and lets a test hand datagrams to its owner.
class RecordingTransport final : public TUDPMediaAbs {
  public:
    struct Sent {
        int64_t AtMs;
        std::string Address;
        std::string Bytes;
    };

    void SetAddress(const std::string& address) override { address_ = address; }
    void SetPort(int port) override { port_ = port; }
    int Open() override { return openResult; }
    int Close() override { return 1; }
    std::string Send(const std::string& bytes) override {
        sent.push_back({Clock().NowMs(), address_, bytes});
        return {};
    }
    void Receive(const std::string& bytes, const std::string& peerIp, int peerPort = 6767) {
        onDatagram_(*this, bytes, {peerIp, peerPort});
    }

    int openResult = 1;
    std::vector<Sent> sent;
};
