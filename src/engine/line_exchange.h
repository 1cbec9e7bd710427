#pragma once

#include <functional>
#include <string>

#include "engine/engine_variant.h"
#include "engine/error_texts.h"

class TMedia;

// Called for every received chunk that does not complete a reply: command, reply so far.
using ReceiveNotify = std::function<void(const std::string& command, const std::string& reply)>;

// How a line exchange waits for its reply; callers name what they set:
// {.terminator = "> ", .attempts = 3, .timeoutMs = 250}.
struct TReplyWait {
    // The reply must start with the command (the radio echoes it).
    bool echoCheck = false;
    // The reply is complete once this occurs in it.
    std::string terminator = "";
    int attempts = 1;
    // Without terminator: the reply is complete once it has this many bytes.
    int minLen = 0;
    // One attempt's limit; 0 only writes.
    int timeoutMs = 0;
};

// The line a command goes over: the medium and the build's exchange settings.
struct TExchangeLine {
    TMedia& media;
    const TEngineVariant& variant;
    const ReceiveNotify& onReceiving;
};

// One command and its reply over the medium. Writes the command, then collects the reply
// until the terminator occurs in it (terminator not empty), or it has minLen bytes (no
// terminator, minLen > 0), or timeoutMs passed; a bad echo counts as a time-out. Without
// terminator and minimum length the reply is collected for the whole time-out in a single
// attempt ("collect mode"). A time-out of 0 only writes. Fails as UsbProgrammer,
// FailedToRead or Timeout.
TError SendCmd(const TExchangeLine& line, const std::string& command, std::string& reply,
               const TReplyWait& wait);

// Pause after each timed-out attempt.
inline constexpr int kRetryPauseMs = 150;
// Deadline after a chunk that starts with 0xFF (the radio is busy, for example flashing).
inline constexpr int kBusyExtensionMs = 10000;
