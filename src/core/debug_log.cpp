#include "core/debug_log.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <atomic>

#include "core/hex_text.h"
#include "core/log_masking.h"
#include "core/output_file.h"

Q_LOGGING_CATEGORY(lcLog, "quorvane.log", QtWarningMsg)

namespace {
// Path, switch and rotation are set before any worker thread starts and only read afterwards.
struct LogState {
    std::string path;
    bool on = false;
    TLogRotation rotation = kOutputLogRotation;
};

LogState& State() {
    static LogState state;
    return state;
}

// The script's hexadecimal directive belongs to the task that ran it, and a batch runs one
// task per thread; the cable prefix tells the workers' lines apart.
thread_local bool hexMode = false;
thread_local std::string linePrefix;

// Whether the last write failed: a failing log is reported once, not on every line.
std::atomic<bool> failing{false};

void Write(const std::string& line) {
    const std::string error =
        AppendLogLine(State().path, TimeStamp() + linePrefix + line, State().rotation);
    if (error.empty()) {
        failing = false;
    } else if (!failing.exchange(true)) {
        qCWarning(lcLog, "%s", error.c_str());
    }
}

std::string InMode(const std::string& text) {
    return hexMode ? BytesToHex(text) : text;
}
}  // namespace

void SetLogPath(const std::string& path) {
    State().path = path;
}
const std::string& LogPath() {
    return State().path;
}
void SetLogRotation(const TLogRotation& rotation) {
    State().rotation = rotation;
}
void SetLoggingOn(bool on) {
    State().on = on;
}
bool LoggingOn() {
    return State().on;
}
void SetLogHexMode(bool on) {
    hexMode = on;
}
bool LogHexMode() {
    return hexMode;
}
void SetThreadLogPrefix(const std::string& prefix) {
    linePrefix = prefix;
}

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
