#pragma once

#include <memory>
#include <string>
#include <vector>

// What a script item is. Directive words are recognised by their text before the kind is
// looked at; an item of the directive kind that is none does nothing.
enum class TCmdKind {
    Radio,
    // Bytes for the connection the radio holds.
    RawData,
    Sensor,
    // A sensor command whose time-out on every attempt is no error.
    SensorTolerant,
    Directive,
};

// One script item: a sensor command, a radio command, raw data for a connected radio, or a
// directive word.
struct TCmdInfo {
    std::string Cmd;  // may hold arbitrary bytes
    bool Collect = false;
    TCmdKind Kind = TCmdKind::Radio;
    int SubKind = 0;  // how a radio reply is awaited (0 .. 3)
    int MinLen = 0;
    std::string Expect;  // SubKind 3: the text that ends the reply
    int Timeout = 0;     // ms, one attempt
};

using TCmdScript = std::vector<std::unique_ptr<TCmdInfo>>;

std::unique_ptr<TCmdInfo> NewCmdInfo(const std::string& text, bool collect, TCmdKind kind,
                                     int subKind, int timeout);
// Cmd holds exactly the given bytes, zero bytes included.
std::unique_ptr<TCmdInfo> NewCmdInfoRaw(const char* bytes, int count, bool collect, TCmdKind kind,
                                        int subKind, int timeout, int minLen);
std::unique_ptr<TCmdInfo> NewCmdInfoExpect(const std::string& text, bool collect, TCmdKind kind,
                                           int timeout, int minLen, const std::string& expect);
// A copy without Expect; a Timeout of 0 becomes 2000.
std::unique_ptr<TCmdInfo> CopyCmdInfo(const TCmdInfo& item);
// Index of the first item whose Cmd equals the text exactly, else -1.
int FindCmdInfo(const TCmdScript& script, const std::string& text);

// The directives the command task recognises before it looks at Kind.
enum class TDirective {
    None,
    Reboot,            // "!REBOOT"
    Delay,             // "!DELAY [ms]"
    ToSensor,          // "!2SENSOR"
    ToModem,           // "!2MODEM"
    ModemData,         // "2MODEMDATA"
    ModemCmd,          // "2MODEMCMD"
    ModemCmdBaud,      // "2MODEMCMDBAUD"
    ModemWaitConnect,  // "MODEMWAITCNT[ 1]"
    Custom,            // "CMDCUSTOM..."
    Sleep,             // "SLEEP"
    ShowMessage,       // "!SHOWMSG..."
    LogHex,            // "DEBUGLOGHEX"
    LogText,           // "DEBUGLOGTXT"
};

TDirective FindDirective(const std::string& text);
// The word that OnStep announces for a directive ("2MODEMCMDBAUD" announces "2MODEMCMD").
const char* DirectiveWord(TDirective directive);
// "!DELAY": the number after the first blank in ms; 500 without blank or number.
int DelayMs(const std::string& text);
// "MODEMWAITCNT 1": a "1" as 14th character tolerates a radio that does not connect.
bool WaitIsTolerant(const std::string& text);
