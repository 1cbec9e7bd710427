#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/cmd_info.h"
#include "engine/engine_variant.h"
#include "engine/error_texts.h"

class TMedia;
class TModemTask;

// A command task: reaches the radio and the sensor board, then runs a script one item per
// Step (installed in the task pump), collecting the replies for the decoders. Sensor replies
// are stored as "%%" + key + "=" + data, radio replies as the radio printed them.
class TCmdRespTask {
  public:
    using TaskNotify = std::function<void(TCmdRespTask& task)>;
    using ErrorNotify = std::function<void(TCmdRespTask& task, const std::string& error)>;
    using CustomCheckNotify = std::function<void(TCmdRespTask& task, const std::string& command,
                                                 bool& retry, const std::string& reply)>;
    // The sender is the task that ran the step, or the one that stepped it (Step(sender, done)).
    using StepNotify = std::function<void(const TCmdRespTask* sender, const std::string& text)>;
    using CustomCommandNotify = std::function<void(
        const TCmdRespTask* sender, const std::string& text, std::string& error, int timeoutMs)>;

    // Who has the line between two steps: the radio as it was found (data mode), the radio in
    // command mode, or the board while the radio's transmitter is off.
    enum class TLineHolder { Radio, RadioCommandMode, Board };

    // Where a run stands: reaching the radio and the board, running the items, waiting after
    // a reboot or in a delay, or ended.
    enum class TState {
        Start,
        Reach,
        Execute,
        Reboot,
        AfterReboot,
        Delay,
        Ended,
    };

    explicit TCmdRespTask(TMedia& media, const TEngineVariant& variant = {});
    virtual ~TCmdRespTask() = default;
    TCmdRespTask(const TCmdRespTask&) = delete;
    TCmdRespTask& operator=(const TCmdRespTask&) = delete;

    // Back to TState::Start for a new operation; the script stays. With clearNotifications every
    // notification except OnCustomCommand is removed.
    virtual void Reset(bool clearNotifications);
    // Gives the line back to the radio (patient: the form of the "!2MODEM" directive).
    virtual std::string SetRadioMode(bool patient);
    // The radio releases the line; the board is identified once per task run.
    virtual TError EnterSensorMode();
    // Reads the identity ("%%B0") into SensorId.
    virtual TError ReadSensorId(bool radioSilenced);

    // Time-out of the identification commands.
    static constexpr int kIdentTimeoutMs = 250;
    static constexpr int kSensorAttempts = 4;

    // How a framed sensor command waits for its reply.
    struct TSensorWait {
        // A board that never answers (on every attempt) or answers short passes, with an
        // empty reply.
        bool tolerant = false;
        // One attempt's limit.
        int timeoutMs = kIdentTimeoutMs;
    };
    // Frames the command ("%%" + payload), sends it up to 4 times and unwraps the reply.
    TError SendSensorCmd(const std::string& command, std::string& reply, const TSensorWait& wait);
    TError SensorLogin();
    // The login that identification runs; passwords in the form the sensor expects
    // (32 characters), empty meaning none.
    struct TSensorLogin {
        bool login = false;
        bool changePassword = false;
        std::string password = "";
        std::string newPassword = "";
    };
    void SetLogin(const TSensorLogin& login);

    // Takes over the items of the list (which is left empty); index back to 0.
    void SetScript(TCmdScript&& items);
    void ClearScript();
    // Ends the task with the error; OnTaskError gets its text, Error() keeps it whole.
    void Fail(const TError& error);
    // Ends a run between two steps at the owner's request: the line goes back to the radio
    // first (its transmitter on, out of command mode), so the sensor is reachable afterwards;
    // then the task fails with the reason. A task that has ended is left alone.
    void Interrupt(const TError& reason);
    void Fail(const std::string& error) { Fail(OtherError(error)); }
    void Finish();
    void ClearRunning() { running_ = false; }

    // The pump's step: done is set to false on every call.
    void Step(bool& done) { Step(this, done); }
    void Step(const TCmdRespTask* sender, bool& done);

    void SetRadioTask(TModemTask* radioTask) { radioTask_ = radioTask; }
    TModemTask* RadioTask() const { return radioTask_; }
    TMedia& Media() const { return media_; }
    const TEngineVariant& Variant() const { return variant_; }

    const TCmdScript& Script() const { return script_; }
    int Index() const { return index_; }
    const std::vector<std::string>& Responses() const { return responses_; }
    TState State() const { return state_; }
    bool Running() const { return running_; }
    bool RadioConnected() const { return radioConnected_; }
    TLineHolder LineHolder() const { return lineHolder_; }
    int64_t StartTick() const { return startTick_; }

    // Identification data.
    const std::string& SensorId() const { return sensorId_; }
    const std::string& SensorVersion() const { return sensorVersion_; }
    const std::string& ExtSetupReply() const { return extSetupReply_; }
    const std::string& ExtScalingReply() const { return extScalingReply_; }
    bool A2Flag() const { return a2Flag_; }
    int LoginResult() const { return loginResult_; }
    // The error the last run ended with (none after a reset).
    const TError& Error() const { return error_; }

    // Set by each operation before it starts the task.
    bool skipRadioSearch = false;
    bool readSensorVersionFirst = false;
    int radioTries = 2;
    int connectWaitMs;
    int rebootWaitMs = 500;

    TaskNotify OnTaskStart;
    TaskNotify OnBuildScript;
    ErrorNotify OnTaskError;
    TaskNotify OnTaskFinished;
    TaskNotify OnReboot;
    TaskNotify OnRebootDone;
    CustomCheckNotify OnCustomCheck;
    StepNotify OnStep;
    CustomCommandNotify OnCustomCommand;

  protected:
    TModemTask& Radio() const;
    void Announce(const TCmdRespTask* sender, const std::string& text);
    // Runs the item at the index (TState::Execute).
    void ExecuteItem(const TCmdRespTask* sender);
    void ExecuteDirective(const TCmdRespTask* sender, TDirective directive, const TCmdInfo& item);
    // Runs a sensor, radio or raw-data item; a task whose raw data goes elsewhere (the
    // element behind the board's pass-through) replaces it.
    virtual void ExecuteCommand(const TCmdInfo& item);
    void StepReach();
    void StepReboot();
    // The radio gets its line back and leaves command mode; the first error.
    std::string GiveLineBack();

    TMedia& media_;
    TEngineVariant variant_;
    TModemTask* radioTask_ = nullptr;
    TCmdScript script_;
    int index_ = 0;
    std::vector<std::string> responses_;
    TState state_ = TState::Start;
    int64_t deadline_ = 0;
    bool radioConnected_ = false;
    TLineHolder lineHolder_ = TLineHolder::Radio;
    bool running_ = false;
    int64_t startTick_ = 0;

    std::string sensorId_;
    std::string sensorVersion_;
    std::string extSetupReply_;
    std::string extScalingReply_;
    bool a2Flag_ = false;
    bool login_ = false;
    bool changePassword_ = false;
    std::string password_;
    std::string newPassword_;
    int loginResult_ = 0;
    TError error_;
};
