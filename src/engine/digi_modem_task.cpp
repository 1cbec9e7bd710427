#include "engine/digi_modem_task.h"

#include <algorithm>
#include <cctype>

#include "core/clock.h"
#include "engine/radio_reply.h"

namespace {
constexpr int kRegisterReadAttempts = 6;

// "ATDT": a register read, whose answer is the register's value in hexadecimal digits (or,
// for the action commands of the same form such as "ATWR", "OK").
bool IsRegisterRead(const std::string& command) {
    return command.size() == 4 && command.compare(0, 2, "AT") == 0 &&
           std::isalpha(static_cast<unsigned char>(command[2])) &&
           std::isalpha(static_cast<unsigned char>(command[3]));
}

// An action's confirmation or a refusal.
bool IsActionAnswer(const std::string& reply) {
    const std::string value = reply.substr(0, reply.find('\r'));
    return value == "OK" || value == "ERROR";
}

// A register value as the modem prints it, an action's confirmation or a refusal; anything
// else is line noise.
bool IsRegisterAnswer(const std::string& reply) {
    if (IsActionAnswer(reply)) {
        return true;
    }
    const std::string value = reply.substr(0, reply.find('\r'));
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}
}  // namespace

TDigiModemTask::TDigiModemTask(TMedia& media, const TEngineVariant& variant)
    : TModemTask(media, variant) {
    radioTypeCode_ = 2;
    echoCheck_ = false;
    prompt_ = "\r";
}

TError TDigiModemTask::EnterCommandMode(int tries) {
    TError error = OtherError(kNotSupported);
    std::string reply;
    for (int k = 0; k < tries; ++k) {
        error = SendCmd("AT\r", reply, {.terminator = "\r", .timeoutMs = 250});
        if (!error.Failed() || error.Is(TErrorKind::UsbProgrammer)) {
            return error;
        }
        Clock().SleepMs(kGuardTimeMs);
        error = SendCmd("+++", reply, {.terminator = "OK\r", .timeoutMs = 1100});
        if (!error.Failed() || error.Is(TErrorKind::UsbProgrammer)) {
            return error;
        }
    }
    return error;
}

TError TDigiModemTask::WaitForConnection(const TConnectionWait&, bool& connected,
                                         const ProgressNotify&) {
    // The connection wait is a Wi-Fi feature.
    connected = false;
    return OtherError(kNotSupported);
}

std::string TDigiModemTask::ExecuteRadioCmd(const TCmdInfo& item,
                                            std::vector<std::string>& responses) {
    std::string reply;
    TError error;
    switch (item.SubKind) {
        case 0: {
            // A garbled register value is asked again like a lost one, and a value counts
            // only once two answers agree: noise in front of a value can itself read as
            // digits. A Retrieve must not decode noise into the setup.
            std::string unconfirmed;
            for (int attempt = 0; attempt < kRegisterReadAttempts; ++attempt) {
                error = SendCmd(item.Cmd + "\r", reply,
                                {.terminator = "\r", .attempts = 4, .timeoutMs = item.Timeout});
                if (error.Failed() || !IsRegisterRead(item.Cmd)) {
                    break;
                }
                error = OtherError(errortext::kBadResponse);
                if (!IsRegisterAnswer(reply)) {
                    continue;
                }
                if (IsActionAnswer(reply) || reply == unconfirmed) {
                    error = {};
                    break;
                }
                unconfirmed = reply;
            }
            break;
        }
        case 1:
            error = SendCmd(item.Cmd, reply, {.minLen = item.MinLen, .timeoutMs = item.Timeout});
            break;
        case 2:
            error = SendCmd(item.Cmd + "\r", reply, {.timeoutMs = item.Timeout});
            break;
        default:
            error =
                SendCmd(item.Cmd, reply, {.terminator = item.Expect, .timeoutMs = item.Timeout});
            break;
    }
    if (error.Failed()) {
        if (item.SubKind == 2 && error.Is(TErrorKind::Timeout)) {
            responses.push_back(reply);
            return {};
        }
        return error.Text();
    }
    if (item.Collect) {
        if (item.SubKind == 2) {
            responses.push_back(reply);
        } else {
            const std::string value = reply.empty() ? reply : reply.substr(0, reply.size() - 1);
            responses.push_back(item.Cmd + "=" + value);
            SplitReplyLines(reply, item.Cmd, prompt_, responses);
        }
    }
    return {};
}

std::string TDigiModemTask::ExitCommandMode() {
    std::string reply;
    // The modem leaves command mode whatever it answers; only a failing cable is an error.
    const TError error = SendCmd("ATCN\r", reply, {.timeoutMs = 250});
    return error.Is(TErrorKind::Timeout) ? std::string() : error.Text();
}
