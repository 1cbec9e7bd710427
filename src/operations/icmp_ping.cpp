/*
 * Sends one ICMP echo request to an IPv4 address and waits for its reply until a deadline on
 * Clock(). PingHost checks the address, opens a non-blocking datagram ICMP socket or, when the
 * system refuses that, a raw one, then builds and checksums the request. It then reads with
 * recvfrom, sleeping 1 ms after each empty read. TSocket closes the descriptor on every return
 * path, and IsOurReply filters what arrives, which on a raw socket includes the IP header and
 * other ICMP traffic.
 */
#include "operations/icmp_ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/address.h"
#include "core/clock.h"
#include "core/text_utils.h"

const char* const kPcPingNotPermitted =
    "This system does not allow the program to send a ping. Allow it for your group with "
    "\"sysctl -w net.ipv4.ping_group_range='0 2147483647'\" (as root; add the setting to "
    "/etc/sysctl.d/ to keep it), or give the program the capability cap_net_raw.";

namespace {

// One request is sent per ping, so a reply is matched by this fixed sequence number.
constexpr uint16_t kSequence = 1;

// Closes the descriptor when the ping ends, whichever way.
class TSocket {
  public:
    explicit TSocket(int fd) : fd_(fd) {}
    ~TSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// The one's-complement Internet checksum over 16-bit big-endian words. An odd last byte is padded
// with a zero low byte, and carries are folded back until the sum fits in 16 bits: 0xFFFF + 0x0002
// = 0x10001 folds to 0x0002 before it is inverted.
uint16_t Checksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    }
    if (size % 2 != 0) {
        sum += static_cast<uint32_t>(data[size - 1] << 8);
    }
    while (sum >> 16 != 0) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

// These errors mean the system forbids this kind of socket; any other failure is reported in its
// own words through strerror.
bool Refused(int error) {
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT;
}

// The datagram socket first; the raw one where datagram ICMP is kept from this group.
int OpenSocket(bool& raw) {
    raw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0 || !Refused(errno)) {
        return fd;
    }
    raw = true;
    return ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

// An echo reply to our request from the target: a raw socket also sees everything else.
bool IsOurReply(const uint8_t* data, ssize_t size, bool raw, uint16_t id, const sockaddr_in& from,
                const in_addr& target) {
    if (from.sin_addr.s_addr != target.s_addr) {
        return false;
    }
    size_t offset = 0;
    if (raw) {
        if (size < static_cast<ssize_t>(sizeof(ip))) {
            return false;
        }
        // The IP header length is its low four bits counted in 32-bit words, so a value of 5 puts
        // the ICMP header at offset 20.
        offset = static_cast<size_t>(data[0] & 0x0F) * 4;
    }
    if (size < static_cast<ssize_t>(offset + ICMP_MINLEN)) {
        return false;
    }
    icmphdr header;
    std::memcpy(&header, data + offset, sizeof header);
    // The kernel puts its own identifier into a datagram socket's requests.
    return header.type == ICMP_ECHOREPLY && ntohs(header.un.echo.sequence) == kSequence &&
           (!raw || ntohs(header.un.echo.id) == id);
}

}  // namespace

TPcPingResult PingHost(const std::string& address, int timeoutMs) {
    TPcPingResult result;
    in_addr target{};
    if (!IsValidIp(address) || IpToNumber(address) == 0 ||
        ::inet_pton(AF_INET, Trim(address).c_str(), &target) != 1) {
        result.Error = "Invalid address!";
        return result;
    }
    bool raw = false;
    const TSocket socket(OpenSocket(raw));
    if (socket.Fd() < 0) {
        result.Error = Refused(errno) ? kPcPingNotPermitted : std::strerror(errno);
        return result;
    }
    // The low 16 bits of the process id identify the request; a datagram socket replaces the id,
    // so IsOurReply checks it only on a raw socket.
    const uint16_t id = static_cast<uint16_t>(::getpid() & 0xFFFF);
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.code = 0;
    request.un.echo.id = htons(id);
    request.un.echo.sequence = htons(kSequence);
    // The checksum field must be zero while the checksum is computed over the header.
    request.checksum = 0;
    request.checksum = htons(Checksum(reinterpret_cast<const uint8_t*>(&request), sizeof request));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    if (::sendto(socket.Fd(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to) < 0) {
        // An unreachable target is an unanswered ping, not a fault of the program.
        return result;
    }
    const int64_t deadline = Clock().NowMs() + timeoutMs;
    uint8_t buffer[128];
    do {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size = ::recvfrom(socket.Fd(), buffer, sizeof buffer, 0,
                                        reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size > 0 && IsOurReply(buffer, size, raw, id, from, target)) {
            result.Answered = true;
            return result;
        }
        // A non-blocking recvfrom fails while nothing has arrived; the short sleep keeps the loop
        // from spinning until the deadline.
        if (size < 0) {
            Clock().SleepMs(1);
        }
    } while (Clock().NowMs() < deadline);
    return result;
}
