#include "discovery/udp_media.h"

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

void TUDPMediaAbs::DrainSocket(QUdpSocket& socket, const bool& delivering) {
    QByteArray buffer(kReceiveSize, Qt::Uninitialized);
    // A batch at a time: under a flood the event loop runs between batches (the socket
    // signals again while datagrams wait), so the window stays responsive.
    for (int read = 0; read < kDatagramsPerBatch && socket.hasPendingDatagrams(); ++read) {
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 length =
            socket.readDatagram(buffer.data(), buffer.size(), &sender, &senderPort);
        if (length < 0 || !delivering || !onDatagram_) {
            continue;
        }
        bool isIpv4 = false;
        const quint32 ipv4 = sender.toIPv4Address(&isIpv4);
        const QString peerText = isIpv4 ? QHostAddress(ipv4).toString() : sender.toString();
        onDatagram_(*this, std::string(buffer.constData(), static_cast<size_t>(length)),
                    TPeerBinding{peerText.toStdString(), senderPort});
    }
}
