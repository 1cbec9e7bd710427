#pragma once

#include <QHostAddress>
#include <memory>

#include "discovery/udp_media.h"

// Unicast or limited-broadcast transport: every Send goes to both discovery ports of the
// destination host, and the listening socket takes datagrams on the port from SetPort.
class TUDPNorm final : public TUDPMediaAbs {
  public:
    static constexpr const char* kBroadcastAddress = "255.255.255.255";
    // Pause between the copies of a datagram sent to the two discovery ports.
    static constexpr int kPortPairGapMs = 50;

    TUDPNorm();
    ~TUDPNorm() override;

    void SetAddress(const std::string& address) override;
    void SetPort(int port) override;
    int Open() override;
    int Close() override;
    // Sends the bytes to the discovery port 6768, then 50 ms later to 6767. Broadcasting is
    // permitted for the two sends only, and only to exactly "255.255.255.255".
    std::string Send(const std::string& bytes) override;
    // Part 0 goes to 6768, part 1 to 6767, each with its own broadcast permission.
    int PartsPerSend() const override { return 2; }
    int PartGapMs() const override { return kPortPairGapMs; }
    std::string SendPart(const std::string& bytes, int part) override;

    bool IsBroadcast() const { return broadcast_; }
    // The sending socket's current permission (tests check it is off between sends).
    bool BroadcastPermitted() const;
    // The port the listening socket is bound to, 0 when it is not.
    int BoundPort() const;

  private:
    void CloseSockets();
    // Checks the destination: an error text, empty when it can be sent to.
    std::string DestinationError(QHostAddress& destination) const;
    std::string WriteTo(const QByteArray& datagram, const QHostAddress& destination, int port);

    std::unique_ptr<QUdpSocket> sender_;
    std::unique_ptr<QUdpSocket> listener_;
    bool broadcast_ = false;
    bool delivering_ = false;
};
