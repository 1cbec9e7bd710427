#include "discovery/socket_options.h"

#include <sys/socket.h>

#include <QUdpSocket>

bool SetBroadcastPermission(QUdpSocket& socket, bool permitted) {
    const int value = permitted ? 1 : 0;
    const auto descriptor = socket.socketDescriptor();
    return descriptor >= 0 && ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_BROADCAST,
                                           &value, sizeof(value)) == 0;
}

bool BroadcastPermission(const QUdpSocket& socket) {
    int value = 0;
    socklen_t length = sizeof(value);
    const auto descriptor = socket.socketDescriptor();
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_BROADCAST, &value, &length) ==
               0 &&
           value != 0;
}
