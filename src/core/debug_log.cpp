#include "core/debug_log.h"

#include <QDateTime>

#include "core/hex_text.h"
#include "core/log_masking.h"
#include "core/output_file.h"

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

void LogCommand(const std::string& text, int attempt) {
    if (!LoggingOn()) {
        return;
    }
    Write("Cmd" + std::to_string(attempt) + "> " + InMode(MaskCommand(text)));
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
    Write("ErrResp> " + InMode(MaskValue(reply)));
}

void LogMessage(const std::string& text) {
    if (!LoggingOn()) {
        return;
    }
    Write(InMode(text));
}
