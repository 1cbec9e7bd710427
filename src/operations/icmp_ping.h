#pragma once

#include <string>

// One ICMP echo from this PC: an unprivileged datagram ICMP socket, or a raw socket where the
// system keeps those to some groups (net.ipv4.ping_group_range) and the program holds the
// capability for it. No shell and no external program. The reply is awaited on Clock(), so a
// window whose clock delivers events keeps painting.

struct TPcPingResult {
    bool Answered = false;
    // Why no echo could be sent: the address, or the system's refusal with how to allow it.
    std::string Error;
};

// The wait for the reply.
inline constexpr int kPcPingTimeoutMs = 1000;

// The user's text when the system allows neither socket.
extern const char* const kPcPingNotPermitted;

// address: a dotted IPv4 address, checked here again.
TPcPingResult PingHost(const std::string& address, int timeoutMs = kPcPingTimeoutMs);
