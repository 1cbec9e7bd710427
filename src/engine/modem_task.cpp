/*
 * Base radio task. SendCmd hands the task's medium, variant and OnReceiving handler to the free
 * SendCmd line exchange. Every other operation in this file reports kNotSupported ("Error"),
 * either wrapped in OtherError or as the returned text. Reset restores the connection marks and
 * the find settings, and the constructor calls it so a new task starts from those values.
 */
#include "engine/modem_task.h"

#include <algorithm>

#include "device/media.h"

TModemTask::TModemTask(TMedia& media, const TEngineVariant& variant)
    : media_(media), variant_(variant) {
    Reset();
}

TError TModemTask::SendCmd(const std::string& command, std::string& reply, const TReplyWait& wait) {
    return ::SendCmd({.media = media_, .variant = variant_, .onReceiving = OnReceiving}, command,
                     reply, wait);
}

TError TModemTask::EnterCommandMode(int) {
    return OtherError(kNotSupported);
}
TError TModemTask::FindRadio(int) {
    return OtherError(kNotSupported);
}
std::string TModemTask::FindRadioAnyBaud() {
    return kNotSupported;
}

TError TModemTask::WaitForConnection(const TConnectionWait&, bool& connected,
                                     const ProgressNotify&) {
    // connected is cleared so that a caller reading it after this failure sees no connection.
    connected = false;
    return OtherError(kNotSupported);
}

TError TModemTask::ResetRadioBaud() {
    return OtherError(kNotSupported);
}
std::string TModemTask::FactoryReset() {
    return kNotSupported;
}
std::string TModemTask::SetExternalAntenna() {
    return kNotSupported;
}
std::string TModemTask::ReleaseLine() {
    return kNotSupported;
}
std::string TModemTask::TakeLine(bool) {
    return kNotSupported;
}

std::string TModemTask::ExecuteRadioCmd(const TCmdInfo&, std::vector<std::string>&) {
    return kNotSupported;
}

std::string TModemTask::ExitCommandMode() {
    return kNotSupported;
}
std::string TModemTask::SleepRadio() {
    return kNotSupported;
}

std::string TModemTask::ReadAvailable(std::string& data) {
    // data is emptied so that a caller never reads bytes left over from an earlier call.
    data.clear();
    return kNotSupported;
}

void TModemTask::Reset() {
    // -1 marks that no connection time or tick has been recorded yet.
    connectTime_ = -1;
    connectTick_ = -1;
    readMacOnFind = true;
    readVersionOnFind = false;
    autoJoinMode = 0;
}
