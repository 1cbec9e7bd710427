/*
 * Runs a script of TCmdInfo items against a sensor reached through a radio, doing one small piece
 * of work per Step call. The state moves from Start to Reach to Execute, detours through Reboot,
 * AfterReboot or Delay and returns to Execute, and stops at Ended through Finish or Fail.
 * lineHolder_ records whether the radio in data mode, the radio in command mode or the board holds
 * the line, so that Fail and Interrupt can hand it back to the radio. The owner hears of progress
 * through the On* callbacks. A radio task must be set before Reach.
 */
#include "engine/cmd_resp_task.h"

#include <stdexcept>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text_utils.h"
#include "engine/logged_text.h"
#include "engine/modem_task.h"

// connectWaitMs starts from the variant's value; ModemWaitConnect items read the member, not the
// variant.
TCmdRespTask::TCmdRespTask(TMedia& media, const TEngineVariant& variant)
    : connectWaitMs(variant.connectWaitMs), media_(media), variant_(variant) {}

TModemTask& TCmdRespTask::Radio() const {
    // Every use of the radio goes through here, so a task started without a radio task throws
    // std::logic_error at its first radio step.
    if (radioTask_ == nullptr) {
        throw std::logic_error("TCmdRespTask: no radio task set");
    }
    return *radioTask_;
}

// Prepares a new run: state Start, index 0, no responses, and the line assumed to be held by the
// radio. The script itself is kept, so a script set before Reset runs from its first item.
void TCmdRespTask::Reset(bool clearNotifications) {
    if (radioTask_ != nullptr) {
        radioTask_->Reset();
    }
    // Only the callbacks listed here are set to null; any others keep their values.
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
    state_ = TState::Start;
    skipRadioSearch = false;
    deadline_ = Clock().NowMs();
    rebootWaitMs = 500;
    login_ = false;
    changePassword_ = false;
    password_.clear();
    newPassword_.clear();
    loginResult_ = 0;
    error_ = {};
    running_ = false;
    SetLogHexMode(false);
    radioConnected_ = false;
    lineHolder_ = TLineHolder::Radio;
}

// Items are moved in one by one, which leaves the caller's vector empty; earlier items and their
// responses are dropped first. state_ is untouched, so this can be called from OnBuildScript
// during Reach.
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

void TCmdRespTask::Fail(const TError& error) {
    // A run that ends before its script (the owner refused to build one) must not leave the
    // radio silenced for the board, or the sensor cannot be reached until it is restarted.
    if (state_ == TState::Reach && lineHolder_ == TLineHolder::Board) {
        SetRadioMode(false);
    }
    // Ended makes every later Step fall to the default branch and do nothing until Reset.
    running_ = false;
    state_ = TState::Ended;
    error_ = error;
    if (OnTaskError) {
        OnTaskError(*this, error.Text());
    }
}

void TCmdRespTask::Interrupt(const TError& reason) {
    // Once the run has Ended, Interrupt does nothing, so a finished or failed run reports no
    // second error.
    if (state_ == TState::Ended) {
        return;
    }
    const std::string error = GiveLineBack();
    if (!error.empty()) {
        // A line that could not be returned is only logged; the run still fails with the given
        // reason.
        LogError("Line not given back to the radio", error);
    }
    Fail(reason);
}

std::string TCmdRespTask::GiveLineBack() {
    if (radioTask_ == nullptr || lineHolder_ == TLineHolder::Radio) {
        return {};
    }
    // The board is released first, then the radio leaves command mode. The holder becomes Radio
    // only when both succeed, so a failure leaves the old holder for a later attempt.
    if (lineHolder_ == TLineHolder::Board) {
        const std::string error = SetRadioMode(false);
        if (!error.empty()) {
            return error;
        }
    }
    const std::string error = Radio().ExitCommandMode();
    if (error.empty()) {
        lineHolder_ = TLineHolder::Radio;
    }
    return error;
}

void TCmdRespTask::Finish() {
    running_ = false;
    state_ = TState::Ended;
    if (OnTaskFinished) {
        OnTaskFinished(*this);
    }
}

void TCmdRespTask::Announce(const TCmdRespTask* sender, const std::string& text) {
    if (OnStep) {
        OnStep(sender, text);
    }
}

void TCmdRespTask::Step(const TCmdRespTask* sender, bool& done) {
    done = false;
    switch (state_) {
        // Start only notifies the owner and moves to Reach, which runs on the next call.
        case TState::Start:
            running_ = true;
            if (OnTaskStart) {
                OnTaskStart(*this);
            }
            index_ = 0;
            state_ = TState::Reach;
            break;
        case TState::Reach:
            StepReach();
            break;
        case TState::Execute:
            ExecuteItem(sender);
            break;
        case TState::Reboot:
            StepReboot();
            break;
        case TState::AfterReboot:
            // The wait ends strictly after the deadline: with rebootWaitMs 500, the script resumes
            // on the first Step more than 500 ms after the reboot reply.
            if (Clock().NowMs() > deadline_) {
                if (OnRebootDone) {
                    OnRebootDone(*this);
                }
                Announce(this, "");
                state_ = TState::Execute;
            }
            break;
        case TState::Delay:
            if (Clock().NowMs() > deadline_) {
                state_ = TState::Execute;
            }
            break;
        default:
            break;
    }
}

void TCmdRespTask::StepReach() {
    // With skipRadioSearch the radio is used as it is, and lineHolder_ keeps its value.
    if (!skipRadioSearch) {
        const TError error = Radio().FindRadio(radioTries);
        if (error.Failed()) {
            Fail(error.InStep(TFailedStep::FindSensor, "Cannot Find Sensor: "));
            return;
        }
        lineHolder_ = TLineHolder::RadioCommandMode;
        Announce(this, "");
    }
    if (readSensorVersionFirst) {
        const TError error = ReadSensorId(false);
        if (error.Failed()) {
            // The version read names the failure itself, in place of "Sensor mode failed".
            Fail(TError(error.Kind(), error.Reason())
                     .InStep(TFailedStep::SensorVersion, "Find Sensor Version Error: "));
            return;
        }
    }
    // index_ is 0 right after Start, so the owner builds the script once per run. If the owner
    // calls Fail, or leaves the script empty, the run ends here, and an empty script calls neither
    // OnTaskFinished nor OnTaskError.
    if (index_ == 0 && OnBuildScript) {
        OnBuildScript(*this);
        if (state_ == TState::Ended) {
            return;  // the owner failed the task
        }
        if (script_.empty()) {
            state_ = TState::Ended;
            return;
        }
    }
    // Without OnBuildScript, an empty script still reaches Execute, where ExecuteItem finishes the
    // run at once.
    state_ = TState::Execute;
}

void TCmdRespTask::StepReboot() {
    TModemTask& radio = Radio();
    std::string reply;
    TError error;
    // A radio below version 5 echoes the command and replies "Rebooting..." within the variant's
    // timeout; later versions reply "*Reboot*" within 2000 ms. Both get three attempts.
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
    // A radio that restarts comes back in data mode with its transmitter on.
    lineHolder_ = TLineHolder::Radio;
    // OnReboot fires before the reply is checked, so the owner hears of the reboot even when it
    // then fails the run.
    if (OnReboot) {
        OnReboot(*this);
    }
    if (error.Failed()) {
        Fail(error.WithContext("Command - reboot: "));
        return;
    }
    // index_ was advanced before the Reboot state, so after the wait the item after "!REBOOT"
    // runs.
    deadline_ = Clock().NowMs() + rebootWaitMs;
    state_ = TState::AfterReboot;
}

void TCmdRespTask::ExecuteItem(const TCmdRespTask* sender) {
    // Running past the last item is the normal end of a run.
    if (index_ >= static_cast<int>(script_.size())) {
        Finish();
        return;
    }
    // A copy: notifications called while the item runs may replace the script.
    const TCmdInfo item = *script_[static_cast<size_t>(index_)];
    // Directive words win over Kind: an item whose text is "SLEEP" runs as a directive whatever
    // its Kind.
    const TDirective directive = FindDirective(item.Cmd);
    if (directive != TDirective::None) {
        ExecuteDirective(sender, directive, item);
    } else {
        ExecuteCommand(item);
    }
}

void TCmdRespTask::ExecuteDirective(const TCmdRespTask* sender, TDirective directive,
                                    const TCmdInfo& item) {
    const std::string& text = item.Cmd;
    const std::string word = DirectiveWord(directive);
    // Errors name the item's full text, as in "Command - !2SENSOR: ". Only ModemWaitConnect also
    // records the failed step.
    auto failItem = [&](const TError& error) {
        const std::string context = "Command - " + text + ": ";
        Fail(directive == TDirective::ModemWaitConnect
                 ? error.InStep(TFailedStep::ModemWaitConnect, context)
                 : error.WithContext(context));
    };
    TError error;
    switch (directive) {
        case TDirective::Reboot:
            // index_ is advanced before the state changes, so the reboot is not repeated when
            // Execute resumes.
            state_ = TState::Reboot;
            ++index_;
            return;
        case TDirective::Delay:
            // "!DELAY 250" holds the script until more than 250 ms have passed; the Delay state
            // polls this deadline.
            deadline_ = Clock().NowMs() + DelayMs(text);
            ++index_;
            state_ = TState::Delay;
            return;
        case TDirective::ToSensor:
            error = EnterSensorMode();
            if (error.Failed()) {
                failItem(error);
                return;
            }
            ++index_;
            Announce(this, word);
            return;
        case TDirective::ToModem:
            error = OtherError(SetRadioMode(true));
            if (error.Failed()) {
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
                error = OtherError(Radio().ExitCommandMode());
                if (error.Failed()) {
                    failItem(error);
                    return;
                }
                lineHolder_ = TLineHolder::Radio;
            }
            Announce(this, word);
            ++index_;
            return;
        case TDirective::ModemCmd:
        case TDirective::ModemCmdBaud:
            // ModemCmd enters command mode with radioTries attempts, while ModemCmdBaud searches
            // at any baud rate. Either failure is reported as a radio command-mode failure,
            // without the item's text.
            error = directive == TDirective::ModemCmd ? Radio().EnterCommandMode(radioTries)
                                                      : OtherError(Radio().FindRadioAnyBaud());
            if (error.Failed()) {
                Fail(error.InStep(TFailedStep::RadioCommandMode, "Cannot Initialize Radio: "));
                return;
            }
            lineHolder_ = TLineHolder::RadioCommandMode;
            ++index_;
            // As the last item, it finishes the run in the same Step without announcing its word.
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
            // In one variant, failures are always reported and only DidNotConnect is forgiven for
            // a tolerant item. In the other, a tolerant item asks for no failure report, and the
            // outcome is stored in radioConnected_, which RawData items and "2MODEMDATA" check.
            if (variant_.tolerateOnlyDidNotConnect) {
                error = Radio().WaitForConnection({.waitMs = connectWaitMs, .reportFailure = true},
                                                  connected, progress);
                if (tolerant && error.Is(TErrorKind::DidNotConnect)) {
                    error = {};
                }
            } else {
                error = Radio().WaitForConnection(
                    {.waitMs = connectWaitMs, .reportFailure = !tolerant}, connected, progress);
                radioConnected_ = connected;
            }
            if (error.Failed()) {
                failItem(error);
                return;
            }
            Announce(this, word);
            ++index_;
            return;
        }
        case TDirective::Custom:
            // Without a handler the item is skipped. A non-empty error text from the handler fails
            // the run with that text. Success is not announced.
            if (OnCustomCommand) {
                std::string customError;
                OnCustomCommand(sender, text, customError, item.Timeout);
                if (!customError.empty()) {
                    Fail(customError);
                    return;
                }
            }
            ++index_;
            return;
        case TDirective::Sleep:
            error = OtherError(Radio().SleepRadio());
            if (error.Failed()) {
                failItem(error);
                return;
            }
            lineHolder_ = TLineHolder::Radio;
            Announce(this, word);
            ++index_;
            return;
        case TDirective::ShowMessage:
            // Announced under the caller's sender, with the whole text including the directive
            // word.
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
    auto failItem = [&](const TError& error) {
        Fail(error.WithContext("Command - " + LoggedCommand(text) + ": "));
    };
    TError error;
    // Each successful item is announced and stepped past at the end. A failure returns earlier and
    // leaves index_ on the failed item.
    switch (item.Kind) {
        case TCmdKind::Radio:
            error = OtherError(Radio().ExecuteRadioCmd(item, responses_));
            if (error.Failed()) {
                failItem(error);
                return;
            }
            // A collected radio command is announced twice: here and again after the switch.
            if (item.Collect) {
                Announce(this, text);
            }
            break;
        case TCmdKind::RawData:
            // Without a needed connection, nothing is sent and no response is stored, yet the item
            // is still announced and counted as done.
            if (radioConnected_ || !variant_.rawDataNeedsConnection) {
                std::string reply;
                // SubKind 0 waits for a carriage return; any other SubKind uses no terminator
                // text, and MinLen and Timeout are passed on.
                error = Radio().SendCmd(text, reply,
                                        {.terminator = item.SubKind == 0 ? "\r" : "",
                                         .attempts = 2,
                                         .minLen = item.MinLen,
                                         .timeoutMs = item.Timeout});
                if (error.Failed()) {
                    failItem(error);
                    return;
                }
                responses_.push_back(reply);
            }
            break;
        case TCmdKind::Sensor:
        case TCmdKind::SensorTolerant: {
            std::string reply;
            error = SendSensorCmd(
                text, reply,
                {.tolerant = item.Kind == TCmdKind::SensorTolerant, .timeoutMs = item.Timeout});
            if (error.Failed()) {
                // The radio is switched out of board mode before the run fails, as Fail itself
                // does only during Reach.
                SetRadioMode(false);
                failItem(error);
                return;
            }
            // responses_ gets one entry per sensor item and per raw-data item that was sent, in
            // script order, alongside whatever radio commands add.
            responses_.push_back(reply);
            break;
        }
        // An item of the Directive kind whose text is no directive word lands here; it is only
        // announced and stepped past.
        default:
            break;
    }
    Announce(this, text);
    ++index_;
}
