/*
 * Runs one-shot maintenance commands on a sensor board through a shared command/response task:
 * clearing the log, RTD zero-point calibration, proximity calibration, display contrast and
 * channel count, plus radio baud and factory resets. Each public Send method first calls
 * PrepareTask to reset the task and settle the login. It then reaches the sensor through the
 * radio, often reads its identity, and sends "%%" board commands. ReturnLink then takes a Wi-Fi
 * radio out of radio mode. The pure helpers build command texts and judge version strings and
 * replies without a sensor. Errors travel as text, and empty text means success.
 */
#include "operations/advanced_tools.h"

#include <cstdio>

#include "core/debug_log.h"
#include "core/hex_text.h"
#include "core/text_utils.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "engine/wifi_modem_task.h"
#include "model/hex_fields.h"
#include "model/identity.h"
#include "model/radio_type.h"
#include "operations/banners.h"

namespace {
constexpr int kQuickTimeoutMs = 250;
constexpr int kSlowTimeoutMs = 2000;
// Attempts passed to FindRadio on Wi-Fi.
constexpr int kFindTries = 2;
// Percent maps to 0..59: 50% gives 29, sent as "%%FC1D".
constexpr int kContrastSteps = 59;
// Accepted zero-point reading, inclusive at both ends.
constexpr int kRtdZeroLow = 2046;
constexpr int kRtdZeroHigh = 2050;
// Characters of the extended setup text kept after "%%F5".
constexpr size_t kExtSetupKept = 46;
const char* const kCannotFindSensor = "Cannot find Sensor";
const char* const kRtdOperation = "Calibrate RTD Channel";
const char* const kChannelsOperation = "Display Set Number of Channels";

// Hexadecimal digits of the text as a number; fallback when they are not a number.
int64_t HexOr(const std::string& digits, int64_t fallback) {
    // The whole text must be hexadecimal. Empty text takes the fallback instead of being parsed.
    if (digits.empty() || !IsHexText(digits, false)) {
        return fallback;
    }
    return ParseHex(digits);
}

// Characters from..to (1-based, inclusive) of the text, as far as it reaches.
std::string Chars(const std::string& text, size_t from, size_t to) {
    // The substring is clipped at the end: Chars("ABCDE", 4, 9) gives "DE". A start past the end
    // gives empty, and so does from 0, since from - 1 wraps.
    return from - 1 < text.size() ? text.substr(from - 1, to - from + 1) : std::string();
}

std::string Hex2Upper(int value) {
    char text[8];
    // Only the low byte is printed: 300 gives "2C".
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value) & 0xFF);
    return text;
}
}  // namespace

// ---- Pure helpers ----

std::string ContrastCommand(int percent) {
    // Example: 100% gives 59, sent as "%%FC3B". Percent is not clamped; Hex2Upper keeps only the
    // low byte of the step.
    return "%%FC" + Hex2Upper(percent * kContrastSteps / 100);
}

bool RtdZeroPointAccepted(const std::string& afReply, int channel) {
    // Chars 6..9 hold channel 1's reading and chars 10..13 channel 2's. Anything but four hex
    // digits becomes 1000, which is out of range and refused. "0800" reads 2048 and is accepted.
    const std::string digits = channel == 1 ? Chars(afReply, 6, 9) : Chars(afReply, 10, 13);
    const int64_t value = digits.size() == 4 ? HexOr(digits, 1000) : 1000;
    return value >= kRtdZeroLow && value <= kRtdZeroHigh;
}

// Pads to at least 4 characters so that chars 3..4 can be replaced: count 1 writes "00", any other
// count "2D". At most 46 characters follow "%%F5".
std::string ChannelCountCommand(const std::string& extSetupText, int count) {
    std::string text = extSetupText;
    if (text.size() < 4) {
        text.resize(4, '0');
    }
    text.replace(2, 2, count == 1 ? "00" : "2D");
    return "%%F5" + text.substr(0, kExtSetupKept);
}

// Hex chars 3..4 must exceed 26: "D01B" passes, "D01A" fails. Non-hex chars read as 0 and fail.
bool RtdCalibrationSupported(const std::string& sensorVersion) {
    return StartsWith(sensorVersion, "D0") && Chars(sensorVersion, 7, 8) == "AF" &&
           HexOr(Chars(sensorVersion, 3, 4), 0) > 26;
}

// Exactly 8 characters, with chars 5..6 as hex above 64: "FA0041AF" passes, "FA0040AF" fails.
bool ProximityCalibrationSupported(const std::string& sensorVersion) {
    return sensorVersion.size() == 8 && StartsWith(sensorVersion, "FA00") &&
           Chars(sensorVersion, 7, 8) == "AF" && Chars(sensorVersion, 5, 6).size() == 2 &&
           HexOr(Chars(sensorVersion, 5, 6), 0) > 64;
}

// An empty password stays empty; Contrast sends 32 zeros in its place.
std::string LoginPasswordHex(const std::string& password) {
    return password.empty() ? std::string() : FixedHex(password, 16);
}

// ---- The commands ----

TAdvancedTools::TAdvancedTools(TCmdRespTask& toolTask) : task_(toolTask) {}

bool TAdvancedTools::Wifi() const {
    return request_.RadioType == rtWifi;
}

void TAdvancedTools::SetStatus(const std::string& text) const {
    if (Status) {
        Status(text);
    }
}

// Every command starts from a reset task with the sensor version read first and version and MAC
// reads on find turned off. Login is set only when the caller allows it and the password option is
// on.
void TAdvancedTools::PrepareTask(bool loginAllowed) {
    task_.Reset(true);
    task_.radioTries = request_.Settings.RadioTries;
    task_.readSensorVersionFirst = true;
    if (TModemTask* radio = task_.RadioTask()) {
        radio->readVersionOnFind = false;
        radio->readMacOnFind = false;
    }
    if (loginAllowed && request_.Settings.EnablePassword) {
        task_.SetLogin({.login = true, .password = LoginPasswordHex(request_.Password)});
    } else {
        task_.SetLogin({.login = false});
    }
}

// Returns empty on success. Without a radio task nothing can be reached. On Wi-Fi the radio is
// found first, and a timeout is reported as "Cannot find Sensor".
std::string TAdvancedTools::ReachSensor() {
    TModemTask* radio = task_.RadioTask();
    if (radio == nullptr) {
        return kCannotFindSensor;
    }
    if (Wifi()) {
        const TError error = radio->FindRadio(kFindTries);
        if (error.Failed()) {
            return error.Is(TErrorKind::Timeout) ? kCannotFindSensor : error.Text();
        }
    }
    // A radio-less line carries the board alone: nothing to release.
    return radio->RadioTypeCode() != 0 ? task_.EnterSensorMode().Text() : std::string();
}

// On error the identity is left untouched. Otherwise it is decoded from the version, the first 28
// characters of the sensor id, the radio type, and whether a Wi-Fi modem has CCX images.
std::string TAdvancedTools::ReadIdentity(TSensorKindInfo& identity) {
    std::string error = ReachSensor();
    if (error.empty()) {
        error = task_.ReadSensorId(true).Text();
    }
    if (!error.empty()) {
        return error;
    }
    const auto* wifi = dynamic_cast<const TWifiModemTask*>(task_.RadioTask());
    identity = DecodeSensorIdentity(request_.DeviceType, task_.SensorVersion(),
                                    task_.SensorId().substr(0, 28), request_.RadioType,
                                    wifi != nullptr && wifi->Images().hasCcxImages);
    return {};
}

// Only Wi-Fi is switched out of radio mode; other radios stay as they are.
void TAdvancedTools::ReturnLink() {
    if (Wifi()) {
        task_.SetRadioMode(false);
    }
}

std::string TAdvancedTools::SendBoardCommand(const std::string& command, std::string& reply,
                                             int timeoutMs) {
    return task_.SendSensorCmd(command, reply, {.timeoutMs = timeoutMs}).Text();
}

// The resets never log in, and a missing radio task is reported as not supported.
TError TAdvancedTools::ResetBaudRate() {
    PrepareTask(false);
    TModemTask* radio = task_.RadioTask();
    return radio != nullptr ? radio->ResetRadioBaud() : OtherError(TModemTask::kNotSupported);
}

std::string TAdvancedTools::ResetRadio() {
    PrepareTask(false);
    TModemTask* radio = task_.RadioTask();
    return radio != nullptr ? radio->FactoryReset() : TModemTask::kNotSupported;
}

std::string TAdvancedTools::SendClearLog() {
    // Login is allowed only for known kinds with IsAdvancedOptions 1.
    PrepareTask(request_.KnownIdentity.IsAdvancedOptions == 1);
    std::string error = ReachSensor();
    if (!error.empty()) {
        return error;
    }
    const std::string& version = task_.SensorVersion();
    std::string reply;
    // Older boards clear their log when the status block is written back.
    if (HexOr(version.substr(0, 2), 0) < 203) {
        error = SendBoardCommand("%%A0", reply, kQuickTimeoutMs);
        if (error.empty()) {
            error = reply.size() <= 22
                        ? "Bad response"
                        : SendBoardCommand("%%A1" + Chars(reply, 12, 23), reply, kQuickTimeoutMs);
        }
    } else {
        error = SendBoardCommand("%%C0FFEE", reply, kQuickTimeoutMs);
    }
    // Runs after both success and failure of the board commands.
    ReturnLink();
    return error;
}

std::string TAdvancedTools::SendRtdCalibration(int channel) {
    PrepareTask(request_.KnownIdentity.IsAdvancedOptions == 1);
    // The task is prepared before the start banner, so the banners bracket only the calibration
    // itself.
    LogMessage(StartBanner(kRtdOperation));
    const std::string error = RtdCalibration(channel);
    LogMessage(error.empty() ? EventBanner(kRtdOperation, "End", true)
                             : TimedErrorBanner(kRtdOperation, error));
    return error;
}

std::string TAdvancedTools::RtdCalibration(int channel) {
    TSensorKindInfo identity;
    std::string error = ReadIdentity(identity);
    if (!error.empty()) {
        return error;
    }
    const std::string n = std::to_string(channel);
    const int32_t code = channel == 1 ? identity.EngEnum1 : identity.EngEnum2;
    // Checks run in order: the channel exists for the kind, then the kind is analog and its code
    // is not excluded, then the version supports calibration.
    if (KindChannelCount(identity.Kind) < channel) {
        error = "Channel " + n + " does not exist!";
    } else if ((identity.Kind != skAnalog && identity.Kind != skDualAnalog) || code == -61 ||
               code == -64) {
        error = "RTD Channel " + n + " does not exist!";
    } else if (!RtdCalibrationSupported(task_.SensorVersion())) {
        error = "This sensor does not support RTD Zero Point calibration!";
    } else {
        std::string reply;
        // "%%FD" or "%%FE" starts the channel's calibration. reply is reused, so only the "%%AF"
        // reading reaches RtdZeroPointAccepted.
        error = SendBoardCommand(channel == 1 ? "%%FD" : "%%FE", reply, kSlowTimeoutMs);
        if (error.empty()) {
            error = SendBoardCommand("%%AF", reply, kSlowTimeoutMs);
        }
        if (error.empty() && !RtdZeroPointAccepted(reply, channel)) {
            error = "RTD Zero Point calibration failed!";
        }
    }
    ReturnLink();
    return error;
}

std::string TAdvancedTools::SendProximityCalibration() {
    SetStatus("Sending IR Sensor Calibration Command");
    PrepareTask(request_.KnownIdentity.IsAdvancedOptions == 1);
    std::string error = ReachSensor();
    if (error.empty() && !ProximityCalibrationSupported(task_.SensorVersion())) {
        error = "This feature is not supported by this device!";
    }
    if (error.empty()) {
        std::string reply;
        error = SendBoardCommand("%%CCDDEE", reply, kQuickTimeoutMs);
    }
    // The status shows only "Error"; the returned text carries the detail.
    SetStatus(error.empty() ? "Start IR Sensor Calibration Procedure" : "Error");
    ReturnLink();
    return error;
}

std::string TAdvancedTools::SendContrast(int percent) {
    PrepareTask(false);
    // Contrast's early returns still pass through ReturnLink here.
    const std::string error = Contrast(percent);
    ReturnLink();
    return error;
}

std::string TAdvancedTools::Contrast(int percent) {
    TSensorKindInfo identity;
    std::string error = ReadIdentity(identity);
    if (!error.empty()) {
        return error;
    }
    // Only the boards with advanced options drive a display.
    if (identity.IsAdvancedOptions == 0) {
        return "This sensor does not have a display.";
    }
    const std::string command = ContrastCommand(percent);
    // The step that was sent, e.g. "1D" after "%%FC" gives 29.
    const int64_t value = ParseHex(command.substr(4));
    std::string reply;
    error = SendBoardCommand(command, reply, kQuickTimeoutMs);
    // Returns here on error, on a short reply or one without "%%FC=", or when the echoed value
    // equals the one sent. Only a differing echo goes on to log in.
    const size_t at = reply.find("%%FC=");
    if (!error.empty() || reply.size() < 7 || at == std::string::npos ||
        HexOr(reply.substr(at + 5, 2), -1) == value) {
        return error;
    }
    // The board kept its old value: it is protected by a password.
    if (!request_.Settings.EnablePassword) {
        return "Login required!";
    }
    const std::string password = LoginPasswordHex(request_.Password);
    // An empty password is sent as 32 zeros.
    error = SendBoardCommand("%%FA" + (password.empty() ? std::string(32, '0') : password), reply,
                             kQuickTimeoutMs);
    if (!error.empty()) {
        return error;
    }
    const std::string code = Chars(reply, 6, 7);
    // Login codes "01" and "02" are accepted; the contrast command is then sent again and its
    // result returned.
    if (code != "01" && code != "02") {
        return errortext::kLoginInvalidPassword;
    }
    return SendBoardCommand(command, reply, kQuickTimeoutMs);
}

std::string TAdvancedTools::SendChannelCount(int count) {
    PrepareTask(false);
    LogMessage(StartBanner(kChannelsOperation));
    const std::string error = ChannelCount(count);
    LogMessage(error.empty() ? EventBanner(kChannelsOperation, "End", true)
                             : TimedErrorBanner(kChannelsOperation, error));
    // Runs even when ChannelCount failed, after the closing banner.
    ReturnLink();
    return error;
}

std::string TAdvancedTools::ChannelCount(int count) {
    TSensorKindInfo identity;
    std::string error = ReadIdentity(identity);
    if (!error.empty()) {
        return error;
    }
    if (identity.IsAdvancedOptions != 2 || identity.EngEnum1 != 45 ||
        (identity.EngEnum2 != 45 && identity.EngEnum2 != 0)) {
        return "Cannot change the number of channels with this sensor!";
    }
    std::string reply;
    // Built from the task's extended setup reply, so the board receives it back with only chars
    // 3..4 changed and anything past 46 characters dropped.
    return SendBoardCommand(ChannelCountCommand(task_.ExtSetupReply(), count), reply,
                            kSlowTimeoutMs);
}
