// The command task's exchanges with the measuring board: framed sensor commands,
// identification and login.
#include <charconv>

#include "core/hex_text.h"
#include "core/text_utils.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "engine/sensor_frame.h"

namespace {
using errortext::kSensorModeFailed;
// Length of the all-zero or all-F password sent when none is set.
constexpr size_t kPasswordLength = 32;
// Number of identity data characters kept in sensorId_.
constexpr size_t kSensorIdLength = 28;

// Reply data: everything after "%%" + two-character key + "=".
std::string ReplyData(const std::string& reply) {
    // Example: "%%B0=0123" gives "0123"; a text of five characters or fewer gives an empty one.
    return reply.size() > 5 ? reply.substr(5) : "";
}

// The login reply code: characters 6 and 7 as a decimal number, 0 when they are not one.
int LoginCode(const std::string& reply) {
    // The reply here is a keyed line, so these are its first two data characters. For example,
    // "%%FA=01" gives 1, while "%%FA=x1" gives 0.
    const std::string digits = reply.size() > 5 ? reply.substr(5, 2) : std::string();
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return value;
}
}  // namespace

// Frames the command with its CRC and a carriage return, sends it through the radio task and hands
// back the keyed reply line. It makes up to kSensorAttempts tries, retrying on failed exchanges,
// short or bad-CRC frames and custom-check requests.
TError TCmdRespTask::SendSensorCmd(const std::string& command, std::string& reply,
                                   const TSensorWait& wait) {
    const bool tolerant = wait.tolerant;
    const int timeoutMs = wait.timeoutMs;
    TError error;
    reply.clear();
    for (int attempt = 0; attempt < kSensorAttempts; ++attempt) {
        bool retry = false;
        // The carriage return ends the radio's read at the frame's end.
        const std::string frame = AppendCrc(command) + "\r";
        error = Radio().SendCmd(frame, reply, {.terminator = "\r", .timeoutMs = timeoutMs});
        if (error.Failed()) {
            // A tolerated read is tried as often as any other: one lost reply must not pass
            // for a sensor that does not answer it, whose values would then be defaults.
            if (error.Is(TErrorKind::Timeout) && tolerant && attempt + 1 == kSensorAttempts) {
                reply.clear();
                return {};
            }
            continue;
        }
        // Six characters is the shortest frame: "%%", no data and four CRC digits. A tolerant wait
        // returns success with the short raw reply left in reply.
        if (reply.size() < 6) {
            if (tolerant) {
                return {};
            }
            error = OtherError(errortext::kBadResponse);
            continue;
        }
        if (!ReplyCrcOk(reply)) {
            error = OtherError(errortext::kBadCrc);
            continue;
        }
        // From here reply is the keyed line, not the raw frame, and that line is what
        // OnCustomCheck receives.
        reply = SensorReplyLine(command, reply);
        if (OnCustomCheck) {
            OnCustomCheck(*this, command, retry, reply);
        }
        // retry stays false unless OnCustomCheck sets it, so without a handler the first good
        // frame is returned.
        if (!retry) {
            return {};
        }
    }
    // After a retry request on the last attempt, error still holds that attempt's successful
    // exchange, so no failure is returned.
    return error;
}

void TCmdRespTask::SetLogin(const TSensorLogin& login) {
    login_ = login.login;
    changePassword_ = login.changePassword;
    password_ = login.password;
    newPassword_ = login.newPassword;
}

std::string TCmdRespTask::SetRadioMode(bool patient) {
    // A task reporting type code 0 skips taking the line.
    if (Radio().RadioTypeCode() == 0) {
        return {};
    }
    const std::string error = Radio().TakeLine(patient);
    // Only the Board holder moves to RadioCommandMode; any other holder state is kept even after
    // success.
    if (error.empty() && lineHolder_ == TLineHolder::Board) {
        lineHolder_ = TLineHolder::RadioCommandMode;
    }
    return error;
}

TError TCmdRespTask::EnterSensorMode() {
    // ReleaseLine reports through its text, which OtherError wraps here.
    TError error = OtherError(Radio().ReleaseLine());
    if (error.Failed()) {
        return error.WithContext(kSensorModeFailed);
    }
    // A radio in command mode has gone quiet; one that was never put there (a Digi modem in
    // data mode) lets the board answer as it is.
    if (lineHolder_ == TLineHolder::RadioCommandMode) {
        lineHolder_ = TLineHolder::Board;
    }
    // Identification runs once: a known sensorVersion_ skips the D0, F4, F6 and A2 reads and the
    // login.
    if (!sensorVersion_.empty()) {
        return {};
    }
    // Each identification failure hands the line back to the radio before the error returns, so
    // the radio is not left silenced.
    auto identifyFailed = [this](const TError& e) {
        SetRadioMode(false);
        return e.WithContext(kSensorModeFailed);
    };
    std::string reply;
    error = SendSensorCmd("%%D0", reply, {.timeoutMs = kIdentTimeoutMs});
    if (error.Failed()) {
        return identifyFailed(error);
    }
    sensorVersion_ = ReplyData(reply);
    // The extended reads follow only a version that starts with "F", and only while extSetupReply_
    // is still empty.
    if (!extSetupReply_.empty() || !StartsWith(sensorVersion_, "F")) {
        return {};
    }
    extSetupReply_.clear();
    error = SendSensorCmd("%%F4", reply, {.timeoutMs = kIdentTimeoutMs});
    if (error.Failed()) {
        return identifyFailed(error);
    }
    extSetupReply_ = ReplyData(reply);
    error = SendSensorCmd("%%F6", reply, {.timeoutMs = kIdentTimeoutMs});
    if (error.Failed()) {
        return identifyFailed(error);
    }
    extScalingReply_ = ReplyData(reply);
    error = SendSensorCmd("%%A2", reply, {.timeoutMs = kIdentTimeoutMs});
    if (error.Failed()) {
        SetRadioMode(false);
        return error;
    }
    try {
        // The first data byte after "%%A2="; only bit 0 sets a2Flag_.
        a2Flag_ = (ParseHexDigits(reply.substr(5, 2)) & 1) != 0;
    } catch (const EConvertError&) {
        a2Flag_ = false;  // a reply without data bytes carries no flag
    }
    if (login_) {
        error = SensorLogin();
        if (error.Failed()) {
            SetRadioMode(false);
            return error;
        }
    }
    return {};
}

TError TCmdRespTask::SensorLogin() {
    // The rejection text depends on whether a stored password or the all-zero default was sent.
    const TError invalid(TErrorKind::LoginFailed, password_.empty()
                                                      ? errortext::kLoginPreviouslySet
                                                      : errortext::kLoginInvalidPassword);
    std::string reply;
    TError error =
        SendSensorCmd("%%FA" + (password_.empty() ? std::string(kPasswordLength, '0') : password_),
                      reply, {.timeoutMs = kIdentTimeoutMs});
    if (error.Failed()) {
        // loginResult_ 2 records a failed login; 1 and 3 below record success without a password
        // change.
        loginResult_ = 2;
        return error.WithContext(kSensorModeFailed);
    }
    const int result = LoginCode(reply);
    if (result == 0) {
        error = invalid;
        // A rejected login is tried again with the new password when a change was asked for. If
        // that send fails, the invalid-login error stays.
        if (changePassword_ && !newPassword_.empty()) {
            if (!SendSensorCmd("%%FA" + newPassword_, reply, {.timeoutMs = kIdentTimeoutMs})
                     .Failed()) {
                error = LoginCode(reply) == 0 ? invalid : TError();
            }
        }
    } else if (result == 1 || result == 2) {
        if (!changePassword_) {
            // Example: code 2 with a stored password records 3; code 2 without one, or code 1,
            // records 1.
            loginResult_ = result == 2 && !password_.empty() ? 3 : 1;
            return {};
        }
        const std::string command =
            "%%FB" + (newPassword_.empty() ? std::string(kPasswordLength, 'F') : newPassword_);
        error = SendSensorCmd(command, reply, {.timeoutMs = kIdentTimeoutMs});
        if (error.Failed()) {
            error = error.WithContext(kSensorModeFailed);
        } else if (ReplyData(reply) != command.substr(4)) {
            error = TError(TErrorKind::LoginFailed, errortext::kLoginNewPasswordFailed);
        }
    }
    if (error.Failed()) {
        // Codes other than 0, 1 and 2 leave error empty and loginResult_ unchanged.
        loginResult_ = 2;
    }
    return error;
}

TError TCmdRespTask::ReadSensorId(bool radioSilenced) {
    // With a silenced radio, or a task of type code 0, the board is asked directly without
    // EnterSensorMode.
    if (!radioSilenced && Radio().RadioTypeCode() != 0) {
        TError error = EnterSensorMode();
        if (error.Failed()) {
            return error;
        }
    }
    std::string reply;
    TError error = SendSensorCmd("%%B0", reply, {.timeoutMs = kIdentTimeoutMs});
    if (error.Failed()) {
        SetRadioMode(false);
        return error;
    }
    // substr stops at the data's end, so shorter identity data is kept whole.
    sensorId_ = ReplyData(reply).substr(0, kSensorIdLength);
    return {};
}
