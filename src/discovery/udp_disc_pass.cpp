/*
 * Drives the discovery exchange over one transport. Requests become datagrams in SendNumbered,
 * which queues every part in pending_ in due-time order. SendDue sends what is due, re-arms
 * sendTimer_ for the next part, and restores the owner's target address. The request timer_ calls
 * Poll, which runs DoTimer once timerDueMs_ has passed: broadcast and multicast send a cycle each
 * period, while scans step one address per tick and rest a period after the last. Incoming
 * datagrams reach DoUDPRead through the transport's handler. There they are filtered by sender and
 * kind, parsed by parser_, and posted to every listener.
 */
#include "discovery/udp_disc_pass.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QNetworkInterface>
#include <algorithm>
#include <stdexcept>

#include "core/clock.h"
#include "discovery/disc_datagrams.h"
#include "discovery/udp_multicast.h"
#include "discovery/udp_norm.h"

// With QtWarningMsg as the default level, the qCDebug lines below stay silent unless the category
// is enabled.
Q_LOGGING_CATEGORY(lcDiscovery, "quorvane.discovery", QtWarningMsg)

namespace {

std::unique_ptr<TUDPMediaAbs> TransportFor(TDiscMode mode) {
    if (mode == TDiscMode::dmMulticast) {
        return std::make_unique<TUDPMulticast>();
    }
    return std::make_unique<TUDPNorm>();
}

// Scan list is not a sweep: it sends to whatever target was set.
bool IsScan(TDiscMode mode) {
    return mode == TDiscMode::dmScanSubnet || mode == TDiscMode::dmScanRange;
}

// Reply text as a diagnostic line may carry it: bytes from the network never reach a
// terminal as control sequences.
std::string Printable(const std::string& text) {
    // Each byte outside printable ASCII becomes four characters. The byte 0x0A becomes "\x0A".
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x20 && code < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[code >> 4];
            out += kHex[code & 0x0F];
        }
    }
    return out;
}

std::string DottedAddress(uint32_t address) {
    return QHostAddress(address).toString().toStdString();
}

}  // namespace

TUDP_Disc_Pass::TUDP_Disc_Pass(TDiscMode mode) : TUDP_Disc_Pass(mode, TransportFor(mode)) {}

TUDP_Disc_Pass::TUDP_Disc_Pass(TDiscMode mode, std::unique_ptr<TUDPMediaAbs> transport)
    : transport_(std::move(transport)), mode_(mode) {
    // The PC's own addresses are filtered from the start, before any caller sets its own list.
    SetIgnoredSenders(ThisPcAddresses());
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    sendTimer_.setSingleShot(true);
    QObject::connect(&sendTimer_, &QTimer::timeout, [this] { SendDue(); });
    // Every datagram the transport receives is handed to DoUDPRead with its sender.
    transport_->SetOnDatagram([this](TUDPMediaAbs&, const std::string& bytes,
                                     const TPeerBinding& peer) { DoUDPRead(bytes, peer); });
}

TUDP_Disc_Pass::~TUDP_Disc_Pass() {
    // The timers are stopped and disconnected first, so no tick reaches Poll or SendDue while the
    // transport is released.
    timer_.stop();
    timer_.disconnect();
    sendTimer_.stop();
    sendTimer_.disconnect();
    transport_.reset();
}

int TUDP_Disc_Pass::Open(uint16_t port) {
    transport_->SetPort(port);
    const int result = transport_->Open();
    // Only a positive result counts as open. The send methods and AddListener test this flag.
    open_ = result > 0;
    return result;
}

int TUDP_Disc_Pass::Close() {
    const int result = transport_->Close();
    open_ = false;
    // Queued datagrams are dropped, so a cycle's later request does not go out after closing. A
    // request timer tick still runs but is refused in SendRequestCycle.
    pending_.clear();
    sendTimer_.stop();
    return result;
}

int TUDP_Disc_Pass::AddListener(QObject* receiver, TDiscListener listener) {
    // A missing receiver or handler throws, even when closed. The -1 and -2 results only cover
    // state.
    if (receiver == nullptr || !listener) {
        throw std::invalid_argument("AddListener needs a receiver and a handler");
    }
    if (!open_) {
        return -1;
    }
    if (listeners_.size() >= kMaxListeners) {
        return -2;
    }
    listeners_.push_back({receiver, std::move(listener)});
    return 1;
}

// Setting periodMs_ comes first, because DoTimer reads it to rest after a sweep pass.
void TUDP_Disc_Pass::Start(int periodMs) {
    periodMs_ = periodMs;
    if (periodMs == 0) {
        timerEnabled_ = false;
        SetTimerInterval(0);
        return;
    }
    timerEnabled_ = true;
    switch (mode_) {
        case TDiscMode::dmBroadcast:
        case TDiscMode::dmMulticast:
            SetTimerInterval(periodMs);
            SendRequestCycle();
            break;
        case TDiscMode::dmScanSubnet:
        case TDiscMode::dmScanRange:
            // Scans send nothing now. The first address goes out one sweep step later.
            SetTimerInterval(kSweepStepMs);
            sweepCurrent_ = sweepFirst_;
            break;
        case TDiscMode::dmScanList:
            // ArmTimer reuses the last interval set. When it is 0, the timer stays stopped and
            // only this one cycle is sent.
            ArmTimer();
            SendRequestCycle();
            break;
    }
}

int TUDP_Disc_Pass::SendNumbered(const std::string& bytes, int delayMs) {
    // Parts are spaced by the transport's gap. With two parts 20 ms apart, delay 0 and a clock at
    // 1000, they fall due at 1000 and 1020.
    const int64_t start = Clock().NowMs() + delayMs;
    for (int part = 0; part < transport_->PartsPerSend(); ++part) {
        TPendingDatagram datagram{start + static_cast<int64_t>(part) * transport_->PartGapMs(),
                                  transport_->Address(), bytes, part};
        // In the order of their times: a request now does not wait behind a later one.
        const auto at = std::upper_bound(
            pending_.begin(), pending_.end(), datagram.DueMs,
            [](int64_t due, const TPendingDatagram& queued) { return due < queued.DueMs; });
        pending_.insert(at, std::move(datagram));
    }
    ++sequence_;  // wraps from 65535 to 0
    // Sends whatever is already due, such as the first part of a zero-delay request, before
    // returning.
    SendDue();
    return 1;
}

void TUDP_Disc_Pass::SendDue() {
    const int64_t now = Clock().NowMs();
    // Each queued datagram carries the address current when it was queued, so the owner's address
    // is saved and restored around the sends.
    std::string address = transport_->Address();
    // The queue is sorted by time, so the loop stops at the first datagram not yet due.
    while (!pending_.empty() && pending_.front().DueMs <= now) {
        const TPendingDatagram datagram = std::move(pending_.front());
        pending_.pop_front();
        transport_->SetAddress(datagram.Address);
        // Only the latest result is kept, and a later successful part clears an earlier error.
        lastSendError_ = transport_->SendPart(datagram.Bytes, datagram.Part);
        if (!lastSendError_.empty()) {
            qCDebug(lcDiscovery, "Discovery request to %s not sent: %s", datagram.Address.c_str(),
                    lastSendError_.c_str());
        }
    }
    // The destination stays what the owner set last.
    transport_->SetAddress(address);
    ArmSendTimer();
}

void TUDP_Disc_Pass::ArmSendTimer() {
    if (pending_.empty()) {
        sendTimer_.stop();
        return;
    }
    // An overdue head gives a wait of 0, and the timer fires on the next event loop pass.
    const int64_t wait = std::max<int64_t>(0, pending_.front().DueMs - Clock().NowMs());
    sendTimer_.start(static_cast<int>(wait));
}

int TUDP_Disc_Pass::RequestSpanMs() const {
    // Two parts 20 ms apart span 20 ms. A single part spans 0.
    return (transport_->PartsPerSend() - 1) * transport_->PartGapMs();
}

int TUDP_Disc_Pass::SendRequest() {
    if (!open_) {
        return -1;
    }
    // The current sequence number goes into the request, and SendNumbered then advances it.
    return SendNumbered(BuildDiscRequest(sequence_));
}

int TUDP_Disc_Pass::SendRequestWithPort(uint16_t port) {
    if (!open_) {
        return -1;
    }
    return SendNumbered(BuildDiscRequestWithPort(sequence_, port));
}

int TUDP_Disc_Pass::SendRequestCycle() {
    if (!open_) {
        return -1;
    }
    // The first request's result is ignored. The second is delayed past the first's last part plus
    // kRequestGapMs and carries the next sequence number.
    SendNumbered(BuildDiscRequest(sequence_));
    return SendNumbered(
        BuildDiscRequestWithPort(sequence_, static_cast<uint16_t>(transport_->Port())),
        RequestSpanMs() + kRequestGapMs);
}

std::vector<std::string> TUDP_Disc_Pass::ThisPcAddresses() {
    std::vector<std::string> addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        // Loopback is left out, so a responder on this PC can still be heard through it.
        if (!address.isLoopback()) {
            addresses.push_back(address.toString().toStdString());
        }
    }
    return addresses;
}

void TUDP_Disc_Pass::SetIgnoredSenders(const std::vector<std::string>& addresses) {
    ignoredSenders_.clear();
    for (const std::string& text : addresses) {
        const QHostAddress address(QString::fromStdString(text));
        // Text that is not a literal address, such as a host name, is skipped.
        if (!address.isNull()) {
            ignoredSenders_.push_back(address);
        }
    }
}

bool TUDP_Disc_Pass::IsIgnoredSender(const std::string& text) const {
    const QHostAddress sender(QString::fromStdString(text));
    return std::any_of(ignoredSenders_.begin(), ignoredSenders_.end(),
                       [&sender](const QHostAddress& own) {
                           // TolerantConversion lets an IPv4 address match the same address
                           // written as IPv4-mapped IPv6.
                           return own.isEqual(sender, QHostAddress::TolerantConversion);
                       });
}

void TUDP_Disc_Pass::SetTarget(const std::string& address) {
    // In the scan modes each tick overwrites this target.
    transport_->SetAddress(address);
}

void TUDP_Disc_Pass::SetSweepRange(uint32_t first, uint32_t last) {
    sweepFirst_ = first;
    sweepLast_ = last;
    // Restarts the sweep at first. The timer is left as it is.
    sweepCurrent_ = first;
}

void TUDP_Disc_Pass::SetTimerInterval(int ms) {
    timerIntervalMs_ = ms;
    ArmTimer();
}

void TUDP_Disc_Pass::ArmTimer() {
    // Both conditions are needed: Start(0) clears timerEnabled_, and a zero interval also stops
    // the timer.
    if (!timerEnabled_ || timerIntervalMs_ <= 0) {
        timer_.stop();
        return;
    }
    // The due time is recorded so that Poll can tell an early call from a real tick.
    timerDueMs_ = Clock().NowMs() + timerIntervalMs_;
    timer_.start(timerIntervalMs_);
}

void TUDP_Disc_Pass::Poll() {
    SendDue();
    if (!timerEnabled_ || timerIntervalMs_ <= 0) {
        return;
    }
    // An early call, from a test or a timer that fired early, re-arms for the remaining time,
    // capped at the interval.
    const int64_t remaining = timerDueMs_ - Clock().NowMs();
    if (remaining > 0) {
        timer_.start(static_cast<int>(std::min<int64_t>(remaining, timerIntervalMs_)));
        return;
    }
    // ArmTimer runs after DoTimer so that it uses the interval DoTimer may just have set.
    DoTimer();
    ArmTimer();
}

void TUDP_Disc_Pass::NextSweepTarget() {
    ++sweepCurrent_;
    if ((sweepCurrent_ & 0xFF) == 0) {
        ++sweepCurrent_;
    }
}

void TUDP_Disc_Pass::DoTimer() {
    if (IsScan(mode_)) {
        // Network addresses (.0, and so 0.0.0.0) are never probed.
        if ((sweepCurrent_ & 0xFF) == 0) {
            NextSweepTarget();
        }
        // After the last address the interval becomes the period and the sweep rewinds. The next
        // tick starts a new pass and returns to the sweep pace. With first greater than last,
        // every tick only rests.
        if (sweepCurrent_ > sweepLast_) {
            timerIntervalMs_ = periodMs_;
            sweepCurrent_ = sweepFirst_;
            return;
        }
        // Only addresses up to sweepLast_ reach here, so the value fits in 32 bits.
        transport_->SetAddress(DottedAddress(static_cast<uint32_t>(sweepCurrent_)));
        NextSweepTarget();
        // The next address once this one's cycle has gone out, as the sweep always paced.
        timerIntervalMs_ = 2 * RequestSpanMs() + kRequestGapMs + kSweepStepMs;
    }
    // Broadcast, multicast and scan list go straight to a cycle, using the target already set.
    SendRequestCycle();
}

void TUDP_Disc_Pass::DoUDPRead(const std::string& bytes, const TPeerBinding& peer) {
    // The sender is checked before any parsing, so an ignored host costs only an address
    // comparison.
    if (IsIgnoredSender(peer.PeerIP)) {
        return;
    }
    const std::optional<std::string> text = ExtractReplyText(bytes);
    // Requests, including this PC's own requests echoed back, fail the reply check and are dropped
    // without logging.
    if (text) {
        ParseReply(*text, peer);
    }
}

void TUDP_Disc_Pass::ParseReply(const std::string& text, const TPeerBinding& peer) {
    // With no listener, replies are not even parsed.
    if (listeners_.empty()) {
        return;
    }
    qCDebug(lcDiscovery, "%s", (" ParsePostDiscXML = " + Printable(text)).c_str());
    // A failed parse, an empty document or a root other than "DISC" drops the reply.
    if (!parser_.Parse(text) || parser_.Root() == nullptr || parser_.Root()->Name() != "DISC") {
        return;
    }
    qCDebug(lcDiscovery, "Sucessfully Parsed XML");
    // Each listener's lambda captures its own copy of the record, so the record is built once.
    const TUDPDiscResp record = DiscRespFromXml(*parser_.Root(), peer.PeerIP, peer.PeerPort);
    for (const TListener& listener : listeners_) {
        // Listeners whose receiver is gone stay in the table and still count toward kMaxListeners.
        if (listener.Receiver) {
            QMetaObject::invokeMethod(
                listener.Receiver.data(), [handler = listener.Handler, record] { handler(record); },
                Qt::QueuedConnection);
        }
    }
}
