/*
 * A test double for the radio task that makes no radio traffic. Each overridden operation appends
 * a text record to calls and answers with whatever error text the errors map holds for the
 * record's first word. Tests can then read from calls and CountOf which steps the command task
 * took, in what order and with which arguments. WaitForConnection also reports progress and sets
 * its out flag from connects.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/modem_task.h"

// A radio task that records what the command task asks of it and answers with scripted
// errors, so that the runner's decisions show without radio traffic. SendCmd stays real.
class TFakeRadio : public TModemTask {
  public:
    explicit TFakeRadio(TMedia& media, int radioTypeCode = 1) : TModemTask(media) {
        // radioTypeCode_ belongs to TModemTask, so it can only be set once the base has been built
        // from the media.
        radioTypeCode_ = radioTypeCode;
    }

    TError EnterCommandMode(int tries) override {
        // The scripted text for "EnterCommandMode" is empty unless a test set one, and it is
        // handed to OtherError either way.
        return OtherError(Call("EnterCommandMode " + std::to_string(tries)));
    }
    TError FindRadio(int tries) override {
        return OtherError(Call("FindRadio " + std::to_string(tries)));
    }
    std::string FindRadioAnyBaud() override { return Call("FindRadioAnyBaud"); }
    TError WaitForConnection(const TConnectionWait& wait, bool& connected,
                             const ProgressNotify& progress) override {
        // The wait time is recorded so tests can check which wait the runner chose.
        calls.push_back("WaitForConnection " + std::to_string(wait.waitMs));
        if (progress) {
            progress("connect");
        }
        connected = connects;
        // DidNotConnect is returned only when the wait asks for failures to be reported; otherwise
        // the scripted "WaitForConnection" error applies.
        if (!connects && wait.reportFailure) {
            return ErrorOf(TErrorKind::DidNotConnect);
        }
        return OtherError(Error("WaitForConnection"));
    }
    std::string ReleaseLine() override { return Call("ReleaseLine"); }
    std::string TakeLine(bool patient) override {
        return Call(patient ? "TakeLine patient" : "TakeLine quick");
    }
    std::string ExecuteRadioCmd(const TCmdInfo& item,
                                std::vector<std::string>& responses) override {
        const std::string error = Call("Execute " + item.Cmd);
        // A fake reply line such as "get ip\r line" is added only for a command that succeeded and
        // asks to be collected.
        if (error.empty() && item.Collect) {
            responses.push_back(item.Cmd + " line");
        }
        return error;
    }
    std::string ExitCommandMode() override { return Call("ExitCommandMode"); }
    std::string SleepRadio() override { return Call("SleepRadio"); }
    void Reset() override {
        // The base reset runs before "Reset" is recorded.
        TModemTask::Reset();
        calls.push_back("Reset");
    }

    void SetVersionNumber(int number) { versionNumber_ = number; }
    // Records are compared whole, so "TakeLine patient" and "TakeLine quick" are counted apart.
    int CountOf(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> calls;
    // Error per operation name (the first word of the call).
    std::map<std::string, std::string> errors;
    bool connects = true;

  private:
    std::string Error(const std::string& op) const {
        const auto it = errors.find(op);
        return it == errors.end() ? std::string() : it->second;
    }
    std::string Call(const std::string& call) {
        calls.push_back(call);
        // With no space, find gives npos and the whole record is the key: "ReleaseLine" looks up
        // "ReleaseLine", while "Execute get ip\r" looks up "Execute".
        return Error(call.substr(0, call.find(' ')));
    }
};
