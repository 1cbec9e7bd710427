/*
 * Runs two radio exchanges of the destination test through the task's radio task, and does nothing
 * when the task has none.
 */
#include "codecs/destination_helpers.h"

#include "core/clock.h"
#include "core/text_utils.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "codecs/reply_list.h"

namespace {
constexpr int kGetIpTimeoutMs = 2000;
constexpr int kPromptWaitMs = 250;
constexpr int kPauseMs = 150;
}  // namespace

bool HostUnresolved(TCmdRespTask& task) {
    TModemTask* radio = task.RadioTask();
    if (radio == nullptr) {
        return false;
    }
    const auto item = NewCmdInfo("get ip", true, TCmdKind::Radio, 0, kGetIpTimeoutMs);
    TReplyList lines;
    // A non-empty result is an error, and it answers false rather than unresolved.
    if (!radio->ExecuteRadioCmd(*item, lines).empty()) {
        return false;
    }
    return Contains(ReplyValue(lines, "HOST"), "0.0.0.0");
}

void LeaveAndSleep(TCmdRespTask& task) {
    TModemTask* radio = task.RadioTask();
    if (radio == nullptr) {
        return;
    }
    std::string reply;
    // Each command waits at most 250 ms for the prompt, and its reply goes unused. The pause
    // separates leaving from sleeping.
    const TReplyWait promptWait{.terminator = "> ", .timeoutMs = kPromptWaitMs};
    radio->SendCmd("leave\r", reply, promptWait);
    Clock().SleepMs(kPauseMs);
    radio->SendCmd("sleep\r", reply, promptWait);
}
