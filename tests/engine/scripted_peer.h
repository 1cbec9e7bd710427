#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/virtual_peer.h"

// A far end that answers given commands with given bytes after given delays. Rules are
// tried in the order they were added; a rule with a count stops after that many answers.
class TScriptedPeer : public IVirtualPeer {
  public:
    using Matcher = std::function<bool(const std::string& received)>;

    // Answers every command equal to received.
    TScriptedPeer& On(const std::string& received, const std::string& reply, int delayMs = 0,
                      int count = -1);
    // Answers every command that starts with prefix.
    TScriptedPeer& OnPrefix(const std::string& prefix, const std::string& reply, int delayMs = 0,
                            int count = -1);
    TScriptedPeer& OnMatch(Matcher match, const std::string& reply, int delayMs = 0,
                           int count = -1);
    // Answers in parts: each part's bytes after its delay from the command's arrival.
    TScriptedPeer& OnParts(const std::string& received,
                           std::vector<std::pair<std::string, int>> parts, int count = -1);
    // Sends bytes at a moment of its own (unsolicited output).
    void SendAt(const std::string& bytes, int64_t atMs);

    const std::vector<std::string>& Received() const { return received_; }
    // When each command of Received() had fully arrived.
    const std::vector<int64_t>& ReceivedAt() const { return receivedAt_; }
    // How many commands equal to text were received.
    int CountOf(const std::string& text) const;
    const std::vector<uint32_t>& Bauds() const { return bauds_; }
    int Breaks() const { return breaks_; }
    void Clear() { rules_.clear(); }

    void Attach(IVirtualLine* line) override { line_ = line; }
    void Detach() override { line_ = nullptr; }
    void Receive(const std::string& bytes, int64_t atMs) override;
    void BaudChanged(uint32_t baud) override { bauds_.push_back(baud); }
    void Break(bool on, int64_t) override {
        if (on) {
            ++breaks_;
        }
    }
    void Advance(int64_t) override {}

  private:
    struct TRule {
        Matcher match;
        std::vector<std::pair<std::string, int>> parts;
        int count;
    };
    IVirtualLine* line_ = nullptr;
    std::vector<TRule> rules_;
    std::vector<std::string> received_;
    std::vector<int64_t> receivedAt_;
    std::vector<uint32_t> bauds_;
    int breaks_ = 0;
};

// A sensor reply frame for the given data: "%%" + data + CRC digits + CR.
std::string SensorReply(const std::string& data);
// The frame the host sends for an unframed command.
std::string SensorFrame(const std::string& command);
