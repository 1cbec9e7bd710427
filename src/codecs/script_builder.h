#pragma once

#include <string>

#include "engine/cmd_info.h"

// Appends script items in the forms the retrieve and update scripts use.
class TScriptBuilder {
  public:
    explicit TScriptBuilder(TCmdScript& script) : script_(script) {}

    // A "%%" sensor command; tolerant ones accept a time-out or a short reply.
    void Sensor(const std::string& cmd, bool kept, int timeoutMs, bool tolerant = false);
    // A radio command in command mode (reply awaited up to the prompt).
    void Radio(const std::string& cmd, bool kept, int timeoutMs);
    // A radio command whose reply is everything that arrives until the time-out (a time-out
    // is its normal end).
    void RadioUntilTimeout(const std::string& cmd, bool kept, int timeoutMs);
    // Bytes for the connected radio's peer; the reply is awaited until minLength bytes came,
    // or with a minLength of 0 collected until the time-out (a time-out is then its end).
    void RawData(const std::string& bytes, bool kept, int timeoutMs, int minLength);
    // A directive of the runner ("!2MODEM", "!REBOOT", "2MODEMCMD", ...).
    void Directive(const std::string& word, int timeoutMs = 0);

    TCmdScript& Script() { return script_; }

  private:
    TCmdScript& script_;
};

// Two upper-case hexadecimal digits of the low 8 bits of a value (Hex16 gives four).
std::string Hex2(int64_t value);
