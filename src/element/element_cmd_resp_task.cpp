/*
 * Extends the shared command task with the board's pass-through state and a retrying send for
 * element lines. The handler from PassThroughNotice marks the pass-through open when the script
 * reports it started, and runs the installed result check on the replies so far. SetRadioMode
 * closes an open pass-through before handing over to the base class, and Reset forgets the flag.
 * Raw-data lines bypass the base class, are classified by TakeElementReply and add one reply each
 * to responses_. DecodeInfoParms builds the identity texts from the task's start and the third
 * reply.
 */
#include "element/element_cmd_resp_task.h"

#include "core/text_utils.h"
#include "element/element_replies.h"
#include "element/element_script.h"
#include "engine/modem_task.h"
#include "engine/sensor_frame.h"
#include "engine/sensor_identity.h"

namespace {
constexpr size_t kRadioVersionLength = 40;

// Trailing CR and LF are cut for error texts, and a line of only line ends gives an empty text.
std::string WithoutLineEnd(const std::string& line) {
    const size_t end = line.find_last_not_of("\r\n");
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}
}  // namespace

void ClosePassThrough(TModemTask& radio) {
    std::string reply;
    // Whatever the board says, the element no longer hears the line afterwards.
    (void)radio.SendCmd(AppendCrc("%%D0") + "\r", reply,
                        {.terminator = "> ", .timeoutMs = TElementCmdRespTask::kCloseTimeoutMs});
}

TElementCmdRespTask::TElementCmdRespTask(TMedia& media) : TCmdRespTask(media, CarbelinVariant()) {}

void TElementCmdRespTask::Reset(bool clearNotifications) {
    TCmdRespTask::Reset(clearNotifications);
    passThroughOpen_ = false;
    if (clearNotifications) {
        resultCheck_ = nullptr;
    }
}

std::string TElementCmdRespTask::SetRadioMode(bool patient) {
    // The close goes out through Radio() before the base class switches the radio's mode.
    if (passThroughOpen_) {
        ClosePassThrough(Radio());
        passThroughOpen_ = false;
    }
    return TCmdRespTask::SetRadioMode(patient);
}

TCmdRespTask::CustomCommandNotify TElementCmdRespTask::PassThroughNotice() {
    // The handler captures this, so it must not outlive the task. error starts empty, so other
    // texts pass, and so does the check when none is set.
    return [this](const TCmdRespTask*, const std::string& text, std::string& error, int) {
        error.clear();
        if (text == kPassThroughStarted) {
            passThroughOpen_ = true;
        } else if (text == kResultCheck && resultCheck_) {
            error = resultCheck_(responses_);
        }
    };
}

void TElementCmdRespTask::ExecuteCommand(const TCmdInfo& item) {
    if (item.Kind != TCmdKind::RawData) {
        TCmdRespTask::ExecuteCommand(item);
        return;
    }
    // A line with a required reply (MinLen set) is asked again once when its reply was lost,
    // cut or of another kind; a lost reply is never left to the decoders as "no value".
    const bool required = item.MinLen > 0;
    const int attempts = required ? kRequiredReplyAttempts : 1;
    std::string reply;
    TElementAnswer answer = TElementAnswer::None;
    TError error;
    for (int attempt = 0; attempt < attempts && answer != TElementAnswer::Expected; ++attempt) {
        error = Radio().SendCmd(item.Cmd, reply, {.terminator = "\r", .timeoutMs = item.Timeout});
        // Only a time-out is retried, as an empty reply; any other send error ends the run at
        // once.
        if (error.Failed() && !error.Is(TErrorKind::Timeout)) {
            Fail(error.WithContext("Command - " + WithoutLineEnd(item.Cmd) + ": "));
            return;
        }
        if (error.Failed()) {
            reply.clear();
        }
        if (!required) {
            break;
        }
        answer = TakeElementReply(reply, item.Expect, static_cast<size_t>(item.MinLen));
    }
    // Only None fails: a line still answered by another kind after both sends keeps that reply for
    // the decoders to leave aside.
    if (required && answer == TElementAnswer::None) {
        Fail(TError(TErrorKind::Timeout, errortext::kTimeout)
                 .WithContext("Command - " + WithoutLineEnd(item.Cmd) + ": "));
        return;
    }
    // Each raw line adds one reply in order, so the decoders can find replies by script position.
    responses_.push_back(reply);
    Announce(this, item.Cmd);
    ++index_;
}

std::string TElementCmdRespTask::DecodeInfoParms(TInfoParms& info) const {
    info.SensorSerialNumber = SensorSerialNumber(SensorId(), false);
    info.SensorFWVer = SensorVersion();
    const std::string& version = radioTask_ != nullptr ? radioTask_->VersionReply() : "";
    // For example "Modem Ver 3.04" gives "3.04", and a text without "Ver " keeps its first 40
    // characters.
    const size_t ver = version.find("Ver ");
    info.RadioFWVer = ver == std::string::npos ? version.substr(0, kRadioVersionLength)
                                               : version.substr(ver + 4, kRadioVersionLength);
    info.ElementFWVer = ElementFirmware(Responses().size() > 2 ? Responses()[2] : "");
    return {};
}
