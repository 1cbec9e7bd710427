/*
 * Stands in for devices on the network. Each device record is turned once, at construction, into a
 * complete reply datagram (header plus XML built by DiscReplyXml). readyRead drives Answer, which
 * reads every pending datagram. For each valid request, Answer sends all stored replies back to
 * the sender. Listen must succeed before anything arrives, and JoinGroup only applies to a bound
 * socket.
 */
#include "discovery/disc_responder.h"

#include <QUdpSocket>

#include "discovery/device_types.h"
#include "discovery/disc_datagrams.h"

namespace {

// Longer than any request, so that a longer datagram is not taken for one.
constexpr size_t kReadLength = 9;

// Joins name and value as-is, with no escaping of the value.
std::string Element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">";
}

}  // namespace

std::string DiscReplyXml(const TUDPDiscResp& device) {
    // A DevType outside the table is written with row 0's code. A reader then maps it back to 0.
    const char* code = device.DevType < kDeviceTypes.size() ? kDeviceTypes[device.DevType].Code
                                                            : kDeviceTypes[0].Code;
    return "<?xml version=\"1.0\"?><DISC>" + Element("ID", device.ID) + Element("Type", code) +
           Element("NoSens", std::to_string(device.NoSens)) + Element("IP", device.IP) +
           Element("CmdP", std::to_string(device.CmdP)) + Element("HP", std::to_string(device.HP)) +
           Element("UDPP", std::to_string(device.UDPP)) + Element("Mac", device.Mac) +
           Element("Loc", std::string(1, device.Loc)) + Element("Ver", device.Ver) + "</DISC>";
}

TDiscResponder::TDiscResponder(std::vector<TUDPDiscResp> devices)
    : socket_(std::make_unique<QUdpSocket>()) {
    for (const TUDPDiscResp& device : devices) {
        // Replies are fixed here. Changing a device afterwards needs a new responder.
        replies_.push_back(BuildDiscReply(DiscReplyXml(device)));
    }
    // The lambda captures this and is tied to socket_, which the responder owns. Its connection
    // therefore ends with the responder.
    QObject::connect(socket_.get(), &QUdpSocket::readyRead, socket_.get(), [this] { Answer(); });
}

TDiscResponder::~TDiscResponder() = default;

std::string TDiscResponder::Listen(const QHostAddress& address, uint16_t port) {
    // ShareAddress and ReuseAddressHint let this socket bind a port that another listener on the
    // same machine also holds.
    if (!socket_->bind(address, port,
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        return socket_->errorString().toStdString();
    }
    return {};
}

std::string TDiscResponder::JoinGroup(const QHostAddress& group) {
    if (!socket_->joinMulticastGroup(group)) {
        return socket_->errorString().toStdString();
    }
    return {};
}

void TDiscResponder::Answer() {
    char buffer[kReadLength];
    while (socket_->hasPendingDatagrams()) {
        QHostAddress sender;
        // A datagram longer than the buffer is cut to 9 bytes. Since that length matches neither
        // request size, ParseDiscRequest rejects it.
        const qint64 length = socket_->readDatagram(buffer, sizeof(buffer), &sender);
        const std::optional<TDiscRequest> request =
            ParseDiscRequest(std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0));
        // Port 0 marks a datagram that is not a request. A request that names port 0 is skipped
        // the same way.
        const uint16_t replyPort = request ? request->ReplyPort.value_or(kDiscPortA) : 0;
        if (replyPort == 0) {
            continue;
        }
        // Counts requests answered, not datagrams sent. One request to three devices adds 1.
        ++requestsAnswered_;
        for (const std::string& reply : replies_) {
            socket_->writeDatagram(reply.data(), static_cast<qint64>(reply.size()), sender,
                                   replyPort);
        }
    }
}
