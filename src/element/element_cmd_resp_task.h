#pragma once

#include <functional>
#include <string>
#include <vector>

#include "element/element_records.h"
#include "engine/cmd_resp_task.h"

// Carbelin's command task: the shared task in Carbelin's build, which also knows whether the
// board's pass-through to the element is open and closes it before the line goes back to the
// radio. Element lines (raw data) go to the element whatever the radio's connection. A line
// whose reply is required (MinLen: its least length, Expect: its letter) is sent a second
// time when the reply was lost, cut or of another kind, and a reply still lost or cut ends
// the run with a time-out; a line without one leaves an empty reply when unanswered.
class TElementCmdRespTask : public TCmdRespTask {
  public:
    explicit TElementCmdRespTask(TMedia& media);

    void Reset(bool clearNotifications) override;
    // Closes an open pass-through first ("!2MODEM" and every stop of an operation).
    std::string SetRadioMode(bool patient) override;

    bool PassThroughOpen() const { return passThroughOpen_; }
    // The handler of the "CMDCUSTOM" directives that an operation installs as OnCustomCommand:
    // "PASSTHRUSTARTED" marks the pass-through open; the result check ends the run with the
    // check's error before the lines after it (the record) are sent.
    CustomCommandNotify PassThroughNotice();

    // What the result check directive runs on the replies so far: an error text, empty when
    // the element holds what the operation asked for. None set: the directive passes. A reset
    // that clears the notifications clears it.
    using TResultCheck = std::function<std::string(const std::vector<std::string>& replies)>;
    void SetResultCheck(TResultCheck check) { resultCheck_ = std::move(check); }

    // The identity texts of the task's start and the "Y" reply of the info script.
    std::string DecodeInfoParms(TInfoParms& info) const;

    // How long the close waits for the board's prompt.
    static constexpr int kCloseTimeoutMs = 100;
    // Sends of an element line whose reply is required.
    static constexpr int kRequiredReplyAttempts = 2;

  protected:
    void ExecuteCommand(const TCmdInfo& item) override;

  private:
    bool passThroughOpen_ = false;
    TResultCheck resultCheck_;
};

// "%%D0" framed with its check digits and CR, sent without regard to the answer (at most
// kCloseTimeoutMs for the prompt "> "): the board leaves the pass-through on any sensor
// command it identifies itself for.
void ClosePassThrough(TModemTask& radio);
