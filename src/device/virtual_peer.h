#pragma once

#include <cstdint>
#include <string>

// The far end of a virtual cable: whatever stands behind the programmer cable in a
// test or a demonstration (the virtual sensor). Time is the process clock's NowMs().
class IVirtualLine;

class IVirtualPeer {
public:
    virtual ~IVirtualPeer() = default;
    // The cable was opened (true) or closed (false) by the host.
    virtual void Attach(IVirtualLine* line) = 0;
    virtual void Detach() = 0;
    // Bytes from the host; atMs is when the last byte has fully arrived at the peer.
    virtual void Receive(const std::string& bytes, int64_t atMs) = 0;
    // The host changed the line rate.
    virtual void BaudChanged(uint32_t baud) = 0;
    // The host raised (true) or lowered (false) a break condition.
    virtual void Break(bool on, int64_t atMs) = 0;
    // Lets time-driven behaviour (streaming, time-outs) happen up to nowMs. Called
    // before the host looks at the receive queue.
    virtual void Advance(int64_t nowMs) = 0;
};

// The host side as the peer sees it.
class IVirtualLine {
public:
    virtual ~IVirtualLine() = default;
    // Queues bytes for the host; they become readable one by one from startMs on,
    // paced at the current line rate (10 bit times a byte).
    virtual void Send(const std::string& bytes, int64_t startMs) = 0;
    virtual uint32_t Baud() const = 0;
};
