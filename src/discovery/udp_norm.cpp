/*
 * Implements the unicast or broadcast transport with a sender_ socket bound to a port the system
 * picks and a listener_ bound exclusively to the configured port; listener_'s readyRead feeds
 * DrainSocket. Each Send is split into two parts, sent to kDiscPortB and then kDiscPortA of the
 * destination with a kPortPairGapMs sleep between them; SendPart lets a caller pace the two parts
 * itself. The sender's broadcast permission is kept off and is switched on around a single write
 * only when address_ is exactly the broadcast text. A failed Open closes both sockets, while Close
 * leaves listener_ bound.
 */
#include "discovery/udp_norm.h"

#include <QHostAddress>
#include <QUdpSocket>

#include "core/clock.h"
#include "discovery/disc_datagrams.h"
#include "discovery/socket_options.h"

TUDPNorm::TUDPNorm()
    : sender_(std::make_unique<QUdpSocket>()), listener_(std::make_unique<QUdpSocket>()) {
    // delivering_ is read by reference, so clearing it in Close or the destructor takes effect on
    // the next datagram of a running batch.
    QObject::connect(listener_.get(), &QUdpSocket::readyRead, listener_.get(),
                     [this] { DrainSocket(*listener_, delivering_); });
    // This sets broadcast_ to true, so a transport left on its default address broadcasts on Send.
    SetAddress(kBroadcastAddress);
}

TUDPNorm::~TUDPNorm() {
    delivering_ = false;
}

void TUDPNorm::SetAddress(const std::string& address) {
    address_ = address;
    // An exact text match: any other spelling of the same address leaves broadcast_ false, and
    // writes to it then go without broadcast permission.
    broadcast_ = address == kBroadcastAddress;
}

void TUDPNorm::SetPort(int port) {
    port_ = port;
}

int TUDPNorm::Open() {
    // A port of 0 or below still opens, with the listener bound to a port the system picks, but
    // nothing is delivered.
    delivering_ = port_ > 0;
    lastError_.clear();
    // The sending side takes a port of the system's choice.
    bool ok = (sender_->state() == QAbstractSocket::BoundState ||
               sender_->bind(QHostAddress::AnyIPv4, 0)) &&
              SetBroadcastPermission(*sender_, false);
    // ok is false when sender_ could not bind or its broadcast permission could not be switched
    // off; the error text then comes from sender_.
    if (ok) {
        // A port another program holds is refused rather than shared.
        if (listener_->state() != QAbstractSocket::BoundState) {
            // Skipped on a reopen after Close, which leaves listener_ bound.
            ok = listener_->bind(QHostAddress::AnyIPv4,
                                 static_cast<quint16>(port_ > 0 ? port_ : 0),
                                 QAbstractSocket::DontShareAddress);
            if (ok) {
                EnlargeReceiveBuffer(*listener_, kDiscoveryReceiveBufferBytes);
            } else {
                lastError_ = listener_->errorString().toStdString();
            }
        }
    } else {
        lastError_ = sender_->errorString().toStdString();
    }
    if (!ok) {
        // Any failure closes both sockets, including a listener bound by an earlier Open, so a
        // failed Open leaves the transport fully closed.
        CloseSockets();
        return -1;
    }
    return 1;
}

int TUDPNorm::Close() {
    delivering_ = false;
    // Only the sender closes; BoundPort keeps reporting the listening port.
    sender_->close();
    return 1;
}

void TUDPNorm::CloseSockets() {
    delivering_ = false;
    sender_->close();
    listener_->close();
}

std::string TUDPNorm::DestinationError(QHostAddress& destination) const {
    // destination is filled before the checks, so SendPart can use it as soon as the returned text
    // is empty.
    destination = QHostAddress(QString::fromStdString(address_));
    if (destination.isNull() || destination.protocol() != QAbstractSocket::IPv4Protocol) {
        return "Invalid IPv4 address: " + address_;
    }
    if (sender_->state() != QAbstractSocket::BoundState) {
        return "UDP socket not open";
    }
    return {};
}

std::string TUDPNorm::WriteTo(const QByteArray& datagram, const QHostAddress& destination,
                              int port) {
    // Permission is raised for this one write and dropped afterwards even when the write fails, so
    // the socket is never left broadcasting between sends.
    SetBroadcastPermission(*sender_, broadcast_);
    std::string error;
    if (sender_->writeDatagram(datagram, destination, static_cast<quint16>(port)) < 0) {
        error = sender_->errorString().toStdString();
    }
    SetBroadcastPermission(*sender_, false);
    return error;
}

std::string TUDPNorm::Send(const std::string& bytes) {
    // Part 1 is skipped when part 0 fails, and lastError_ then keeps the first failure; the
    // calling thread blocks for the gap between the two parts.
    std::string error = SendPart(bytes, 0);
    if (error.empty()) {
        Clock().SleepMs(kPortPairGapMs);
        error = SendPart(bytes, 1);
    }
    return error;
}

std::string TUDPNorm::SendPart(const std::string& bytes, int part) {
    QHostAddress destination;
    std::string error = DestinationError(destination);
    if (error.empty()) {
        const QByteArray datagram(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // Any part other than 0 goes to kDiscPortA, so part 5 acts like part 1.
        error = WriteTo(datagram, destination, part == 0 ? kDiscPortB : kDiscPortA);
    }
    lastError_ = error;
    return error;
}

bool TUDPNorm::BroadcastPermitted() const {
    return BroadcastPermission(*sender_);
}

int TUDPNorm::BoundPort() const {
    // An unbound listener reports 0 rather than a stale local port.
    return listener_->state() == QAbstractSocket::BoundState ? listener_->localPort() : 0;
}
