#pragma once

#include <memory>

#include "discovery/udp_media.h"

// IP multicast transport: sends to the group on the port from SetPort and receives as a
// member of the group on the same port. Datagrams stay on the local link (time-to-live 1)
// and loop back to this host.
class TUDPMulticast final : public TUDPMediaAbs {
  public:
    static constexpr const char* kDefaultGroup = "224.255.255.255";

    TUDPMulticast();
    ~TUDPMulticast() override;

    // Changes the group; a member that has joined moves to the new group.
    void SetAddress(const std::string& group) override;
    void SetPort(int port) override;
    int Open() override;
    int Close() override;
    // Sends the bytes once to the group; a group outside 224.0.0.0/4 is refused.
    std::string Send(const std::string& bytes) override;

    bool Joined() const { return joined_; }

  private:
    bool Join();
    void Leave();

    std::unique_ptr<QUdpSocket> sender_;
    std::unique_ptr<QUdpSocket> member_;
    bool joined_ = false;
    bool delivering_ = false;
};
