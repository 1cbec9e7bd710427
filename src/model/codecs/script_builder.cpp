/*
 * Appends command entries to a script, one per call; each method picks the command kind, reply
 * wait and time-out. Hex2 formats a value's low byte as two upper-case hex digits.
 */
#include "model/codecs/script_builder.h"

#include <cstdio>

namespace {
// Radio replies are awaited up to the radio's prompt.
constexpr int kAwaitPrompt = 0;
}  // namespace

void TScriptBuilder::Sensor(const std::string& cmd, bool kept, int timeoutMs, bool tolerant) {
    script_.push_back(NewCmdInfo(cmd, kept, tolerant ? cmdkind::kSensorTolerant : cmdkind::kSensor,
                                 0, timeoutMs));
}

void TScriptBuilder::Radio(const std::string& cmd, bool kept, int timeoutMs) {
    script_.push_back(NewCmdInfo(cmd, kept, cmdkind::kRadio, kAwaitPrompt, timeoutMs));
}

void TScriptBuilder::Directive(const std::string& word, int timeoutMs) {
    script_.push_back(NewCmdInfo(word, false, cmdkind::kDirective, 0, timeoutMs));
}

std::string Hex2(int64_t value) {
    char text[8];
    // Only the low 8 bits are printed: 0x1AB gives "AB", and -1 gives "FF".
    std::snprintf(text, sizeof text, "%.2X", static_cast<unsigned>(value & 0xFF));
    return text;
}
