#pragma once

#include "engine/modem_task.h"

// The Digi modem in its AT command mode: "+++" enters it, "ATCN" leaves it. It does not share
// the line with the board, so releasing and taking the line do nothing.
class TDigiModemTask : public TModemTask {
  public:
    TDigiModemTask(TMedia& media, const TEngineVariant& variant = {});

    TError EnterCommandMode(int tries) override;
    TError FindRadio(int tries) override { return EnterCommandMode(tries); }
    TError WaitForConnection(const TConnectionWait& wait, bool& connected,
                             const ProgressNotify& progress) override;
    std::string ReleaseLine() override { return {}; }
    std::string TakeLine(bool) override { return {}; }
    std::string ExecuteRadioCmd(const TCmdInfo& item, std::vector<std::string>& responses) override;
    std::string ExitCommandMode() override;

    // The modem's guard time before "+++".
    static constexpr int kGuardTimeMs = 1000;
};

// No radio: behaves exactly like the Digi task (and reports its radio-type code).
class TNoneModemTask : public TDigiModemTask {
  public:
    using TDigiModemTask::TDigiModemTask;
};

// A radio of another kind: behaves exactly like the Digi task.
class TOtherModemTask : public TDigiModemTask {
  public:
    using TDigiModemTask::TDigiModemTask;
};
