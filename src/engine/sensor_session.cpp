// The command task's exchanges with the measuring board: framed sensor commands,
// identification and login.
#include <charconv>

#include "core/hex_text.h"
#include "core/text_utils.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "engine/sensor_frame.h"

namespace {
const char* const kSensorModeFailed = "Sensor mode failed: ";
const char* const kTimeout = "Timeout";
constexpr size_t kPasswordLength = 32;
constexpr size_t kSensorIdLength = 28;

// Reply data: everything after "%%" + two-character key + "=".
std::string ReplyData(const std::string& reply) {
    return reply.size() > 5 ? reply.substr(5) : "";
}

// The login reply code: characters 6 and 7 as a decimal number, 0 when they are not one.
int LoginCode(const std::string& reply) {
    const std::string digits = reply.size() > 5 ? reply.substr(5, 2) : std::string();
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return value;
}
}  // namespace

std::string TCmdRespTask::SendSensorCmd(const std::string& command, std::string& reply,
                                        const TSensorWait& wait) {
    const bool tolerant = wait.tolerant;
    const int timeoutMs = wait.timeoutMs;
    std::string error;
    reply.clear();
    for (int attempt = 0; attempt < kSensorAttempts; ++attempt) {
        bool retry = false;
        const std::string frame = AppendCrc(command) + "\r";
        error = Radio().SendCmd(frame, reply, {.terminator = "\r", .timeoutMs = timeoutMs});
        if (!error.empty()) {
            // A tolerated read is tried as often as any other: one lost reply must not pass
            // for a sensor that does not answer it, whose values would then be defaults.
            if (error == kTimeout && tolerant && attempt + 1 == kSensorAttempts) {
                reply.clear();
                return {};
            }
            continue;
        }
        if (reply.size() < 6) {
            if (tolerant) {
                return {};
            }
            error = "Bad Response";
            continue;
        }
        if (!ReplyCrcOk(reply)) {
            error = "Bad Error Check (CRC)";
            continue;
        }
        // "%%" + data + CRC + CR (+ whatever trailed the CR, which the check ignored).
        const std::string frameOnly = reply.substr(0, reply.find('\r') + 1);
        reply = frameOnly.substr(0, 2) + SensorReplyKey(command) + "=" +
                frameOnly.substr(2, frameOnly.size() - 7);
        if (OnCustomCheck) {
            OnCustomCheck(*this, command, retry, reply);
        }
        if (!retry) {
            return {};
        }
    }
    return error;
}

void TCmdRespTask::SetLogin(const TSensorLogin& login) {
    login_ = login.login;
    changePassword_ = login.changePassword;
    password_ = login.password;
    newPassword_ = login.newPassword;
}

std::string TCmdRespTask::SetRadioMode(bool patient) {
    if (Radio().RadioTypeCode() == 0) {
        return {};
    }
    return Radio().TakeLine(patient);
}

std::string TCmdRespTask::EnterSensorMode() {
    std::string error = Radio().ReleaseLine();
    if (!error.empty()) {
        return kSensorModeFailed + error;
    }
    if (!sensorVersion_.empty()) {
        return {};
    }
    auto identifyFailed = [this](const std::string& e) {
        SetRadioMode(false);
        return kSensorModeFailed + e;
    };
    std::string reply;
    error = SendSensorCmd("%%D0", reply, {.timeoutMs = kIdentTimeoutMs});
    if (!error.empty()) {
        return identifyFailed(error);
    }
    sensorVersion_ = ReplyData(reply);
    if (!extSetupReply_.empty() || !StartsWith(sensorVersion_, "F")) {
        return {};
    }
    extSetupReply_.clear();
    error = SendSensorCmd("%%F4", reply, {.timeoutMs = kIdentTimeoutMs});
    if (!error.empty()) {
        return identifyFailed(error);
    }
    extSetupReply_ = ReplyData(reply);
    error = SendSensorCmd("%%F6", reply, {.timeoutMs = kIdentTimeoutMs});
    if (!error.empty()) {
        return identifyFailed(error);
    }
    extScalingReply_ = ReplyData(reply);
    error = SendSensorCmd("%%A2", reply, {.timeoutMs = kIdentTimeoutMs});
    if (!error.empty()) {
        SetRadioMode(false);
        return error;
    }
    try {
        a2Flag_ = (ParseHexDigits(reply.substr(5, 2)) & 1) != 0;
    } catch (const EConvertError&) {
        a2Flag_ = false;  // a reply without data bytes carries no flag
    }
    if (login_) {
        error = SensorLogin();
        if (!error.empty()) {
            SetRadioMode(false);
            return error;
        }
    }
    return {};
}

std::string TCmdRespTask::SensorLogin() {
    const std::string invalid = password_.empty()
                                    ? "Login failed: Password has been previously set!"
                                    : "Login failed: Invalid password!";
    std::string reply;
    std::string error =
        SendSensorCmd("%%FA" + (password_.empty() ? std::string(kPasswordLength, '0') : password_),
                      reply, {.timeoutMs = kIdentTimeoutMs});
    if (!error.empty()) {
        loginResult_ = 2;
        return kSensorModeFailed + error;
    }
    const int result = LoginCode(reply);
    if (result == 0) {
        error = invalid;
        if (changePassword_ && !newPassword_.empty()) {
            if (SendSensorCmd("%%FA" + newPassword_, reply, {.timeoutMs = kIdentTimeoutMs})
                    .empty()) {
                error = LoginCode(reply) == 0 ? invalid : std::string();
            }
        }
    } else if (result == 1 || result == 2) {
        if (!changePassword_) {
            loginResult_ = result == 2 && !password_.empty() ? 3 : 1;
            return {};
        }
        const std::string command =
            "%%FB" + (newPassword_.empty() ? std::string(kPasswordLength, 'F') : newPassword_);
        error = SendSensorCmd(command, reply, {.timeoutMs = kIdentTimeoutMs});
        if (!error.empty()) {
            error = kSensorModeFailed + error;
        } else if (ReplyData(reply) != command.substr(4)) {
            error = "Login failed: Failed setting new password!";
        }
    }
    if (!error.empty()) {
        loginResult_ = 2;
    }
    return error;
}

std::string TCmdRespTask::ReadSensorId(bool radioSilenced) {
    if (!radioSilenced && Radio().RadioTypeCode() != 0) {
        const std::string error = EnterSensorMode();
        if (!error.empty()) {
            return error;
        }
    }
    std::string reply;
    const std::string error = SendSensorCmd("%%B0", reply, {.timeoutMs = kIdentTimeoutMs});
    if (!error.empty()) {
        SetRadioMode(false);
        return error;
    }
    sensorId_ = ReplyData(reply).substr(0, kSensorIdLength);
    return {};
}
