#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "device/virtual_peer.h"

// A pseudo-terminal whose far end is an IVirtualPeer, so that any serial program can talk to
// the simulated sensor through the path of a symbolic link to the terminal. Runs on the real
// clock: the peer's replies leave when they are due, paced at the line rate (10 bit times a
// byte) when asked to; the rate is the one the serial program set on its side. The peer is
// attached from the program's first bytes until it closes the terminal.
class TPtyLink final : public IVirtualLine {
  public:
    explicit TPtyLink(bool paced) : paced_(paced) {}
    ~TPtyLink() override;
    TPtyLink(const TPtyLink&) = delete;
    TPtyLink& operator=(const TPtyLink&) = delete;

    // Creates the terminal and the link at linkPath (an existing link is replaced, any other
    // file is not). Returns an error text.
    std::string Open(const std::string& linkPath);
    // Serves the peer until stop becomes true or the link is closed.
    void Serve(IVirtualPeer& peer, const std::atomic<bool>& stop);
    // Ends the link as a pulled cable would: the terminal goes away.
    void Close();
    const std::string& SlavePath() const { return slavePath_; }

    void Send(const std::string& bytes, int64_t startMs) override;
    uint32_t Baud() const override { return baud_; }

  private:
    double ByteMs() const { return 10000.0 / static_cast<double>(baud_); }
    void PollBaud(IVirtualPeer& peer);
    void WriteDue(int64_t nowMs);

    bool paced_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    uint32_t baud_ = 19200;
    std::deque<std::pair<char, double>> out_;  // byte, when it is due
    double lastDueMs_ = 0;
};
