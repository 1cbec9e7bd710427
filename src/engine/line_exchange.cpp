/*
 * Runs one command-and-reply exchange over the medium. Each attempt purges the receive queue,
 * writes the command and then polls for bytes until the reply is complete or the deadline passes.
 * Incoming bytes are capped at the build's buffer size. Progress chunks move the deadline.
 * Commands and replies are logged only in their logged form.
 */
#include "engine/line_exchange.h"

#include <QLoggingCategory>
#include <algorithm>

#include "core/clock.h"
#include "core/debug_log.h"
#include "device/media.h"
#include "engine/logged_text.h"

Q_LOGGING_CATEGORY(lcExchange, "quorvane.exchange", QtWarningMsg)

namespace {

enum class Outcome { Complete, TimedOut, Failed };

bool IsComplete(const std::string& reply, const std::string& terminator, int minLen) {
    if (terminator.empty()) {
        // With no terminator, only the length can complete a reply, and a minLen of 0 never does;
        // collect mode depends on this to wait out the whole time-out.
        return minLen > 0 && static_cast<int>(reply.size()) >= minLen;
    }
    return reply.find(terminator) != std::string::npos;
}

bool EchoBad(bool echoCheck, const std::string& reply, const std::string& command) {
    // A reply shorter than the command never matches, so an empty reply fails the echo check.
    return echoCheck && reply.compare(0, command.size(), command) != 0;
}
}  // namespace

TError SendCmd(const TExchangeLine& line, const std::string& command, std::string& reply,
               const TReplyWait& wait) {
    TMedia& media = line.media;
    const TEngineVariant& variant = line.variant;
    const ReceiveNotify& onReceiving = line.onReceiving;
    const bool echoCheck = wait.echoCheck;
    const std::string& terminator = wait.terminator;
    const int attempts = wait.attempts;
    const int minLen = wait.minLen;
    const int timeoutMs = wait.timeoutMs;
    reply.clear();
    // Zero or negative attempts fail as Timeout without writing anything.
    if (attempts <= 0) {
        return ErrorOf(TErrorKind::Timeout);
    }
    const bool collectMode = terminator.empty() && minLen <= 0;
    // No secret reaches the log in the clear, however the reply arrives.
    const std::string loggedCommand = LoggedCommand(command);
    auto logged = [&command](const std::string& reply) { return LoggedReply(command, reply); };
    const size_t bufferSize = static_cast<size_t>(std::max(variant.replyBufferSize, 1));
    IClock& clock = Clock();
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        reply.clear();
        // Purging first drops bytes left over from an earlier exchange or attempt, so they cannot
        // be read as this reply.
        if (media.PurgeRx() < 0) {
            return ErrorOf(TErrorKind::UsbProgrammer);
        }
        if (media.Write(command) < 0) {
            return ErrorOf(TErrorKind::UsbProgrammer);
        }
        LogCommand(loggedCommand, attempt);
        qCDebug(lcExchange, "Sending Cmd: %s", loggedCommand.c_str());
        // A time-out of 0 succeeds right after the first write, whatever the attempt count.
        if (timeoutMs == 0) {
            return {};
        }

        int64_t deadline = clock.NowMs() + timeoutMs;
        do {
            const int waiting = media.RxCount();
            if (waiting < 0) {
                return ErrorOf(TErrorKind::UsbProgrammer);
            }
            // The read is clamped to the room left, so the reply never exceeds the buffer: with a
            // buffer of 1000, a reply of 990 and 40 bytes waiting, only 10 are read. Once the
            // buffer is full, the loop only sleeps until the deadline.
            const size_t room = bufferSize - reply.size();
            if (waiting > 0 && room > 0) {
                std::string chunk;
                int got = 0;
                const int want =
                    static_cast<int>(std::min<size_t>(static_cast<size_t>(waiting), room));
                if (media.Read(chunk, want, got) < 0) {
                    return ErrorOf(TErrorKind::FailedToRead);
                }
                // The driver's count is clamped to 0..want before it sizes the chunk.
                chunk.resize(static_cast<size_t>(std::clamp(got, 0, want)));
                if (variant.extendDeadline && !chunk.empty()) {
                    if (chunk[0] == '.') {
                        deadline = clock.NowMs() + timeoutMs;
                    } else if (static_cast<unsigned char>(chunk[0]) == 0xFF) {
                        // This sets the deadline to exactly 10000 ms from now, not added onto the
                        // current one.
                        deadline = clock.NowMs() + kBusyExtensionMs;
                    }
                }
                reply += chunk;
                if (IsComplete(reply, terminator, minLen)) {
                    if (!EchoBad(echoCheck, reply, command)) {
                        LogResponse(logged(reply));
                        qCDebug(lcExchange, "Get Response");
                        return {};
                    }
                    LogError("Bad Echo", logged(reply));
                    // Collect mode never completes here, so this path always goes on to the
                    // time-out log and the retry pause.
                    break;  // a garbled echo is retried like a time-out
                }
                if (variant.receiveNotification && onReceiving) {
                    onReceiving(command, reply);
                }
            } else {
                // Nothing to take: let time pass instead of spinning on the queue.
                clock.SleepMs(1);
            }
        } while (clock.NowMs() <= deadline);

        if (collectMode) {
            // Collect mode makes one attempt and returns whatever arrived, even nothing, unless
            // the echo check fails.
            if (EchoBad(echoCheck, reply, command)) {
                LogError("Bad Echo", logged(reply));
                return ErrorOf(TErrorKind::Timeout);
            }
            LogResponse(logged(reply));
            return {};
        }
        LogError(errortext::kTimeout, logged(reply));
        qCDebug(lcExchange, "Timeout Error: %zu", reply.size());
        // The pause also follows the last attempt, before Timeout is returned.
        clock.SleepMs(kRetryPauseMs);
    }
    return ErrorOf(TErrorKind::Timeout);
}
