#pragma once

#include <functional>
#include <string>

class QUdpSocket;

// Where a received datagram came from.
struct TPeerBinding {
    std::string PeerIP;  // dotted IPv4 text
    int PeerPort = 0;
};

class TUDPMediaAbs;
using TDatagramHandler =
    std::function<void(TUDPMediaAbs& sender, const std::string& bytes, const TPeerBinding& peer)>;

// A UDP transport of the discovery exchange: sends datagrams to its configured destination
// and hands every received one to the owner's handler, on the thread that owns it (the main
// thread). It knows nothing of the datagrams' contents.
class TUDPMediaAbs {
  public:
    // Longest datagram read; a longer one is cut to this size.
    static constexpr int kReceiveSize = 8192;
    // Datagrams read in one pass of the event loop.
    static constexpr int kDatagramsPerBatch = 64;

    virtual ~TUDPMediaAbs() = default;
    TUDPMediaAbs(const TUDPMediaAbs&) = delete;
    TUDPMediaAbs& operator=(const TUDPMediaAbs&) = delete;

    // Set before Open.
    void SetOnDatagram(TDatagramHandler handler) { onDatagram_ = std::move(handler); }
    const std::string& Address() const { return address_; }
    int Port() const { return port_; }
    // Why the last Open or Send failed.
    const std::string& LastError() const { return lastError_; }

    // The destination host or group.
    virtual void SetAddress(const std::string& address) = 0;
    // The port listened on (and, for a group, sent to).
    virtual void SetPort(int port) = 0;
    // Starts listening and makes sending possible: 1, or -1 when the sockets cannot be set up.
    virtual int Open() = 0;
    // Stops delivering datagrams; the listening side stays bound. Always 1.
    virtual int Close() = 0;
    // Sends the bytes to the destination; an error text, empty on success.
    virtual std::string Send(const std::string& bytes) = 0;
    // A Send as its datagrams, for a caller that must not wait between them: how many there
    // are, the pause a Send keeps between them, and the part-th one sent at once.
    virtual int PartsPerSend() const { return 1; }
    virtual int PartGapMs() const { return 0; }
    virtual std::string SendPart(const std::string& bytes, int part) {
        (void)part;
        return Send(bytes);
    }

  protected:
    TUDPMediaAbs() = default;
    // Reads the waiting datagrams, up to a batch; each goes to the handler while delivering
    // is set (the handler may clear it), else is dropped.
    void DrainSocket(QUdpSocket& socket, const bool& delivering);

    TDatagramHandler onDatagram_;
    std::string address_;
    int port_ = 0;
    std::string lastError_;
};
