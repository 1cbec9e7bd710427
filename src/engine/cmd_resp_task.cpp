#include "engine/cmd_resp_task.h"

#include <stdexcept>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text_utils.h"
#include "engine/logged_text.h"
#include "engine/modem_task.h"

TCmdRespTask::TCmdRespTask(TMedia& media, const TEngineVariant& variant)
    : connectWaitMs(variant.connectWaitMs), media_(media), variant_(variant) {}

TModemTask& TCmdRespTask::Radio() const {
    if (radioTask_ == nullptr) {
        throw std::logic_error("TCmdRespTask: no radio task set");
    }
    return *radioTask_;
}

void TCmdRespTask::Reset(bool clearNotifications) {
    if (radioTask_ != nullptr) {
        radioTask_->Reset();
    }
    if (clearNotifications) {
        OnTaskStart = nullptr;
        OnBuildScript = nullptr;
        OnTaskError = nullptr;
        OnTaskFinished = nullptr;
        OnReboot = nullptr;
        OnRebootDone = nullptr;
        OnCustomCheck = nullptr;
        OnStep = nullptr;
    }
    if (variant_.recordStartTick) {
        startTick_ = Clock().NowMs();
    }
    sensorVersion_.clear();
    extSetupReply_.clear();
    readSensorVersionFirst = false;
    index_ = 0;
    responses_.clear();
    state_ = kStart;
    skipRadioSearch = false;
    deadline_ = Clock().NowMs();
    rebootWaitMs = 500;
    login_ = false;
    changePassword_ = false;
    password_.clear();
    newPassword_.clear();
    loginResult_ = 0;
    running_ = false;
    SetLogHexMode(false);
    radioConnected_ = false;
}

void TCmdRespTask::SetScript(TCmdScript&& items) {
    ClearScript();
    for (auto& item : items) {
        script_.push_back(std::move(item));
    }
    items.clear();
    index_ = 0;
}

void TCmdRespTask::ClearScript() {
    script_.clear();
    responses_.clear();
}

void TCmdRespTask::Fail(const std::string& error) {
    running_ = false;
    state_ = kEnded;
    if (OnTaskError) {
        OnTaskError(*this, error);
    }
}

void TCmdRespTask::Finish() {
    running_ = false;
    state_ = kEnded;
    if (OnTaskFinished) {
        OnTaskFinished(*this);
    }
}

void TCmdRespTask::Announce(const void* sender, const std::string& text) {
    if (OnStep) {
        OnStep(sender, text);
    }
}

void TCmdRespTask::Step(const void* sender, bool& done) {
    done = false;
    switch (state_) {
        case kStart:
            running_ = true;
            if (OnTaskStart) {
                OnTaskStart(*this);
            }
            index_ = 0;
            state_ = kReach;
            break;
        case kReach:
            StepReach();
            break;
        case kExecute:
            ExecuteItem(sender);
            break;
        case kReboot:
            StepReboot();
            break;
        case kAfterReboot:
            if (Clock().NowMs() > deadline_) {
                if (OnRebootDone) {
                    OnRebootDone(*this);
                }
                Announce(this, "");
                state_ = kExecute;
            }
            break;
        case kDelay:
            if (Clock().NowMs() > deadline_) {
                state_ = kExecute;
            }
            break;
        default:
            break;
    }
}

void TCmdRespTask::StepReach() {
    if (!skipRadioSearch) {
        const std::string error = Radio().FindRadio(radioTries);
        if (!error.empty()) {
            Fail("Cannot Find Sensor: " + error);
            return;
        }
        Announce(this, "");
    }
    if (readSensorVersionFirst) {
        const std::string error = ReadSensorId(false);
        if (!error.empty()) {
            Fail("Find Sensor Version Error: " + RemoveFirst("Sensor mode failed: ", error));
            return;
        }
    }
    if (index_ == 0 && OnBuildScript) {
        OnBuildScript(*this);
        if (state_ == kEnded) {
            return;  // the owner failed the task
        }
        if (script_.empty()) {
            state_ = kEnded;
            return;
        }
    }
    state_ = kExecute;
}

void TCmdRespTask::StepReboot() {
    TModemTask& radio = Radio();
    std::string reply;
    std::string error;
    if (radio.VersionNumber() < 5) {
        error = radio.SendCmd("reboot\r", reply,
                              {.echoCheck = true,
                               .terminator = "Rebooting...\r",
                               .attempts = 3,
                               .timeoutMs = variant_.oldFirmwareRebootTimeoutMs});
    } else {
        error = radio.SendCmd("reboot\r", reply,
                              {.terminator = "*Reboot*", .attempts = 3, .timeoutMs = 2000});
    }
    if (OnReboot) {
        OnReboot(*this);
    }
    if (!error.empty()) {
        Fail("Command - reboot: " + error);
        return;
    }
    deadline_ = Clock().NowMs() + rebootWaitMs;
    state_ = kAfterReboot;
}

void TCmdRespTask::ExecuteItem(const void* sender) {
    if (index_ >= static_cast<int>(script_.size())) {
        Finish();
        return;
    }
    // A copy: notifications called while the item runs may replace the script.
    const TCmdInfo item = *script_[static_cast<size_t>(index_)];
    const TDirective directive = FindDirective(item.Cmd);
    if (directive != TDirective::None) {
        ExecuteDirective(sender, directive, item);
    } else {
        ExecuteCommand(item);
    }
}

void TCmdRespTask::ExecuteDirective(const void* sender, TDirective directive,
                                    const TCmdInfo& item) {
    const std::string& text = item.Cmd;
    const std::string word = DirectiveWord(directive);
    auto failItem = [&](const std::string& error) { Fail("Command - " + text + ": " + error); };
    std::string error;
    switch (directive) {
        case TDirective::Reboot:
            state_ = kReboot;
            ++index_;
            return;
        case TDirective::Delay:
            deadline_ = Clock().NowMs() + DelayMs(text);
            ++index_;
            state_ = kDelay;
            return;
        case TDirective::ToSensor:
            error = EnterSensorMode();
            if (!error.empty()) {
                failItem(error);
                return;
            }
            ++index_;
            Announce(this, word);
            return;
        case TDirective::ToModem:
            error = SetRadioMode(true);
            if (!error.empty()) {
                failItem(error);
                return;
            }
            Announce(this, word);
            ++index_;
            return;
        case TDirective::ModemData:
            // Without a connection the radio stays in command mode; the item still counts
            // as a step for the owner's progress.
            if (radioConnected_ || !variant_.rawDataNeedsConnection) {
                error = Radio().ExitCommandMode();
                if (!error.empty()) {
                    failItem(error);
                    return;
                }
            }
            Announce(this, word);
            ++index_;
            return;
        case TDirective::ModemCmd:
        case TDirective::ModemCmdBaud:
            error = directive == TDirective::ModemCmd ? Radio().EnterCommandMode(radioTries)
                                                      : Radio().FindRadioAnyBaud();
            if (!error.empty()) {
                Fail("Cannot Initialize Radio: " + error);
                return;
            }
            ++index_;
            if (index_ >= static_cast<int>(script_.size())) {
                Finish();
            } else {
                Announce(this, word);
            }
            return;
        case TDirective::ModemWaitConnect: {
            const bool tolerant = WaitIsTolerant(text);
            bool connected = false;
            auto progress = [this](const std::string& t) { Announce(this, t); };
            if (variant_.tolerateOnlyDidNotConnect) {
                error = Radio().WaitForConnection({.waitMs = connectWaitMs, .reportFailure = true},
                                                  connected, progress);
                if (tolerant && error == "Did not connect") {
                    error.clear();
                }
            } else {
                error = Radio().WaitForConnection(
                    {.waitMs = connectWaitMs, .reportFailure = !tolerant}, connected, progress);
                radioConnected_ = connected;
            }
            if (!error.empty()) {
                failItem(error);
                return;
            }
            Announce(this, word);
            ++index_;
            return;
        }
        case TDirective::Custom:
            if (OnCustomCommand) {
                OnCustomCommand(sender, text, error, item.Timeout);
                if (!error.empty()) {
                    Fail(error);
                    return;
                }
            }
            ++index_;
            return;
        case TDirective::Sleep:
            error = Radio().SleepRadio();
            if (!error.empty()) {
                failItem(error);
                return;
            }
            Announce(this, word);
            ++index_;
            return;
        case TDirective::ShowMessage:
            Announce(sender, text);
            ++index_;
            return;
        case TDirective::LogHex:
        case TDirective::LogText:
            SetLogHexMode(directive == TDirective::LogHex);
            ++index_;
            return;
        case TDirective::None:
            return;
    }
}

void TCmdRespTask::ExecuteCommand(const TCmdInfo& item) {
    const std::string& text = item.Cmd;
    // The error text is shown and logged: a secret command is named without its secret.
    auto failItem = [&](const std::string& error) {
        Fail("Command - " + LoggedCommand(text) + ": " + error);
    };
    std::string error;
    switch (item.Kind) {
        case cmdkind::kRadio:
            error = Radio().ExecuteRadioCmd(item, responses_);
            if (!error.empty()) {
                failItem(error);
                return;
            }
            if (item.Collect) {
                Announce(this, text);
            }
            break;
        case cmdkind::kRawData:
            if (radioConnected_ || !variant_.rawDataNeedsConnection) {
                std::string reply;
                error = Radio().SendCmd(text, reply,
                                        {.terminator = item.SubKind == 0 ? "\r" : "",
                                         .attempts = 2,
                                         .minLen = item.MinLen,
                                         .timeoutMs = item.Timeout});
                if (!error.empty()) {
                    failItem(error);
                    return;
                }
                responses_.push_back(reply);
            }
            break;
        case cmdkind::kSensor:
        case cmdkind::kSensorTolerant: {
            std::string reply;
            error = SendSensorCmd(
                text, reply,
                {.tolerant = item.Kind == cmdkind::kSensorTolerant, .timeoutMs = item.Timeout});
            if (!error.empty()) {
                SetRadioMode(false);
                failItem(error);
                return;
            }
            responses_.push_back(reply);
            break;
        }
        default:
            break;
    }
    Announce(this, text);
    ++index_;
}
