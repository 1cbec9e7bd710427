#pragma once

#include <functional>

#include "engine/modem_task.h"
#include "engine/wifi_directory.h"

// The Wi-Fi radio module in its text command mode: "$$$" enters it, the prompt "<4.41> "
// carries the firmware version.
class TWifiModemTask : public TModemTask {
  public:
    TWifiModemTask(TMedia& media, const TEngineVariant& variant = {});

    int RadioKind() const override;
    TError EnterCommandMode(int tries) override;
    TError FindRadio(int tries) override;
    std::string FindRadioAnyBaud() override;
    std::string GetVersion() override;
    TError GetMac() override;
    TError WaitForConnection(const TConnectionWait& wait, bool& connected,
                             const ProgressNotify& progress) override;
    TError ResetRadioBaud() override;
    std::string FactoryReset() override;
    std::string SetExternalAntenna() override;
    std::string ReleaseLine() override;
    std::string TakeLine(bool patient) override;
    std::string ExecuteRadioCmd(const TCmdInfo& item, std::vector<std::string>& responses) override;
    std::string ExitCommandMode() override;
    std::string SleepRadio() override;
    std::string ReadAvailable(std::string& data) override;
    void Reset() override;

    // Reads the version from a prompt into the task's version fields.
    bool ParseRadioVersion(const std::string& reply);
    void ParseFileList(const std::string& reply);

    const TWifiImages& Images() const { return images_; }
    bool BootSwitchNeeded(bool toCcx, bool& known) const;
    int BootImageNumber(bool toCcx) const;
    bool IsCcxBooted() const;
    std::string CcxVersionText() const;

    bool wakeBeforeCommandMode = true;

  protected:
    // What ends most replies in command mode.
    static constexpr const char* kPrompt = "> ";
    TError Exchange(const std::string& command, const TReplyWait& wait);
    TError Exchange(const std::string& command, std::string& reply, const TReplyWait& wait);
    // Runs the exchanges in order until one fails; returns its error.
    struct TStep {
        std::string command;
        TReplyWait wait;
    };
    TError RunSequence(const std::vector<TStep>& steps);
    TStep RebootStep() const;
    std::string PrintLevelCommand() const;
    void SendWakeBytes();
    // An operation cut short (a pulled cable, a killed program) can leave the radio in
    // command mode with its transmitter off, where "$$$" only goes into its command line and
    // nothing of the radio is heard until "set uart tx 1". Offered after an unanswered probe,
    // before the escape. Succeeds when the radio answers with its prompt (in reply): it is in
    // command mode, talking again.
    TError OfferLineBack(std::string& reply);
    // Whether one reading of a reply can count (the exchange's error and the reply).
    using TWholeReading = std::function<bool(const TError&, const std::string&)>;
    // Exchanges until two whole readings are the same, at most readings times: noise is never
    // the same twice. Fails with "Bad Response" when whole readings came but never agreed,
    // else with the last exchange's error.
    TError ReadTwiceAlike(const std::string& command, const TReplyWait& wait, int readings,
                          std::string& reply, const TWholeReading& whole);
    // The exchange of a script item: its command and how its reply is awaited (SubKind).
    TStep ItemExchange(const TCmdInfo& item) const;
    // A kept reply, read again while it is garbled; a listing of settings or "ver" until two
    // readings agree, since a stray byte inside a value leaves a well-formed line.
    TError ReadCollected(const TCmdInfo& item, std::string& reply);
    // The reply ends with the prompt of the firmware found on entering command mode.
    bool ShowsOwnPrompt(const std::string& reply) const;
    // The break that sends the radio to sleep; false when the medium cannot send one.
    virtual bool SendBreak(int ms);

    TWifiImages images_;
};
