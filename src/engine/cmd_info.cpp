/*
 * Builds and looks up script items and reads the directive words inside their text. The New*
 * functions fill a TCmdInfo and differ only in which fields they set. FindDirective maps an item's
 * text to a TDirective, and DirectiveWord maps it back to the word that is announced. DelayMs and
 * WaitIsTolerant read the arguments of "!DELAY" and "MODEMWAITCNT".
 */
#include "engine/cmd_info.h"

#include <charconv>

#include "core/text_utils.h"

std::unique_ptr<TCmdInfo> NewCmdInfo(const std::string& text, bool collect, TCmdKind kind,
                                     int subKind, int timeout) {
    auto item = std::make_unique<TCmdInfo>();
    item->Cmd = text;
    item->Collect = collect;
    item->Kind = kind;
    item->SubKind = subKind;
    item->Timeout = timeout;
    return item;
}

std::unique_ptr<TCmdInfo> NewCmdInfoRaw(const char* bytes, int count, bool collect, TCmdKind kind,
                                        int subKind, int timeout, int minLen) {
    // A null pointer or a non-positive count gives an empty Cmd. Otherwise exactly count bytes are
    // copied, embedded zero bytes included.
    auto item = NewCmdInfo(std::string(bytes, bytes != nullptr && count > 0 ? count : 0), collect,
                           kind, subKind, timeout);
    item->MinLen = minLen;
    return item;
}

std::unique_ptr<TCmdInfo> NewCmdInfoExpect(const std::string& text, bool collect, TCmdKind kind,
                                           int timeout, int minLen, const std::string& expect) {
    // SubKind is fixed at 3, the mode in which Expect ends the radio reply.
    auto item = NewCmdInfo(text, collect, kind, 3, timeout);
    item->MinLen = minLen;
    item->Expect = expect;
    return item;
}

std::unique_ptr<TCmdInfo> CopyCmdInfo(const TCmdInfo& item) {
    auto copy = std::make_unique<TCmdInfo>(item);
    copy->Expect.clear();
    if (copy->Timeout == 0) {
        copy->Timeout = 2000;
    }
    return copy;
}

int FindCmdInfo(const TCmdScript& script, const std::string& text) {
    for (size_t i = 0; i < script.size(); ++i) {
        // Null entries are skipped rather than compared.
        if (script[i] && script[i]->Cmd == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TDirective FindDirective(const std::string& text) {
    struct Entry {
        const char* word;
        bool prefix;
        TDirective directive;
    };
    // Matched in this order: "2MODEMCMD" is exact, so "2MODEMCMDBAUD" cannot be taken for it.
    static const Entry kTable[] = {
        {"!REBOOT", false, TDirective::Reboot},
        {"!DELAY", true, TDirective::Delay},
        {"!2SENSOR", false, TDirective::ToSensor},
        {"!2MODEM", false, TDirective::ToModem},
        {"2MODEMDATA", false, TDirective::ModemData},
        {"2MODEMCMD", false, TDirective::ModemCmd},
        {"2MODEMCMDBAUD", false, TDirective::ModemCmdBaud},
        {"MODEMWAITCNT", true, TDirective::ModemWaitConnect},
        {"CMDCUSTOM", true, TDirective::Custom},
        {"SLEEP", false, TDirective::Sleep},
        {"!SHOWMSG", true, TDirective::ShowMessage},
        {"DEBUGLOGHEX", true, TDirective::LogHex},
        {"DEBUGLOGTXT", true, TDirective::LogText},
    };
    for (const Entry& e : kTable) {
        // Prefix words take arguments, so "!DELAY 250" and "MODEMWAITCNT 1" match. "SLEEP 5" or
        // "!2SENSOR " match nothing and run as ordinary commands.
        if (e.prefix ? StartsWith(text, e.word) : text == e.word) {
            return e.directive;
        }
    }
    return TDirective::None;
}

const char* DirectiveWord(TDirective directive) {
    switch (directive) {
        case TDirective::Reboot:
            return "!REBOOT";
        case TDirective::Delay:
            return "!DELAY";
        case TDirective::ToSensor:
            return "!2SENSOR";
        case TDirective::ToModem:
            return "!2MODEM";
        case TDirective::ModemData:
            return "2MODEMDATA";
        case TDirective::ModemCmd:
        case TDirective::ModemCmdBaud:
            return "2MODEMCMD";
        case TDirective::ModemWaitConnect:
            return "MODEMWAITCNT";
        case TDirective::Custom:
            return "CMDCUSTOM";
        case TDirective::Sleep:
            return "SLEEP";
        case TDirective::ShowMessage:
            return "!SHOWMSG";
        case TDirective::LogHex:
            return "DEBUGLOGHEX";
        case TDirective::LogText:
            return "DEBUGLOGTXT";
        case TDirective::None:
            break;
    }
    // Only None reaches here, and it has no word.
    return "";
}

int DelayMs(const std::string& text) {
    constexpr int kDefaultDelayMs = 500;
    const auto blank = text.find(' ');
    if (blank == std::string::npos) {
        return kDefaultDelayMs;
    }
    // Everything after the first blank, trimmed: "!DELAY  250 " gives "250".
    const std::string number = Trim(text.substr(blank + 1));
    int value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole remainder must be a number: "abc", "25x", an empty remainder and values beyond int
    // all fall back to 500 ms.
    if (ec != std::errc() || end != number.data() + number.size() || number.empty()) {
        return kDefaultDelayMs;
    }
    return value;
}

bool WaitIsTolerant(const std::string& text) {
    // Index 13 is the character after "MODEMWAITCNT" and one separator. "MODEMWAITCNT 1" is 14
    // characters long and tolerant; "MODEMWAITCNT1" is 13 long and is not.
    return text.size() >= 14 && text[13] == '1';
}
