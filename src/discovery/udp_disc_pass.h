#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discovery/disc_mode.h"
#include "discovery/disc_resp.h"
#include "discovery/udp_media.h"
#include "discovery/xml_parser.h"

// Receives a copy of every accepted reply, from the receiver's event queue.
using TDiscListener = std::function<void(const TUDPDiscResp&)>;

// The discovery exchange: sends requests through its transport (periodically, over an
// address sweep, or on demand), reads the replies and posts each accepted one as a record to
// every registered listener. Runs on the main thread and never waits on it: the datagrams of
// a request cycle that are due later (the second port, the request with the port) are queued
// and sent by a timer. Its timers count on Clock().
class TUDP_Disc_Pass {
  public:
    static constexpr int kMaxListeners = 10;
    // Pause between the two requests of a request cycle.
    static constexpr int kRequestGapMs = 50;
    // Pause between the addresses of a sweep.
    static constexpr int kSweepStepMs = 10;

    // The transport the mode calls for: a group member for multicast, else unicast/broadcast.
    explicit TUDP_Disc_Pass(TDiscMode mode);
    // Over a given transport (tests).
    TUDP_Disc_Pass(TDiscMode mode, std::unique_ptr<TUDPMediaAbs> transport);
    ~TUDP_Disc_Pass();
    TUDP_Disc_Pass(const TUDP_Disc_Pass&) = delete;
    TUDP_Disc_Pass& operator=(const TUDP_Disc_Pass&) = delete;

    // Listens on the port: the transport's result (1, or -1 when it cannot open).
    int Open(uint16_t port);
    // Stops listening; sends are refused afterwards.
    int Close();
    // Registers a listener whose calls run in the receiver's thread and are dropped once the
    // receiver is gone: 1, -1 when not open, -2 when the table is full.
    int AddListener(QObject* receiver, TDiscListener listener);
    // Broadcast, multicast: a request cycle now and every period. Scans: a sweep with a rest of
    // one period after each pass. Scan list: one request cycle now. 0 stops the timer.
    void Start(int periodMs);
    // The 6-byte request: 1, or -1 when not open. Each request takes the next sequence number.
    int SendRequest();
    // The 8-byte request naming the reply port: 1, or -1 when not open.
    int SendRequestWithPort(uint16_t port);
    // The request, then 50 ms after it has gone out the request with the listening port.
    int SendRequestCycle();

    // Senders whose datagrams are dropped: this PC's own addresses (not loopback, where a
    // responder on this PC answers) unless set otherwise. The PC's own requests are told
    // apart by their contents anyway.
    void SetIgnoredSenders(const std::vector<std::string>& addresses);
    static std::vector<std::string> ThisPcAddresses();

    // The destination of the next requests (a host, "255.255.255.255" or a group).
    void SetTarget(const std::string& address);
    // The addresses the scan modes sweep, both ends included (most significant byte first).
    // Addresses ending in .0 are skipped; an empty range sends nothing.
    void SetSweepRange(uint32_t first, uint32_t last);

    // Sends the queued datagrams that are due and runs the timer's tick when it is due on
    // Clock(); the timers call it, tests may too.
    void Poll();
    // One tick of the request timer.
    void DoTimer();
    // The transport's handler: checks one datagram and posts its record.
    void DoUDPRead(const std::string& bytes, const TPeerBinding& peer);

    bool IsOpen() const { return open_; }
    TDiscMode Mode() const { return mode_; }
    uint16_t NextSequence() const { return sequence_; }
    bool TimerEnabled() const { return timerEnabled_; }
    int TimerIntervalMs() const { return timerIntervalMs_; }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    const TUDPMediaAbs& Transport() const { return *transport_; }
    // Why the last send failed, empty when it did not.
    const std::string& LastSendError() const { return lastSendError_; }
    // Datagrams queued for later.
    size_t PendingDatagrams() const { return pending_.size(); }

  private:
    struct TListener {
        QPointer<QObject> Receiver;
        TDiscListener Handler;
    };

    // One datagram of a request, to be sent at its time to the address of its request.
    struct TPendingDatagram {
        int64_t DueMs = 0;
        std::string Address;
        std::string Bytes;
        int Part = 0;
    };

    void ParseReply(const std::string& text, const TPeerBinding& peer);
    // Numbers the request and queues its datagrams from delayMs on; the due ones go at once.
    int SendNumbered(const std::string& bytes, int delayMs = 0);
    void SendDue();
    void ArmSendTimer();
    // How long the datagrams of one request take to go out.
    int RequestSpanMs() const;
    void SetTimerInterval(int ms);
    void ArmTimer();
    void NextSweepTarget();

    bool IsIgnoredSender(const std::string& address) const;

    std::vector<TListener> listeners_;
    std::vector<QHostAddress> ignoredSenders_;
    TParserXml parser_;
    std::unique_ptr<TUDPMediaAbs> transport_;
    QTimer timer_;
    QTimer sendTimer_;
    std::deque<TPendingDatagram> pending_;
    bool timerEnabled_ = false;
    int timerIntervalMs_ = 0;
    int64_t timerDueMs_ = 0;
    bool open_ = false;
    uint16_t sequence_ = 0;
    TDiscMode mode_;
    int periodMs_ = 0;
    uint32_t sweepFirst_ = 0;
    uint32_t sweepLast_ = 0;
    // Wider than an address so that the step past 255.255.255.255 ends the sweep.
    uint64_t sweepCurrent_ = 0;
    std::string lastSendError_;
};
