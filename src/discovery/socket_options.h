#pragma once

class QUdpSocket;

// Broadcast permission of a bound socket (the socket layer grants it to every UDP socket by
// default; discovery wants it for one send at a time). False when it cannot be changed.
bool SetBroadcastPermission(QUdpSocket& socket, bool permitted);
bool BroadcastPermission(const QUdpSocket& socket);

// Room for the replies of a whole plant answering one request at once: the kernel's default
// receive buffer holds a few hundred small datagrams and drops the rest of a burst.
inline constexpr int kDiscoveryReceiveBufferBytes = 8 * 1024 * 1024;

// Asks for a receive buffer of the given size on a bound socket; returns the size as the kernel
// reports it (twice the usable bytes; it caps the request at net.core.rmem_max), 0 when it
// cannot be read. A capped
// buffer is said in the output log, with the setting that raises it.
int EnlargeReceiveBuffer(QUdpSocket& socket, int wantedBytes);
