#include "core/debug_log.h"

#include <QDateTime>

#include "core/hex_text.h"
#include "core/output_file.h"
#include "core/text_utils.h"

namespace {
struct LogState {
    std::string path;
    bool on = false;
    bool hex = false;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(const std::string& line) { AppendLine(State().path, TimeStamp() + line, ""); }

std::string InMode(const std::string& text) { return State().hex ? BytesToHex(text) : text; }
}  // namespace

void SetLogPath(const std::string& path) { State().path = path; }
const std::string& LogPath() { return State().path; }
void SetLoggingOn(bool on) { State().on = on; }
bool LoggingOn() { return State().on; }
void SetLogHexMode(bool on) { State().hex = on; }
bool LogHexMode() { return State().hex; }

std::string TimeStamp() {
    return QDateTime::currentDateTime().toString("mm:ss.zzz").toStdString() + "| ";
}

std::string MaskValue(const std::string& reply) {
    static const char* const markers[] = {"Key=", "Passphrase=", "set wlan phrase ",
                                          "set wlan password ", "set wlan key "};
    std::string masked = reply;
    for (const char* marker : markers) {
        const std::string m(marker);
        const auto start = masked.find(m);
        if (start == std::string::npos) {
            continue;
        }
        const auto valueStart = start + m.size();
        const auto cr = masked.find('\r', valueStart);
        if (cr == std::string::npos || cr == valueStart) {
            continue;
        }
        masked.replace(valueStart, cr - valueStart, cr - valueStart, '*');
    }
    return masked;
}

std::string MaskCommand(const std::string& text) {
    std::string masked = text;
    if (Contains(masked, "set wlan phrase")) {
        masked = "set wlan phrase ****************";
    }
    if (Contains(masked, "set wlan password")) {
        masked = "set wlan password ****************";
    }
    if (Contains(masked, "set wlan key")) {
        masked = "set wlan key *******************";
    }
    return masked;
}

void LogCommand(const std::string& text, int attempt) {
    if (!LoggingOn()) {
        return;
    }
    const std::string logged = LogHexMode() ? BytesToHex(text) : MaskCommand(text);
    Write("Cmd" + std::to_string(attempt) + "> " + logged);
}

void LogResponse(const std::string& reply) {
    if (!LoggingOn()) {
        return;
    }
    Write("Resp> " + InMode(MaskValue(reply)));
}

void LogError(const std::string& message, const std::string& reply) {
    if (!LoggingOn()) {
        return;
    }
    Write("Error> " + message);
    Write("ErrResp> " + InMode(reply));
}

void LogMessage(const std::string& text) {
    if (!LoggingOn()) {
        return;
    }
    Write(InMode(text));
}
