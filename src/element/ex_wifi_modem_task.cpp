/*
 * A Wi-Fi radio task that closes any open pass-through before finding the radio. Before the base
 * class releases the line, it has the radio "leave"; afterwards it sends "exit" without waiting.
 * Taking the line back sends "set uart tx 1" and re-enters command mode when that fails.
 */
#include "element/ex_wifi_modem_task.h"

#include "core/text_utils.h"
#include "element/element_cmd_resp_task.h"

TExWifiModemTask::TExWifiModemTask(TMedia& media) : TWifiModemTask(media, CarbelinVariant()) {}

int TExWifiModemTask::RadioKind() const {
    // A version reply containing "171" gives kind 2; any other reply gives 1.
    return Contains(versionReply_, "171") ? 2 : 1;
}

TError TExWifiModemTask::FindRadio(int tries) {
    ClosePassThrough(*this);
    return TWifiModemTask::FindRadio(tries);
}

std::string TExWifiModemTask::ReleaseLine() {
    const TError left = Exchange(
        "leave\r", {.echoCheck = true, .terminator = kPrompt, .attempts = 3, .timeoutMs = 600});
    if (left.Failed()) {
        return left.Text();
    }
    const std::string error = TWifiModemTask::ReleaseLine();
    if (!error.empty()) {
        return error;
    }
    std::string ignored;
    // Silent already: nothing will answer.
    SendCmd("exit\r", ignored, {.timeoutMs = 0});
    return {};
}

std::string TExWifiModemTask::TakeLine(bool patient) {
    const int reentries = patient ? 2 : 1;
    const TReplyWait takeLineWait{.terminator = kPrompt, .timeoutMs = 250};
    TError error = Exchange("set uart tx 1\r", takeLineWait);
    // Patient callers get two re-entries, others one. The loop ends at the first success or at an
    // error of kind UsbProgrammer.
    for (int k = 0; k < reentries && error.Failed() && !error.Is(TErrorKind::UsbProgrammer); ++k) {
        error = EnterCommandMode(1);
        if (!error.Failed()) {
            error = Exchange("set uart tx 1\r", takeLineWait);
        }
    }
    return error.Text();
}
