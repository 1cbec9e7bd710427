/*
 * Maps saved sensor setups to sections of the options file and network setups to sections of the
 * networks file, one INI key per field, with defaults for missing keys. Each read holds a
 * TIniReadSnapshot, and each write gathers its keys in a TIniWriteBatch, whose Commit result is
 * folded into the returned bool. A sensor setup keeps its network keys in its own section, plus an
 * advanced block only when IsAdvancedOptions is nonzero. The program's own settings and command
 * sections are never listed as setups.
 */
#include "storage/saved_setups.h"

#include <QByteArray>

#include "core/text_utils.h"
#include "model/hex_fields.h"
#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"
#include "storage/ini_file.h"
#include "storage/quorvane_settings.h"

namespace {

// Base64 only re-encodes the bytes so that any secret text fits on one INI line.
std::string ToBase64(const std::string& text) {
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

std::string FromBase64(const std::string& text) {
    return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString();
}

// The secret from its Base64 key, or from the plain key older versions wrote.
std::string ReadSecret(TIniFile& file, const std::string& name, const char* base64Key,
                       const char* plainKey) {
    // The Base64 of an empty secret is itself empty, so an empty secret is also read through the
    // plain key.
    const std::string encoded = file.ReadString(name, base64Key, "");
    return encoded.empty() ? file.ReadString(name, plainKey, "") : FromBase64(encoded);
}

// Gives the channel number as text for building key names, so channel 2 reads "Channel2Scale".
std::string Digit(int channel) {
    return std::to_string(channel);
}

// The channel's conversion is kept per sensor: its scaling keys are written and read.
bool KeepsScaling(const TSensorKindInfo& kind, int channel) {
    // A channel's scaling keys are read or written only when it is both IO-definable and
    // engineering-scalable. A channel failing either test keeps whatever values the setup already
    // held.
    return ChannelIODefinable(kind, channel) && ChannelEngrScalable(kind, channel);
}

// Fills the advanced block from the section; the kind's identity keys must already be in
// setup.SensorKind.
void ReadAdvancedSetup(TIniFile& file, const std::string& name, TSensorSetup& setup) {
    const TSensorKindInfo& kind = setup.SensorKind;
    TOEMAdvSensorSetup& a = setup.AdvancedSetup;
    // UsesExtended and ExEEU come from the kind rather than from their own keys, which is why
    // WriteAdvancedSetup never stores them.
    a.UsesExtended = kind.IsAdvancedOptions != 0;
    // Only the low byte of each engineering enum is kept, so 0x1234 becomes 0x34.
    a.ExEEU = {static_cast<uint8_t>(kind.EngEnum1 & 0xFF),
               static_cast<uint8_t>(kind.EngEnum2 & 0xFF)};
    // 255 is the value a missing IOType key reads as.
    a.ExIOType = {static_cast<uint8_t>(file.ReadInteger(name, "IOType1", 255)),
                  static_cast<uint8_t>(file.ReadInteger(name, "IOType2", 255))};
    a.ProbePollTime = static_cast<int16_t>(file.ReadInteger(name, "BrandlePolltime", 0));
    a.DisplayOnTime = static_cast<int16_t>(file.ReadInteger(name, "DisplayOnTime", 0));
    a.BatteryLow = static_cast<uint8_t>(file.ReadInteger(name, "LowBattery", 0));
    a.XmitStop = static_cast<uint8_t>(file.ReadInteger(name, "XmitStop", 0));
    a.SpeakerEnable = file.ReadBool(name, "SpeakerEnable", true);
    a.AttentionEnable = file.ReadBool(name, "AttentionEnable", true);
    a.SensorDesc = file.ReadString(name, "Desc", "");
    a.ChannelDesc = {file.ReadString(name, "Channel1Desc", ""),
                     file.ReadString(name, "Channel2Desc", "")};
    // Channel names exist only for IsAdvancedOptions 2; any other value leaves ChannelName as the
    // caller passed it.
    if (kind.IsAdvancedOptions == 2) {
        a.ChannelName = {file.ReadString(name, "Channel1Name", ""),
                         file.ReadString(name, "Channel2Name", "")};
    }
    for (int channel = 1; channel <= 2; ++channel) {
        if (!KeepsScaling(kind, channel)) {
            continue;
        }
        const std::string n = Digit(channel);
        TOEMAdvEngr& c = a.ExChannel[channel - 1];
        // Missing keys give an identity conversion: scale 1, offset 0, 2 decimals, no units.
        c.ConvScale = file.ReadFloat(name, "Channel" + n + "Scale", 1.0);
        c.ConvOffset = file.ReadFloat(name, "Channel" + n + "Offset", 0.0);
        c.Units = file.ReadString(name, "Channel" + n + "Units", "");
        c.Decimals = file.ReadInteger(name, "Channel" + n + "Decimals", 2);
    }
}

// Mirrors ReadAdvancedSetup key for key, so a setup written here reads back with the same values,
// apart from the fields derived from the kind.
void WriteAdvancedSetup(TIniFile& file, const std::string& name, const TSensorSetup& setup) {
    const TSensorKindInfo& kind = setup.SensorKind;
    const TOEMAdvSensorSetup& a = setup.AdvancedSetup;
    file.WriteInteger(name, "IOType1", a.ExIOType[0]);
    file.WriteInteger(name, "IOType2", a.ExIOType[1]);
    file.WriteInteger(name, "BrandlePolltime", a.ProbePollTime);
    file.WriteInteger(name, "DisplayOnTime", a.DisplayOnTime);
    file.WriteInteger(name, "LowBattery", a.BatteryLow);
    file.WriteInteger(name, "XmitStop", a.XmitStop);
    file.WriteBool(name, "SpeakerEnable", a.SpeakerEnable);
    file.WriteBool(name, "AttentionEnable", a.AttentionEnable);
    file.WriteString(name, "Desc", a.SensorDesc);
    file.WriteString(name, "Channel1Desc", a.ChannelDesc[0]);
    file.WriteString(name, "Channel2Desc", a.ChannelDesc[1]);
    // This uses the same IsAdvancedOptions == 2 test as the read, so names are never written that
    // would not be read back.
    if (kind.IsAdvancedOptions == 2) {
        file.WriteString(name, "Channel1Name", a.ChannelName[0]);
        file.WriteString(name, "Channel2Name", a.ChannelName[1]);
    }
    for (int channel = 1; channel <= 2; ++channel) {
        if (!KeepsScaling(kind, channel)) {
            continue;
        }
        const std::string n = Digit(channel);
        const TOEMAdvEngr& c = a.ExChannel[channel - 1];
        file.WriteFloat(name, "Channel" + n + "Scale", c.ConvScale);
        file.WriteFloat(name, "Channel" + n + "Offset", c.ConvOffset);
        file.WriteString(name, "Channel" + n + "Units", c.Units);
        file.WriteInteger(name, "Channel" + n + "Decimals", c.Decimals);
    }
}

}  // namespace

std::vector<TSensorSetupEntry> ListSensorSetups(TIniFile& settingsFile) {
    // Every section except the program's settings and commands counts as a sensor setup, with
    // DeviceType 1 when the key is missing.
    const TIniReadSnapshot snapshot(settingsFile);
    std::vector<TSensorSetupEntry> setups;
    for (const std::string& section : settingsFile.ReadSections()) {
        if (section == TQuorvaneSettings::kSettingsSection ||
            section == TQuorvaneSettings::kCommandsSection) {
            continue;
        }
        setups.push_back(
            {section, static_cast<TDeviceType>(settingsFile.ReadInteger(section, "DeviceType", 1)),
             ReadSetupIdentity(settingsFile, section).RadioType});
    }
    return setups;
}

std::vector<std::string> ListNetworkSetups(TIniFile& networksFile) {
    return networksFile.ReadSections();
}

TSensorKindInfo ReadSetupIdentity(TIniFile& file, const std::string& name) {
    const TIniReadSnapshot snapshot(file);
    TSensorKindInfo kind;
    // Missing identity keys give kind 0, no logging, a Wi-Fi radio, and neither calibration nor
    // advanced options.
    kind.Kind = static_cast<uint8_t>(file.ReadInteger(name, "SensorKind", 0));
    kind.EngEnum1 = file.ReadInteger(name, "SensorEngrEnum1", 0);
    kind.EngEnum2 = file.ReadInteger(name, "SensorEngrEnum2", 0);
    kind.Logging = file.ReadBool(name, "Logging", false);
    // A beacon has no radio whatever the file says.
    kind.RadioType = kind.Kind == skBeacon
                         ? uint8_t{rtNone}
                         : static_cast<uint8_t>(file.ReadInteger(name, "RadioType", rtWifi));
    kind.IsCalibration = file.ReadInteger(name, "IsCalibration", 0) != 0;
    kind.IsAdvancedOptions = static_cast<uint8_t>(file.ReadInteger(name, "IsAdvancedOptions", 0));
    return kind;
}

bool ReadSensorSetup(TIniFile& file, const std::string& name, TSensorSetup& setup,
                     const TSavedSetupContext& context, bool skipCheck) {
    const TIniReadSnapshot snapshot(file);
    if (!skipCheck) {
        const std::vector<TSensorSetupEntry> setups = ListSensorSetups(file);
        if (std::none_of(setups.begin(), setups.end(),
                         [&name](const TSensorSetupEntry& e) { return e.Name == name; })) {
            return false;
        }
    }
    setup.SensorKind = ReadSetupIdentity(file, name);
    // The network keys are read from the same section as the sensor keys, so the network defaults
    // apply to a setup written without the network page.
    ReadNetworkSetup(file, name, setup.Network, context);
    setup.TransmitPeriod = file.ReadInteger(name, "TransmitPeriod", 0);
    setup.LoggingPeriod = file.ReadInteger(name, "LoggingPeriod", 0);
    // Digi XSC lists count the tries after the first send.
    setup.NoTries =
        file.ReadInteger(name, "NoReports", 0) + (context.RadioType == rtDigiXSC ? 1 : 0);
    setup.CounterDirection = file.ReadBool(name, "CounterDirection", false);
    setup.CounterPower = file.ReadBool(name, "CounterPower", true);
    setup.DeviceType = static_cast<TDeviceType>(file.ReadInteger(name, "DeviceType", 1));
    setup.CounterGroupTimeout = file.ReadFloat(name, "GroupTimeout", 0.0);
    setup.IDUser = file.ReadString(name, "IDUser", "");
    setup.IDLocation = file.ReadString(name, "IDLocation", "");
    // The advanced block is read only when IsAdvancedOptions is nonzero; otherwise AdvancedSetup
    // keeps its previous contents.
    if (setup.SensorKind.IsAdvancedOptions != 0) {
        ReadAdvancedSetup(file, name, setup);
    }
    return true;
}

bool ReadNetworkSetup(TIniFile& file, const std::string& name, TWifiNetworkSetup& n,
                      const TSavedSetupContext& context) {
    const TIniReadSnapshot snapshot(file);
    n.IsDynamic = file.ReadBool(name, "IsDynamic", true);
    n.StaticIP = file.ReadString(name, "StaticIP", "");
    n.SubnetMask = file.ReadString(name, "SubnetMask", "");
    n.Gateway = file.ReadString(name, "Gateway", "");
    n.DNS = file.ReadString(name, "DNS", "");
    n.Destination = file.ReadString(name, "Destination", "");
    n.DestinationPort = file.ReadString(name, "DestinationPort", "6767");
    n.SSID = file.ReadString(name, "SSID", "");
    n.AuthenType = static_cast<uint8_t>(
        AuthenFromStoreCode(file.ReadInteger(name, "AuthenType", 0), context.EnableEnterprise));
    n.Channel = static_cast<uint8_t>(file.ReadInteger(name, "Channel", 1));
    const std::string mask = file.ReadString(name, "ChannelMask", "");
    n.ChannelMask =
        static_cast<int16_t>(mask.empty() ? context.DefaultChannelMask : ParseChannelMask(mask));
    n.Key = ReadSecret(file, name, "WKeyNum", "KeyNum");
    n.SelectedKey = static_cast<uint8_t>(file.ReadInteger(name, "SelectedKey", 0));
    n.Phrase = ReadSecret(file, name, "WPhrase", "Phrase");
    n.UserName = file.ReadString(name, "UserName", "");
    n.UseCCX = file.ReadBool(name, "CCXEnable", false);
    // A missing CCXTransmitPeriod leaves the value n already had.
    n.CCXTransmitPeriod = file.ReadInteger(name, "CCXTransmitPeriod", n.CCXTransmitPeriod);
    const std::string ccxMask = file.ReadString(name, "CCXChannelMask", "");
    n.CCXChannelMask = static_cast<int16_t>(ccxMask.empty() ? context.DefaultCCXChannelMask
                                                            : ParseChannelMask(ccxMask));
    n.CCXDataRate = static_cast<uint8_t>(file.ReadInteger(name, "CCXDataRate", 0));
    return true;
}

// Returns "" when the name is usable. IniNameError is checked first.
std::string SetupNameError(const std::string& name, bool sensorSetup) {
    const std::string error = IniNameError(name);
    if (!error.empty()) {
        return error;
    }
    const std::string lower = LowerCase(name);
    // The comparison ignores case, so a sensor setup named "commands" is refused. Network setups
    // skip this test because they live in the other file.
    if (sensorSetup && (lower == LowerCase(TQuorvaneSettings::kSettingsSection) ||
                        lower == LowerCase(TQuorvaneSettings::kCommandsSection))) {
        return "\"" + name + "\" is the name of the program's own settings";
    }
    return "";
}

bool WriteSensorSetup(TIniFile& file, const std::string& name, const TSensorSetup& setup,
                      const TSavedSetupContext& context) {
    if (!SetupNameError(name, true).empty()) {
        return false;
    }
    TIniWriteBatch batch(file);
    const TSensorKindInfo& kind = setup.SensorKind;
    bool written = file.WriteInteger(name, "SensorKind", kind.Kind);
    file.WriteInteger(name, "SensorEngrEnum1", kind.EngEnum1);
    file.WriteInteger(name, "SensorEngrEnum2", kind.EngEnum2);
    file.WriteBool(name, "Logging", kind.Logging);
    file.WriteInteger(name, "RadioType", kind.RadioType);
    file.WriteInteger(name, "IsCalibration", kind.IsCalibration ? 1 : 0);
    file.WriteInteger(name, "IsAdvancedOptions", kind.IsAdvancedOptions);
    // DeviceType is taken from the connected device, not from setup.DeviceType.
    file.WriteInteger(name, "DeviceType", static_cast<int>(context.ConnectedDevice));
    // A beacon section gets only its identity and the two counter keys; no network, period or ID
    // keys are written for it.
    if (context.ConnectedDevice == TDeviceType::Beacon) {
        file.WriteBool(name, "CounterDirection", setup.CounterDirection);
        written = file.WriteBool(name, "CounterPower", setup.CounterPower) && written;
    } else {
        // Network keys are written only when the network page is in use; otherwise any keys
        // already in the section stay as they were.
        if (context.NetworkPageInUse) {
            written = WriteNetworkSetup(file, name, setup.Network) && written;
        }
        file.WriteInteger(name, "TransmitPeriod", setup.TransmitPeriod);
        file.WriteInteger(name, "LoggingPeriod", setup.LoggingPeriod);
        // With Digi XSC, NoTries 5 is stored as NoReports 4, the inverse of the read.
        file.WriteInteger(name, "NoReports",
                          setup.NoTries - (context.RadioType == rtDigiXSC ? 1 : 0));
        // Only counter sensors store the counter direction and group timeout outside the beacon
        // branch.
        if (kind.Kind == skCounter) {
            file.WriteBool(name, "CounterDirection", setup.CounterDirection);
            file.WriteFloat(name, "GroupTimeout", setup.CounterGroupTimeout);
        }
        file.WriteString(name, "IDUser", setup.IDUser);
        written = file.WriteString(name, "IDLocation", setup.IDLocation) && written;
    }
    if (kind.IsAdvancedOptions != 0) {
        WriteAdvancedSetup(file, name, setup);
    }
    return batch.Commit() && written;
}

// Only the Base64 secret keys are written; ReadSecret prefers them whenever they are not empty.
bool WriteNetworkSetup(TIniFile& file, const std::string& name, const TWifiNetworkSetup& n) {
    if (!SetupNameError(name, false).empty()) {
        return false;
    }
    TIniWriteBatch batch(file);
    file.WriteBool(name, "IsDynamic", n.IsDynamic);
    file.WriteString(name, "StaticIP", n.StaticIP);
    file.WriteString(name, "SubnetMask", n.SubnetMask);
    file.WriteString(name, "Gateway", n.Gateway);
    file.WriteString(name, "DNS", n.DNS);
    file.WriteString(name, "Destination", n.Destination);
    file.WriteString(name, "DestinationPort", n.DestinationPort);
    file.WriteString(name, "SSID", n.SSID);
    file.WriteInteger(name, "Channel", n.Channel);
    file.WriteString(name, "ChannelMask",
                     ChannelMaskText(static_cast<uint16_t>(n.ChannelMask), false));
    file.WriteInteger(name, "AuthenType", SecurityModule(n.AuthenType, 16).StoreCode);
    file.WriteString(name, "WKeyNum", ToBase64(n.Key));
    file.WriteInteger(name, "SelectedKey", n.SelectedKey);
    file.WriteString(name, "WPhrase", ToBase64(n.Phrase));
    bool written = file.WriteString(name, "UserName", n.UserName);
    // The CCX keys are written only when n.SupportCCX is set; otherwise a read gets the defaults
    // or any earlier values.
    if (n.SupportCCX) {
        file.WriteBool(name, "CCXEnable", n.UseCCX);
        file.WriteInteger(name, "CCXTransmitPeriod", n.CCXTransmitPeriod);
        file.WriteString(name, "CCXChannelMask",
                         ChannelMaskText(static_cast<uint16_t>(n.CCXChannelMask), false));
        written = file.WriteInteger(name, "CCXDataRate", n.CCXDataRate) && written;
    }
    return batch.Commit() && written;
}

// This returns whatever EraseSection reports, and works the same for either file.
bool DeleteSavedSetup(TIniFile& file, const std::string& name) {
    return file.EraseSection(name);
}
