#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/cmd_info.h"
#include "engine/engine_variant.h"
#include "engine/line_exchange.h"

class TMedia;

// Progress of a connection wait: "connect" at its start, then an empty text every 250 ms.
using ProgressNotify = std::function<void(const std::string& text)>;

// How long and how a radio waits to join its network.
struct TConnectionWait {
    int waitMs = 0;
    // A radio that did not join within the time says why; otherwise the wait just ends.
    bool reportFailure = true;
    // The radio leaves and joins again before it waits.
    bool leaveAndJoin = false;
};

// The radio task: the program's driver for the sensor's radio module. The base class fixes
// the operations; the operations it does not offer return "Error".
class TModemTask {
  public:
    TModemTask(TMedia& media, const TEngineVariant& variant = {});
    virtual ~TModemTask() = default;
    TModemTask(const TModemTask&) = delete;
    TModemTask& operator=(const TModemTask&) = delete;

    // Module kind: 1 supports an external antenna; 0 in the base.
    virtual int RadioKind() const { return 0; }
    // The line exchange over this task's medium, with its receive notification.
    virtual TError SendCmd(const std::string& command, std::string& reply, const TReplyWait& wait);
    virtual TError EnterCommandMode(int tries);
    virtual TError FindRadio(int tries);
    virtual std::string FindRadioAnyBaud();
    virtual std::string GetVersion() { return {}; }
    virtual TError GetMac() { return {}; }
    virtual TError WaitForConnection(const TConnectionWait& wait, bool& connected,
                                     const ProgressNotify& progress);
    // The Wi-Fi radio's rate back to 19200 bit/s; NotNeeded ("Baud rate is correct") when it
    // was right already.
    virtual TError ResetRadioBaud();
    virtual std::string FactoryReset();
    virtual std::string SetExternalAntenna();
    // The radio stops transmitting so that the measuring board can answer.
    virtual std::string ReleaseLine();
    // The radio gets the line back; patient waits longer.
    virtual std::string TakeLine(bool patient);
    virtual std::string ExecuteRadioCmd(const TCmdInfo& item, std::vector<std::string>& responses);
    virtual std::string ExitCommandMode();
    virtual std::string SleepRadio();
    // What the medium holds now, without waiting (at most 1000 bytes).
    virtual std::string ReadAvailable(std::string& data);
    virtual void Reset();

    TMedia& Media() const { return media_; }
    const TEngineVariant& Variant() const { return variant_; }
    // 1 Wi-Fi, 2 Digi family.
    int RadioTypeCode() const { return radioTypeCode_; }
    int VersionNumber() const { return versionNumber_; }
    bool NewerFirmware() const { return newerFirmware_; }
    const std::string& VersionText() const { return versionText_; }
    const std::string& VersionReply() const { return versionReply_; }
    const std::string& MacAddress() const { return macAddress_; }
    bool EchoCheck() const { return echoCheck_; }
    const std::string& Prompt() const { return prompt_; }
    bool ExtAntennaFile() const { return extAntennaFile_; }
    int ConnectTime() const { return connectTime_; }
    int64_t ConnectTick() const { return connectTick_; }

    bool readMacOnFind = true;
    bool readVersionOnFind = false;
    // 0 leave as is; 1 switch automatic joining off; 2 do so for firmware number 11 only.
    int autoJoinMode = 0;
    ReceiveNotify OnReceiving;

    static constexpr const char* kNotSupported = "Error";

  protected:
    TMedia& media_;
    TEngineVariant variant_;
    int radioTypeCode_ = 0;
    int versionNumber_ = 0;
    bool newerFirmware_ = false;
    std::string versionText_;
    std::string versionReply_;
    std::string macAddress_;
    bool echoCheck_ = false;
    std::string prompt_ = "\r";
    bool extAntennaFile_ = false;
    int connectTime_ = -1;
    int64_t connectTick_ = -1;
};
