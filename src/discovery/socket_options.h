#pragma once

class QUdpSocket;

// Broadcast permission of a bound socket (the socket layer grants it to every UDP socket by
// default; discovery wants it for one send at a time). False when it cannot be changed.
bool SetBroadcastPermission(QUdpSocket& socket, bool permitted);
bool BroadcastPermission(const QUdpSocket& socket);
