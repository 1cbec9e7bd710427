#pragma once

#include <QHostAddress>
#include <memory>
#include <string>
#include <vector>

#include "discovery/disc_resp.h"

class QUdpSocket;

// Plays devices that answer discovery requests (for tests and demonstrations): every request
// that arrives gets one reply per device, to the port the request names, else to the
// requester's discovery port 6767.
class TDiscResponder {
  public:
    explicit TDiscResponder(std::vector<TUDPDiscResp> devices);
    ~TDiscResponder();
    TDiscResponder(const TDiscResponder&) = delete;
    TDiscResponder& operator=(const TDiscResponder&) = delete;

    // Listens on the address and port (shared with other listeners of the port); an error
    // text, empty on success.
    std::string Listen(const QHostAddress& address, uint16_t port);
    // Also takes requests sent to the multicast group (after Listen); an error text.
    std::string JoinGroup(const QHostAddress& group);
    int RequestsAnswered() const { return requestsAnswered_; }

  private:
    void Answer();

    std::vector<std::string> replies_;
    std::unique_ptr<QUdpSocket> socket_;
    int requestsAnswered_ = 0;
};

// The "DISC" document a device answers with (the code of its DevType as "Type").
std::string DiscReplyXml(const TUDPDiscResp& device);
