/*
 * TRecordingPeer is a far end for the virtual line in tests. It records what the host sends, baud
 * changes, breaks and clock advances into public fields for tests to inspect. It answers each
 * receipt with reply when one is set and a line is attached. Attach and Detach set the line it
 * answers on, and Line lets a test push bytes to the host.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/virtual_peer.h"

// A far end that records what the host does and answers with a scripted reply.
class TRecordingPeer final : public IVirtualPeer {
  public:
    struct TReceived {
        std::string bytes;
        int64_t atMs;
    };

    void Attach(IVirtualLine* line) override {
        line_ = line;
        // attachCount counts every Attach; Detach does not lower it.
        ++attachCount;
    }
    void Detach() override { line_ = nullptr; }
    // The reply is sent at the receipt time plus replyDelayMs, not at the current clock. Nothing
    // is sent after Detach or while reply is empty.
    void Receive(const std::string& bytes, int64_t atMs) override {
        received.push_back({bytes, atMs});
        if (!reply.empty() && line_ != nullptr) {
            line_->Send(reply, atMs + replyDelayMs);
        }
    }
    void BaudChanged(uint32_t baud) override { bauds.push_back(baud); }
    void Break(bool on, int64_t atMs) override { breaks.push_back({on, atMs}); }
    void Advance(int64_t nowMs) override { lastAdvanceMs = nowMs; }

    IVirtualLine* Line() const { return line_; }

    std::string reply;  // sent back after every receipt
    int64_t replyDelayMs = 0;
    std::vector<TReceived> received;
    std::vector<uint32_t> bauds;
    std::vector<std::pair<bool, int64_t>> breaks;
    int attachCount = 0;
    // Stays -1 until the first Advance call.
    int64_t lastAdvanceMs = -1;

  private:
    IVirtualLine* line_ = nullptr;
};
