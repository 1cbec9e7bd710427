/*
 * Builds the radio task for a radio type and swaps it in. NewRadioTask picks the class.
 * SelectRadioTask calls it only when the current task's type code differs, hands the new pointer
 * to each listed command task, and then replaces the owned task, which destroys the old one.
 */
#include "engine/radio_select.h"

#include "engine/cmd_resp_task.h"
#include "engine/digi_modem_task.h"
#include "engine/wifi_modem_task.h"

namespace {
constexpr int kRadioNone = 0;
constexpr int kRadioWifi = 1;
constexpr int kRadioOther = 3;
}  // namespace

std::unique_ptr<TModemTask> NewRadioTask(int radioType, TMedia& media,
                                         const TEngineVariant& variant) {
    // Tested first, so a variant without digiFamily gets the Wi-Fi task for every type, 0 and 3
    // included.
    if (radioType == kRadioWifi || !variant.digiFamily) {
        return std::make_unique<TWifiModemTask>(media, variant);
    }
    if (radioType == kRadioNone) {
        return std::make_unique<TNoneModemTask>(media, variant);
    }
    if (radioType == kRadioOther) {
        return std::make_unique<TOtherModemTask>(media, variant);
    }
    return std::make_unique<TDigiModemTask>(media, variant);
}

bool SelectRadioTask(std::unique_ptr<TModemTask>& current, int radioType, TMedia& media,
                     std::initializer_list<TCmdRespTask*> tasks, const TEngineVariant& variant) {
    // A null current always gets a new task. A matching code leaves both the task and the command
    // tasks' pointers untouched.
    if (current && current->RadioTypeCode() == radioType) {
        return false;
    }
    // Point the tasks at the new radio task before the old one goes.
    std::unique_ptr<TModemTask> replacement = NewRadioTask(radioType, media, variant);
    for (TCmdRespTask* task : tasks) {
        // Null entries in the list are skipped.
        if (task != nullptr) {
            task->SetRadioTask(replacement.get());
        }
    }
    current = std::move(replacement);
    return true;
}
