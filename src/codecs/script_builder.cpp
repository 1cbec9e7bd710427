/*
 * Turns each kind of script entry into a command-info item and appends it to a script the builder
 * holds by reference, so that script must outlive the builder. Sensor and directive items pass 0
 * as the await sub-kind, radio items pass the prompt or time-out sub-kind, and raw data passes the
 * length sub-kind with its minLength. Hex2 formats one byte for the command texts.
 */
#include "codecs/script_builder.h"

#include <cstdio>

namespace {
// Radio replies are awaited up to the radio's prompt, or until the time-out.
constexpr int kAwaitPrompt = 0;
constexpr int kAwaitTimeout = 2;
// Raw data replies: any sub-kind but 0 waits for a byte count.
constexpr int kAwaitLength = 1;
}  // namespace

void TScriptBuilder::Sensor(const std::string& cmd, bool kept, int timeoutMs, bool tolerant) {
    script_.push_back(NewCmdInfo(cmd, kept, tolerant ? TCmdKind::SensorTolerant : TCmdKind::Sensor,
                                 0, timeoutMs));
}

void TScriptBuilder::Radio(const std::string& cmd, bool kept, int timeoutMs) {
    script_.push_back(NewCmdInfo(cmd, kept, TCmdKind::Radio, kAwaitPrompt, timeoutMs));
}

void TScriptBuilder::RadioUntilTimeout(const std::string& cmd, bool kept, int timeoutMs) {
    script_.push_back(NewCmdInfo(cmd, kept, TCmdKind::Radio, kAwaitTimeout, timeoutMs));
}

void TScriptBuilder::RawData(const std::string& bytes, bool kept, int timeoutMs, int minLength) {
    script_.push_back(NewCmdInfoRaw(bytes.data(), static_cast<int>(bytes.size()), kept,
                                    TCmdKind::RawData, kAwaitLength, timeoutMs, minLength));
}

void TScriptBuilder::Directive(const std::string& word, int timeoutMs) {
    // Directive replies are never kept.
    script_.push_back(NewCmdInfo(word, false, TCmdKind::Directive, 0, timeoutMs));
}

std::string Hex2(int64_t value) {
    char text[8];
    // Masking first keeps exactly two digits: 300 (0x12C) gives "2C", and -1 gives "FF".
    std::snprintf(text, sizeof text, "%.2X", static_cast<unsigned>(value & 0xFF));
    return text;
}
