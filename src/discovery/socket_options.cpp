/*
 * Reads and changes socket options that QUdpSocket does not expose, by calling setsockopt and
 * getsockopt on its native descriptor. Each function first checks for a descriptor. An unbound
 * socket reports -1, which makes the functions return false or 0 without touching the system.
 */
#include "discovery/socket_options.h"

#include <sys/socket.h>

#include <QUdpSocket>
#include <string>

#include "core/debug_log.h"

bool SetBroadcastPermission(QUdpSocket& socket, bool permitted) {
    const int value = permitted ? 1 : 0;
    const auto descriptor = socket.socketDescriptor();
    // The result is true only when the descriptor exists and the system call succeeds.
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

int EnlargeReceiveBuffer(QUdpSocket& socket, int wantedBytes) {
    const auto descriptor = socket.socketDescriptor();
    if (descriptor < 0) {
        return 0;
    }
    const int fd = static_cast<int>(descriptor);
    int granted = 0;
    socklen_t length = sizeof(granted);
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 &&
        granted / 2 >= wantedBytes) {
        return granted;
    }
    // A privileged process may pass the system's limit; everyone else gets up to the limit.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &wantedBytes, sizeof(wantedBytes)) != 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &wantedBytes, sizeof(wantedBytes));
    }
    // The earlier getsockopt may have overwritten length, so it is reset before reading again.
    length = sizeof(granted);
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &length) != 0) {
        return 0;
    }
    // The kernel reports twice the usable size (it counts its own bookkeeping).
    if (granted / 2 < wantedBytes) {
        LogMessage("Discovery receive buffer " + std::to_string(granted / 2 / 1024) +
                   " KiB, asked " + std::to_string(wantedBytes / 1024) +
                   " KiB: the system's limit net.core.rmem_max caps it, so a burst of replies "
                   "may lose some (raise the limit with sysctl to keep them all)");
    }
    // Returns the reported size even when it is below the request. Callers compare it with twice
    // the wanted bytes.
    return granted;
}
