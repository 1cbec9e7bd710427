/*
 * Implements the multicast transport with two sockets: sender_ writes to the group from a port the
 * system picks, while member_ is bound to the configured port, joins the group and passes each
 * readyRead to DrainSocket. Open binds whichever socket is not yet bound, sets a time-to-live of 1
 * and loopback on the sender, then joins the group. A failure at any step closes what that step
 * needs closed and returns -1. joined_ records membership, so SetAddress can move a joined member
 * and Leave acts only once. delivering_ decides whether datagrams reach the handler, and Close
 * clears it while member_ stays bound and joined.
 */
#include "discovery/udp_multicast.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <QVariant>

#include "discovery/socket_options.h"

namespace {

// Only an IPv4 multicast address counts as a group; unparsable text, a unicast IPv4 address or
// IPv6 text all become the null address, which Join and Send take as a refusal.
QHostAddress GroupAddress(const std::string& group) {
    const QHostAddress address(QString::fromStdString(group));
    return address.protocol() == QAbstractSocket::IPv4Protocol && address.isMulticast()
               ? address
               : QHostAddress();
}

}  // namespace

TUDPMulticast::TUDPMulticast()
    : sender_(std::make_unique<QUdpSocket>()), member_(std::make_unique<QUdpSocket>()) {
    // delivering_ is passed by reference, so a handler that calls Close in the middle of a batch
    // stops delivery of the rest of that batch; using member_ as the connection context ends the
    // connection when member_ is destroyed.
    QObject::connect(member_.get(), &QUdpSocket::readyRead, member_.get(),
                     [this] { DrainSocket(*member_, delivering_); });
    // joined_ is still false here, so this only stores the default group; nothing is joined until
    // Open.
    SetAddress(kDefaultGroup);
}

TUDPMulticast::~TUDPMulticast() {
    // Cleared before leaving, so any drain that still runs drops its datagrams; Leave then drops
    // membership while member_ still exists.
    delivering_ = false;
    Leave();
}

void TUDPMulticast::SetAddress(const std::string& group) {
    // Leave must run before address_ changes, because it works out the group from address_; if the
    // new group cannot be joined, joined_ ends false and lastError_ says why.
    if (joined_) {
        Leave();
        address_ = group;
        Join();
    } else {
        address_ = group;
    }
}

void TUDPMulticast::SetPort(int port) {
    port_ = port;
}

bool TUDPMulticast::Join() {
    const QHostAddress group = GroupAddress(address_);
    joined_ = !group.isNull() && member_->joinMulticastGroup(group);
    if (!joined_) {
        lastError_ = "Cannot join the multicast group " + address_;
    }
    return joined_;
}

void TUDPMulticast::Leave() {
    if (joined_) {
        member_->leaveMulticastGroup(GroupAddress(address_));
        joined_ = false;
    }
}

int TUDPMulticast::Open() {
    // A port below 1 still opens, with member_ bound to a port the system picks, but no datagram
    // is delivered.
    delivering_ = port_ >= 1;
    lastError_.clear();
    if (sender_->state() != QAbstractSocket::BoundState &&
        !sender_->bind(QHostAddress::AnyIPv4, 0)) {
        lastError_ = sender_->errorString().toStdString();
        delivering_ = false;
        return -1;
    }
    sender_->setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(1));
    sender_->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
    // Other programs may listen to the same group and port on this host.
    if (member_->state() != QAbstractSocket::BoundState) {
        // Bound only once: Close leaves member_ bound, so a reopen keeps this socket and its
        // enlarged receive buffer.
        if (!member_->bind(QHostAddress::AnyIPv4, static_cast<quint16>(port_ >= 1 ? port_ : 0),
                           QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
            lastError_ = member_->errorString().toStdString();
            sender_->close();
            delivering_ = false;
            return -1;
        }
        EnlargeReceiveBuffer(*member_, kDiscoveryReceiveBufferBytes);
    }
    // A failed join closes both sockets, so the next Open binds them again; lastError_ already
    // holds the text Join set.
    if (!joined_ && !Join()) {
        sender_->close();
        member_->close();
        delivering_ = false;
        return -1;
    }
    return 1;
}

int TUDPMulticast::Close() {
    // Only the sender closes; member_ stays bound and joined, so datagrams keep arriving and
    // DrainSocket discards them.
    delivering_ = false;
    sender_->close();
    return 1;
}

std::string TUDPMulticast::Send(const std::string& bytes) {
    // The checks run in order (valid group, bound sender, then the write), and lastError_ is
    // overwritten each time, so a successful Send clears an earlier error.
    const QHostAddress group = GroupAddress(address_);
    std::string error;
    if (group.isNull()) {
        error = "Not a multicast group: " + address_;
    } else if (sender_->state() != QAbstractSocket::BoundState) {
        error = "UDP socket not open";
    } else if (sender_->writeDatagram(
                   QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), group,
                   static_cast<quint16>(port_)) < 0) {
        error = sender_->errorString().toStdString();
    }
    lastError_ = error;
    return error;
}
