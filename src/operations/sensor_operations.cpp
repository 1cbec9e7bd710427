/*
 * Runs Retrieve, Identify and Update on two tasks: retrieveTask_ serves Retrieve and Identify,
 * updateTask_ serves Update. Each Start method stores its request, clears the last outcome,
 * configures the task and installs callbacks. In OnBuildScript the connected sensor's identity is
 * decoded and a script is built; OnTaskFinished or OnTaskError then fill the outcome, write the
 * banners and report records, and call RetrieveEnded, IdentifyEnded or UpdateEnded. StartUpdate
 * validates its request first and refuses without touching the task. The Update script is built
 * from the requested setup, with program settings and sensor replies over it and the caller's
 * supplied fields over all.
 */
#include "operations/sensor_operations.h"

#include <QDateTime>
#include <cmath>

#include "core/debug_log.h"
#include "core/output_file.h"
#include "core/text_utils.h"
#include "engine/cmd_resp_task.h"
#include "engine/sensor_identity.h"
#include "engine/wifi_modem_task.h"
#include "codecs/radio_update.h"
#include "codecs/reply_list.h"
#include "codecs/retrieve_decoders.h"
#include "codecs/retrieve_script.h"
#include "codecs/sensor_update.h"
#include "codecs/setup_validation.h"
#include "codecs/write_echo.h"
#include "model/engr_units.h"
#include "model/extended_io.h"
#include "model/hex_fields.h"
#include "model/identity.h"
#include "model/radio_type.h"
#include "operations/banners.h"
#include "operations/update_progress.h"

namespace {

// Written in the request's DataFolder, one line per successful Update.
constexpr const char* kUpdateLogFile = "UpdateLog.txt";
// Counter firmware before this version cannot report less often than every 30 minutes.
constexpr int kLongPeriodCounterFirmware = 203;
// 1800 seconds is 30 minutes: on firmware below 203, a TransmitPeriod of 1801 is refused.
constexpr int kLongestOldCounterPeriod = 1800;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The advanced part of the setup to write: the options and texts as the user set them, the
// engineering values from the sensor's own "%%F6" reply, the temperature unit's conversion
// for temperature channels and the user's I/O definitions for definable channels.
std::string CollectAdvancedSetup(const TOEMAdvSensorSetup& wanted, const std::string& scalingReply,
                                 TSensorSetup& setup) {
    // setup.AdvancedSetup already holds a copy of the requested setup, so only what follows
    // replaces it.
    const TSensorKindInfo& kind = setup.SensorKind;
    TOEMAdvSensorSetup& a = setup.AdvancedSetup;
    if (kind.IsAdvancedOptions != 1) {
        // Only sensors whose advanced options level is 1 keep XmitStop.
        a.XmitStop = 0;
    }
    // A scaling reply that cannot be decoded is returned as is, and the Update script is not
    // built.
    const std::string error = DecodeExtendedScaling(scalingReply, a.ExChannel);
    if (!error.empty()) {
        return error;
    }
    const TExTempInfo temperature = ExTempInfo(TempDisplayUnit());
    // Indexes 0 and 1 are channels 1 and 2; RTD and probe humidity channels take the conversion of
    // the display's temperature unit.
    for (int k = 0; k < 2; ++k) {
        if (a.ExIOType[k] == exRTD || a.ExIOType[k] == exProbeHumdity) {
            a.ExChannel[k].ConvScale = temperature.Scale;
            a.ExChannel[k].ConvOffset = temperature.Offset;
            a.ExChannel[k].Units = temperature.Units;
            a.ExChannel[k].Decimals = temperature.Decimals;
        }
    }
    // Only definable channels take the user's values. A scalable one takes its conversion from the
    // user but its engineering scale and offset from the kind's enumeration: EngEnum1 for channel
    // 1, EngEnum2 for channel 2.
    for (int channel = 1; channel <= 2; ++channel) {
        if (!ChannelIODefinable(kind, channel)) {
            continue;
        }
        TOEMAdvEngr& engr = a.ExChannel[channel - 1];
        const TOEMAdvEngr& user = wanted.ExChannel[channel - 1];
        if (ChannelEngrScalable(kind, channel)) {
            const TEngrEnum& e = FindEngrEnum(channel == 1 ? kind.EngEnum1 : kind.EngEnum2);
            engr.ConvScale = user.ConvScale;
            engr.ConvOffset = user.ConvOffset;
            engr.EngrScale = e.Scale;
            engr.EngrOffset = e.Offset;
        }
        if (ChannelUnitsEditable(kind, channel)) {
            engr.Units = user.Units;
        }
        if (ChannelDecimalsEditable(kind, channel)) {
            engr.Decimals = user.Decimals;
        }
    }
    return "";
}

// The Digi sequence takes its address, hop table, power level, hold-offs and packetization
// from the settings. When the caller supplies the address or the hop table, both come from
// the setup (the other one as the sensor holds it), and so does each other supplied value.
TCodecSettings DigiSettings(const TSensorSetup& setup, const TSetupFieldSet& supplied,
                            const TCodecSettings& settings) {
    // Example: the caller supplies DigiAddress alone, so serialized addressing is turned off and
    // both the address and the hop table come from the setup.
    TCodecSettings digi = settings;
    if (supplied.contains("DigiAddress") || supplied.contains("DigiHopTable")) {
        digi.XSCSerializeAddress = false;
        digi.XSCDefaultAddr = setup.DigiAddress;
        digi.XSCDefaultHopTable = setup.DigiHopTable;
    }
    if (supplied.contains("DigiPowerLevel")) {
        digi.XSCPowerLevel = setup.DigiPowerLevel;
    }
    if (supplied.contains("DigiHoldOffs")) {
        digi.XSCHoldOffs = setup.DigiHoldOffs;
    }
    if (supplied.contains("DigiPacketization")) {
        digi.XSCPacketization = setup.DigiPacketization;
    }
    return digi;
}

}  // namespace

TSensorOperations::TSensorOperations(TCmdRespTask& retrieveTask, TCmdRespTask& updateTask)
    : retrieveTask_(retrieveTask), updateTask_(updateTask) {}

// Null when the task's radio is not a Wi-Fi radio or there is none.
TWifiModemTask* TSensorOperations::WifiRadio(TCmdRespTask& task) const {
    return dynamic_cast<TWifiModemTask*>(task.RadioTask());
}

void TSensorOperations::ConfigureTask(TCmdRespTask& task, TDeviceType deviceType, int radioType,
                                      const TOperationSettings& settings) {
    // The reset comes first, since every flag and callback set afterwards would otherwise be
    // undone.
    task.Reset(true);
    task.radioTries = settings.RadioTries;
    if (deviceType == TDeviceType::Beacon) {
        task.readSensorVersionFirst = false;
        task.skipRadioSearch = true;
    } else {
        task.readSensorVersionFirst = true;
        // Only a Wi-Fi radio is searched for; other radio types go straight to the board.
        task.skipRadioSearch = radioType != rtWifi;
    }
    // No login during an Update or a Retrieve.
    task.SetLogin({.login = false});
    task.OnStep = [this](const TCmdRespTask*, const std::string&) {
        if (observer_.StepProgress) {
            observer_.StepProgress();
        }
    };
}

TSensorKindInfo TSensorOperations::DecodeIdentity(TCmdRespTask& task, TDeviceType deviceType,
                                                  int radioType) const {
    const TWifiModemTask* wifi = WifiRadio(task);
    const bool radioSupportsCcx = wifi != nullptr && wifi->Images().hasCcxImages;
    return DecodeSensorIdentity(deviceType, task.SensorVersion(), task.SensorId().substr(0, 28),
                                radioType, radioSupportsCcx);
}

TSensorFacts TSensorOperations::FactsOf(TCmdRespTask& task, const TSensorKindInfo& identity) const {
    TSensorFacts facts;
    facts.Identity = identity;
    facts.SensorVersion = task.SensorVersion();
    facts.SerialNumber = SensorSerialNumber(task.SensorId(), false);
    if (const TModemTask* radio = task.RadioTask()) {
        facts.MacAddress = radio->MacAddress();
        facts.RadioVersion = radio->VersionText();
    }
    return facts;
}

// ---- Retrieve ----

TCmdRespTask& TSensorOperations::PrepareReadingTask(const TRetrieveRequest& request) {
    retrieve_ = request;
    lastRetrieve_ = {};
    TCmdRespTask& task = retrieveTask_;
    ConfigureTask(task, request.DeviceType, request.RadioType, request.Settings);
    // The radio reads its version and MAC when found, so FactsOf and the script builder have them.
    if (TModemTask* radio = task.RadioTask()) {
        radio->readVersionOnFind = true;
        radio->readMacOnFind = true;
    }
    return task;
}

void TSensorOperations::StartRetrieve(const TRetrieveRequest& request) {
    TCmdRespTask& task = PrepareReadingTask(request);
    task.OnTaskStart = [this](TCmdRespTask&) {
        if (observer_.Status) {
            observer_.Status("Retrieving");
        }
    };
    task.OnBuildScript = [this](TCmdRespTask& t) { BuildRetrieveScriptStep(t); };
    task.OnTaskError = [this](TCmdRespTask& t, const std::string&) { RetrieveFailed(t.Error()); };
    task.OnTaskFinished = [this](TCmdRespTask& t) { RetrieveFinished(t); };
    LogMessage(StartBanner("Retrieve"));
}

// Identify shares retrieveTask_ and lastRetrieve_ with Retrieve; starting either clears the
// other's outcome.
void TSensorOperations::StartIdentify(const TRetrieveRequest& request) {
    TCmdRespTask& task = PrepareReadingTask(request);
    task.OnBuildScript = [this](TCmdRespTask& t) {
        const TSensorKindInfo identity =
            DecodeIdentity(t, retrieve_.DeviceType, retrieve_.RadioType);
        lastRetrieve_.Facts = FactsOf(t, identity);
        // Success is set before the optional confirm step; if that step fails, OnTaskError sets it
        // back to false.
        lastRetrieve_.Succeeded = true;
        // The radio gets the line back before the task ends, when it gave it up.
        if (t.readSensorVersionFirst) {
            // A failure to hand the line back to the radio ends the task with an error instead of
            // finishing it.
            const std::string error = t.SetRadioMode(true);
            if (!error.empty()) {
                t.Fail("Command - !2MODEM: " + error);
                return;
            }
        }
        if (retrieve_.ConfirmRadio && retrieve_.RadioType == rtDigiXSC) {
            // The board answers whatever radio is fitted; the modem must answer its escape.
            TCmdScript script;
            // Setting a one-command script instead of calling Finish makes the task run it, so the
            // run ends in OnTaskFinished or OnTaskError.
            script.push_back(NewCmdInfo("2MODEMCMD", false, TCmdKind::Directive, 0, 0));
            t.SetScript(std::move(script));
            return;
        }
        // Without a radio to confirm, the task ends here with no script run.
        t.Finish();
    };
    task.OnTaskError = [this](TCmdRespTask& t, const std::string& error) {
        lastRetrieve_.Succeeded = false;
        lastRetrieve_.TaskError = t.Error();
        lastRetrieve_.Error = error;
        LogMessage(ErrorBanner("Identify", error, false));
        if (IdentifyEnded) {
            IdentifyEnded(lastRetrieve_);
        }
    };
    task.OnTaskFinished = [this](TCmdRespTask& t) {
        if (retrieve_.ConfirmRadio) {
            // ReturnDigiToDataMode acts only for a Digi XBee 900 radio, so other radio types are
            // unaffected.
            ReturnDigiToDataMode(t, retrieve_.RadioType);
        }
        LogMessage(FinishBanner("Identify"));
        if (IdentifyEnded) {
            IdentifyEnded(lastRetrieve_);
        }
    };
    LogMessage(StartBanner("Identify"));
}

void TSensorOperations::BuildRetrieveScriptStep(TCmdRespTask& task) {
    const TSensorKindInfo identity =
        DecodeIdentity(task, retrieve_.DeviceType, retrieve_.RadioType);
    lastRetrieve_.Facts = FactsOf(task, identity);
    // The setup is cleared before SupportCCX is set, so no value from an earlier Retrieve survives
    // into this one.
    lastRetrieve_.Setup = {};
    lastRetrieve_.Setup.Network.SupportCCX = identity.IsCCXSupported;
    // An extended I/O reply that cannot be decoded ends the task before IdentityFound is reported
    // or any script is built.
    if (identity.IsAdvancedOptions != 0) {
        const std::string error = DecodeExtendedIO(identity.IsAdvancedOptions, task.ExtSetupReply(),
                                                   lastRetrieve_.Setup.AdvancedSetup);
        if (!error.empty()) {
            task.Fail(error);
            return;
        }
    }
    if (observer_.IdentityFound) {
        observer_.IdentityFound(identity);
    }
    // Example: Wi-Fi with the sensor version read first gives false; Digi or None gives true.
    const bool sensorFirst = !(retrieve_.RadioType == rtWifi && task.readSensorVersionFirst);
    const int version = task.RadioTask() != nullptr ? task.RadioTask()->VersionNumber() : 0;
    std::optional<TCmdScript> script = BuildRetrieveScript(
        identity, retrieve_.DeviceType, sensorFirst, retrieve_.RadioType, version);
    if (!script) {
        task.Fail("Cannot build the Retrieve script");
        return;
    }
    // One more step than the script's length is shown on the bar.
    const int steps = static_cast<int>(script->size()) + 1;
    task.SetScript(std::move(*script));
    if (observer_.ShowProgress) {
        observer_.ShowProgress(steps);
    }
}

void TSensorOperations::ReturnDigiToDataMode(TCmdRespTask& task, int radioType) {
    // A Digi XSC script ends in the modem's command mode: its step back to data mode waits
    // for a network connection that a Digi radio never reports. Until the modem's own
    // time-out it would answer the next operation's board commands too ("ERROR" beside the
    // board's reply).
    if (radioType == rtDigiXSC && task.RadioTask() != nullptr) {
        task.RadioTask()->ExitCommandMode();
    }
}

void TSensorOperations::RetrieveFinished(TCmdRespTask& task) {
    // The modem leaves command mode first, before decoding, so it does so even when the decode
    // fails.
    ReturnDigiToDataMode(task, retrieve_.RadioType);
    TRetrieveOutcome& outcome = lastRetrieve_;
    const TModemTask* radio = task.RadioTask();
    const TWifiModemTask* wifi = WifiRadio(task);
    const bool wifiRadio = retrieve_.RadioType == rtWifi;
    TRetrieveContext context;
    context.DeviceType = retrieve_.DeviceType;
    context.Identity = outcome.Facts.Identity;
    context.RadioType = retrieve_.RadioType;
    context.FirmwareVersion = radio != nullptr ? radio->VersionNumber() : 0;
    context.NewerFirmware = radio != nullptr && radio->NewerFirmware();
    // Only a Wi-Fi radio's kind becomes SubType; other radio types give 0.
    context.SubType = wifiRadio && radio != nullptr ? radio->RadioKind() : 0;
    context.IdentityPayload = task.SensorVersion();
    context.ExtScalingReply = task.ExtScalingReply();

    const std::string error =
        DecodeRetrieve(task.Responses(), context, retrieve_.Settings.Codec, outcome.Setup);
    if (!error.empty()) {
        outcome.Error = error;
        LogMessage(ErrorBanner("Retrieve", error, false));
    } else {
        outcome.Succeeded = true;
        // The CCX state is compared only when all four hold: a Wi-Fi radio task, the Wi-Fi radio
        // type, CCX enabled in the settings and a sensor that supports CCX.
        const bool ccxChecked = wifi != nullptr && wifiRadio &&
                                retrieve_.Settings.Codec.EnableCCX &&
                                outcome.Facts.Identity.IsCCXSupported;
        if (ccxChecked && wifi->IsCcxBooted() != outcome.Setup.Network.UseCCX) {
            outcome.CcxWarning = kCcxNotConfigured;
        }
        LogMessage(FinishBanner("Retrieve"));
    }
    // A record of what was read, also when it could not be decoded whole.
    outcome.HistoryError = AppendReportRecord(
        retrieve_.DataFolder, SetupRecord(TReportOperation::Retrieve, outcome.Setup,
                                          ReportFactsOf(outcome.Facts), ReportTimestamp()));
    if (RetrieveEnded) {
        RetrieveEnded(outcome);
    }
}

void TSensorOperations::RetrieveFailed(const TError& error) {
    lastRetrieve_.Succeeded = false;
    lastRetrieve_.TaskError = error;
    lastRetrieve_.Error = error.Text();
    LogMessage(ErrorBanner("Retrieve", lastRetrieve_.Error, false));
    if (RetrieveEnded) {
        RetrieveEnded(lastRetrieve_);
    }
}

// ---- Update ----

TSetupRuleFailure ValidateUpdateRequest(const TUpdateRequest& request) {
    TValidationContext rules;
    rules.DeviceType = request.DeviceType;
    rules.RadioType = request.RadioType;
    rules.Settings = request.Settings.Codec;
    // AsRead is passed as a pointer, null when the request has no setup read from the sensor.
    rules.AsRead = request.AsRead ? &*request.AsRead : nullptr;
    TSetupRuleFailure failure = ValidateSetupValues(request.Setup, rules);
    // The window's controls and alarm page hold its setup to these limits already; a setup
    // from a file is checked here.
    if (!failure.Failed() && request.AsRead) {
        // The limits are checked only after the values pass and only when AsRead is given; the
        // first failure found is returned.
        failure = ValidateSetupLimits(request.Setup, rules);
    }
    return failure;
}

std::string TSensorOperations::StartUpdate(const TUpdateRequest& request) {
    // Kept so the owner can see which rule refused; a refusal returns before update_ or the task
    // change.
    lastRefusal_ = ValidateUpdateRequest(request);
    if (lastRefusal_.Failed()) {
        return lastRefusal_.Message;
    }
    update_ = request;
    lastUpdate_ = {};
    // Stays false until a script is set, so UpdateFailed reports written-so-far progress only for
    // failures during the script.
    updateScriptSet_ = false;
    TCmdRespTask& task = updateTask_;
    ConfigureTask(task, request.DeviceType, request.RadioType, request.Settings);
    // Without a password or a change request, the no-login setting from ConfigureTask stays.
    if (!request.LoginPassword.empty() || request.ChangePassword) {
        // The sensor takes its password as 16 bytes, zero-padded, in hexadecimal; an empty
        // one is sent as "none".
        const auto asSent = [](const std::string& password) {
            return password.empty() ? std::string() : FixedHex(password, 16);
        };
        task.SetLogin({.login = true,
                       .changePassword = request.ChangePassword,
                       .password = asSent(request.LoginPassword),
                       .newPassword = asSent(request.NewPassword)});
    }
    if (TModemTask* radio = task.RadioTask()) {
        radio->readVersionOnFind = true;
        // Radios of version 11 join on their own; they are stopped before any command.
        radio->autoJoinMode = 2;
    }
    task.OnTaskStart = [this](TCmdRespTask&) {
        if (observer_.Status) {
            observer_.Status("Updating");
        }
    };
    task.OnBuildScript = [this](TCmdRespTask& t) { BuildUpdateScriptStep(t); };
    task.OnTaskError = [this](TCmdRespTask& t, const std::string&) { UpdateFailed(t.Error()); };
    task.OnTaskFinished = [this](TCmdRespTask& t) { UpdateFinished(t); };
    task.OnReboot = [this](TCmdRespTask&) {
        if (observer_.Status) {
            observer_.Status("Rebooting...");
        }
    };
    // A command whose echoed reply does not match what was written is retried; the radio version
    // is passed, since the check depends on it.
    task.OnCustomCheck = [](TCmdRespTask& t, const std::string& command, bool& retry,
                            const std::string& reply) {
        const int version = t.RadioTask() != nullptr ? t.RadioTask()->VersionNumber() : 0;
        retry = !VerifyWriteEcho(command, reply, version);
    };
    LogMessage(StartBanner("Update"));
    return "";
}

void TSensorOperations::BuildUpdateScriptStep(TCmdRespTask& task) {
    const TSensorKindInfo connected = DecodeIdentity(task, update_.DeviceType, update_.RadioType);
    lastUpdate_.Facts = FactsOf(task, connected);
    const std::string kindName = Quoted(SensorKindName(connected));
    if (connected.IsAdvancedOptions != 0) {
        TOEMAdvSensorSetup scratch;
        const std::string error =
            DecodeExtendedIO(connected.IsAdvancedOptions, task.ExtSetupReply(), scratch);
        if (!error.empty()) {
            // Both refusals here call SetRadioMode(false) before failing, unlike errors from
            // BuildUpdateScript.
            task.SetRadioMode(false);
            task.Fail(kindName + ": " + error + "!");
            return;
        }
    }
    // A different kind ends the run before any command is written, so nothing reaches a sensor of
    // another kind.
    if (!SameSensorKind(connected, update_.Setup.SensorKind)) {
        task.SetRadioMode(false);
        task.Fail(kindName +
                  ": Sensor Type Mismatch: must do a Retrieve or use a sensor of the same kind!");
        return;
    }
    TSensorSetup setup;
    TCmdScript script;
    const std::string error = BuildUpdateScript(task, connected, setup, script);
    if (!error.empty()) {
        task.Fail(error);
        return;
    }
    // Written holds the built setup even if the script fails later.
    lastUpdate_.Written = setup;
    const int steps = static_cast<int>(script.size());
    task.SetScript(std::move(script));
    updateScriptSet_ = true;
    // A Beacon gets neither a progress bar nor a report record.
    if (update_.DeviceType == TDeviceType::Beacon) {
        return;
    }
    if (observer_.ShowProgress) {
        observer_.ShowProgress(steps);
    }
    // What is about to be written, before the script runs.
    lastUpdate_.HistoryError = AppendReportRecord(
        update_.DataFolder, SetupRecord(TReportOperation::Update, setup,
                                        ReportFactsOf(lastUpdate_.Facts), ReportTimestamp()));
}

std::string TSensorOperations::BuildUpdateScript(TCmdRespTask& task,
                                                 const TSensorKindInfo& connected,
                                                 TSensorSetup& setup, TCmdScript& script) {
    const TSensorSetup& desired = update_.Setup;
    const TOperationSettings& settings = update_.Settings;
    const TCodecSettings& codec = settings.Codec;
    const TModemTask* radio = task.RadioTask();
    const int v = radio != nullptr ? radio->VersionNumber() : 0;
    const bool wifi = update_.RadioType == rtWifi;
    const TDeviceType device = update_.DeviceType;

    // The requested setup is copied whole; the lines below replace what the device, the radio and
    // the settings decide.
    setup = desired;
    setup.DeviceType = device;
    setup.SensorKind = desired.SensorKind;
    setup.Network.SupportCCX = connected.IsCCXSupported;
    setup.SubType = wifi && radio != nullptr ? radio->RadioKind() : 0;
    // True only for Wi-Fi with WPA2 Enterprise and the ForceEnterpriseIPStatic setting.
    setup.EnterpriseStaticIP =
        wifi && desired.Network.AuthenType == atWPA2Enterprise && codec.ForceEnterpriseIPStatic;
    // Whether the sensor's version has the extra broadcast parameters decides the RSSI fields:
    // without them IncludeRSSI is false and the class and flag are 0.
    const bool extraParms = wifi && SensorHasExtraBroadcastParms(task.SensorVersion());
    setup.IncludeRSSI = extraParms && codec.BroadcastExtraParms;
    setup.RSSIXmitClass = static_cast<uint8_t>(extraParms ? settings.RSSITransmitClass : 0);
    setup.ExtraParmsFlag = extraParms ? 1 : 0;

    const int level = setup.SensorKind.IsAdvancedOptions;
    // Beacons skip the advanced setup whatever their kind's level.
    if (device != TDeviceType::Beacon && level != 0) {
        const std::string error =
            CollectAdvancedSetup(desired.AdvancedSetup, task.ExtScalingReply(), setup);
        if (!error.empty()) {
            return error;
        }
    }
    if (device != TDeviceType::Beacon && wifi) {
        // Setting 0 turns the external antenna off, 1 turns it on, and any other value keeps the
        // requested setup's UsingExtAnt.
        switch (settings.ExternalAntenna) {
            case 0:
                setup.Network.UseExtAnt = false;
                break;
            case 1:
                setup.Network.UseExtAnt = true;
                break;
            default:
                setup.Network.UseExtAnt = desired.Network.UsingExtAnt;
                break;
        }
        FillRadioUpdateOptions(setup, v, codec);
    }
    // The caller's own values stand over the program settings and the sensor's values.
    CopySetupFields(desired, update_.Supplied, setup);
    // Example: with Network.ConnectWindow supplied, the setup's value is used; otherwise the
    // program setting's.
    const double connectWindow = update_.Supplied.contains("Network.ConnectWindow")
                                     ? setup.Network.ConnectWindow
                                     : codec.ConnectWindow;

    const std::string mac = radio != nullptr ? radio->MacAddress() : "";
    const bool sensorFirst = !(wifi && task.readSensorVersionFirst);
    if (device == TDeviceType::Beacon) {
        // A Beacon's script is the sensor update alone: no advanced part, no counter check and no
        // radio part.
        return BuildSensorUpdate(setup, script, device, v, sensorFirst, mac, connectWindow);
    }

    std::string error =
        BuildSensorUpdate(setup, script, device, v, sensorFirst, mac, connectWindow);
    if (error.empty() && level != 0) {
        error = BuildAdvancedUpdate(level, setup.AdvancedSetup, script);
    }
    if (!error.empty()) {
        return error;
    }
    // The check comes after the script is built, so a refused period discards it. Example: a
    // sensor version byte of 200 with a period of 3600 is refused; 203 accepts it.
    if (device == TDeviceType::Counter &&
        ByteAt(task.SensorVersion(), 1, 0) < kLongPeriodCounterFirmware &&
        setup.TransmitPeriod > kLongestOldCounterPeriod) {
        return "This sensor does not support a Transmit Period greater than 30 minutes.";
    }
    const std::string serial = SensorSerialNumber(task.SensorId(), true);
    if (wifi) {
        // Channel 0 needs firmware 6 or later and WPA-PSK needs 9 or later; NetworkChoiceRefused
        // tells the owner the refusal came from the network choice.
        if (v < 6 && desired.Network.Channel == 0) {
            lastUpdate_.NetworkChoiceRefused = true;
            return kAutoFindNotSupported;
        }
        if (v < 9 && desired.Network.AuthenType == atWPAPSK) {
            lastUpdate_.NetworkChoiceRefused = true;
            return kWpaNotSupported;
        }
        TWifiRadioFacts facts;
        facts.FirmwareVersion = v;
        facts.NewerFirmware = radio != nullptr && radio->NewerFirmware();
        facts.IdentityPayload = task.SensorVersion();
        if (const TWifiModemTask* wifiTask = WifiRadio(task)) {
            const TWifiImages& images = wifiTask->Images();
            facts.ImageListRead = !images.directory.empty() || images.bootImageNumber >= 0;
            facts.HasCcxImages = images.hasCcxImages;
            facts.StandardImageNumber = images.standardImageNumber;
            facts.CcxImageNumber = images.ccxImageNumber;
            facts.BootImageNumber = images.bootImageNumber;
        }
        error = BuildWifiRadioUpdate(setup, script, serial, facts, codec,
                                     update_.Supplied.contains("Network.ChannelMask"));
        if (!error.empty()) {
            return error;
        }
        // With firmware 9 or later the task searches for the radio and does not read the sensor
        // version first, for the rest of this run.
        if (v >= 9) {
            task.readSensorVersionFirst = false;
            task.skipRadioSearch = false;
        }
    } else if (update_.RadioType == rtDigiXSC) {
        // Digi XBee 900 radios get their address, hop table and other values from DigiSettings;
        // other radio types get no radio part.
        BuildDigiRadioUpdate(script, serial, DigiSettings(setup, update_.Supplied, codec));
    }
    return "";
}

void TSensorOperations::UpdateFinished(TCmdRespTask& task) {
    ReturnDigiToDataMode(task, update_.RadioType);
    TUpdateOutcome& outcome = lastUpdate_;
    // The period is read from the "%%A1" reply; when its low 16 bits equal 256, 240 is reported
    // instead, and any other value is kept, a negative one included.
    const int64_t period = HexField(ReplyValue(task.Responses(), "%%A1"), 13, 4, -1);
    outcome.SensorTransmitPeriod =
        static_cast<int>(period >= 0 && (period & 0xFFFF) == 256 ? 240 : period);

    const TModemTask* radio = task.RadioTask();
    const bool wifi = update_.RadioType == rtWifi;
    std::string error;
    // These radios may drop what was saved over the reboot; the script read the SSID back.
    if (wifi && radio != nullptr && radio->VersionNumber() == 9 &&
        ReplyValue(task.Responses(), "SSID") != update_.Setup.Network.SSID) {
        error = kParametersNotSaved;
    }
    if (!error.empty()) {
        outcome.Error = error;
        LogMessage(ErrorBanner("Update", error, false));
    } else {
        outcome.Succeeded = true;
        LogMessage(FinishBanner("Update"));
        // A report record error found earlier takes precedence; the update log's error fills
        // HistoryError only when it is empty.
        const std::string logError = AppendUpdateLog(outcome.Facts);
        if (outcome.HistoryError.empty()) {
            outcome.HistoryError = logError;
        }
        outcome.Message = ConfiguredMessage(task);
    }
    if (UpdateEnded) {
        UpdateEnded(outcome);
    }
}

void TSensorOperations::UpdateFailed(const TError& error) {
    std::string text = error.Text();
    // The banner logs the task's text without the password hint.
    LogMessage(ErrorBanner("Update", text, true));
    // The hint is for a user who had no way to give a password; one that was given was wrong.
    if (error.Is(TErrorKind::LoginFailed) && !update_.Settings.EnablePassword &&
        update_.LoginPassword.empty()) {
        // The hint is added only to a login failure when passwords are disabled and none was
        // given.
        text += "\n\n\rEnable Passwords in the Advanced Options to enter password.";
    }
    lastUpdate_.Succeeded = false;
    lastUpdate_.TaskError = error;
    lastUpdate_.Error = text;
    if (updateScriptSet_) {
        // The progress text comes from the update task's script and the index it reached when it
        // failed.
        lastUpdate_.WrittenSoFar =
            UpdateProgressText(UpdateProgressOf(updateTask_.Script(), updateTask_.Index()));
        LogMessage(lastUpdate_.WrittenSoFar);
    }
    if (UpdateEnded) {
        UpdateEnded(lastUpdate_);
    }
}

std::string TSensorOperations::ConfiguredMessage(TCmdRespTask& task) const {
    const TOperationSettings& settings = update_.Settings;
    // The messages are checked in this order and the first that applies is returned.
    if (task.LoginResult() == 3) {
        return "Configured!\r\n\nNo password set in sensor.";
    }
    // An address or hop table supplied by the caller means the serial-based address was not used,
    // so no address message is shown.
    const bool addressGiven =
        update_.Supplied.contains("DigiAddress") || update_.Supplied.contains("DigiHopTable");
    if (update_.RadioType == rtDigiXSC && settings.Codec.XSCSerializeAddress &&
        settings.XSCSerializeAddressEnable && !addressGiven) {
        const std::string serial = SensorSerialNumber(task.SensorId(), true);
        return "Configured!\r\n\r\nRadio parameters were updated:\r\n\r\n     address = " +
               CharsAt(serial, 5, 4) + "\r\n" +
               "     hop table = " + std::to_string(settings.Codec.XSCSNHopTable);
    }
    // The note is for a sensor whose firmware lacks the extra broadcast parameters.
    if (update_.RadioType == rtWifi && settings.Codec.BroadcastExtraParms &&
        !SensorHasExtraBroadcastParms(task.SensorVersion())) {
        return "Configured!\r\n\n(Note: Cannot set \"Include RSSI\" with this version of sensor.)";
    }
    return "Configured!";
}

std::string TSensorOperations::AppendUpdateLog(const TSensorFacts& facts) const {
    TSensorFacts logged = facts;
    // The log names the kind of the requested setup, not the one decoded from the sensor.
    logged.Identity = update_.Setup.SensorKind;
    const std::string now =
        QDateTime::currentDateTime().toString("MM/dd/yyyy,hh:mm:ss").toStdString();
    return AppendWholeLine(update_.DataFolder + "/" + kUpdateLogFile,
                           UpdateLogLine(now, logged, update_.TemplateName), "");
}

std::string UpdateLogLine(const std::string& dateTime, const TSensorFacts& facts,
                          const std::string& templateName) {
    return dateTime + "," + facts.MacAddress + "," + facts.SerialNumber + "," +
           SensorKindName(facts.Identity) + "," + facts.SensorVersion + "," + facts.RadioVersion +
           "," + templateName;
}

TReportFacts ReportFactsOf(const TSensorFacts& facts) {
    // The order of the fields follows that of TReportFacts: sensor version, radio version, MAC
    // address, serial number.
    return {facts.SensorVersion, facts.RadioVersion, facts.MacAddress, facts.SerialNumber};
}
