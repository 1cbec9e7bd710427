#pragma once

#include <functional>
#include <string>

#include "engine/engine_variant.h"

class TMedia;

// Called for every received chunk that does not complete a reply: command, reply so far.
using ReceiveNotify = std::function<void(const std::string& command, const std::string& reply)>;

// One command and its reply over the medium. Writes the command, then collects the reply
// until the terminator occurs in it (terminator not empty), or it has minLen bytes (no
// terminator, minLen > 0), or timeoutMs passed; a bad echo counts as a time-out. Without
// terminator and minimum length the reply is collected for the whole time-out in a single
// attempt ("collect mode"). A time-out of 0 only writes. Returns the error text, empty on
// success: "USB Programmer Error", "Failed to Read" or "Timeout".
std::string SendCmd(TMedia& media, const std::string& command, std::string& reply, bool echoCheck,
                    const std::string& terminator, int attempts, int minLen, int timeoutMs,
                    const TEngineVariant& variant = {}, const ReceiveNotify& onReceiving = {});

// Pause after each timed-out attempt.
inline constexpr int kRetryPauseMs = 150;
// Deadline after a chunk that starts with 0xFF (the radio is busy, for example flashing).
inline constexpr int kBusyExtensionMs = 10000;
