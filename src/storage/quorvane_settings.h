#pragma once

#include <string>
#include <vector>

#include "model/device_type.h"
#include "storage/app_settings.h"

// Quorvane's options file (the executable's base name + "Cfg.INI") with the saved network
// setups ("NetworksCfg.INI") beside it. Reads apply the defaults and the rules by which
// one key limits another.
class TQuorvaneSettings : public TAppSettings {
  public:
    static constexpr const char* kNetworksFileName = "NetworksCfg.INI";
    static constexpr const char* kOlderNetworksFileName = "Networks.INI";
    static constexpr const char* kCommandsSection = "Commands";
    static constexpr const char* kFirstTimeFormat = "MM/dd/yy hh:mm:ss";

    // olderSettingsFile is the options file of older versions (the executable's base name
    // + ".INI" in the same folder), copied once on the first run.
    TQuorvaneSettings(std::string setupFolder, std::string settingsFile,
                      std::string olderSettingsFile, const QLocale& locale = QLocale());

    TIniFile& NetworksFile() { return networks_; }

    std::string ReadFirstTimeAt() { return ReadString("FirstTimeAt", ""); }
    // The setup last used for an Update; beacons keep their own.
    std::string ReadLastTemplate(TDeviceType deviceType);
    void WriteLastTemplate(const std::string& name, TDeviceType deviceType);
    bool ReadForceSensorCfg() { return ReadBool("ForceSensorCfg", false); }
    // Backups before an Update keep the pass phrase and the WEP key only when turned on;
    // the window's "Verify after Update" reads the sensor back after each Update.
    bool ReadBackupSecrets() { return ReadBool("BackupSecrets", false); }
    bool ReadVerifyAfterUpdate() { return ReadBool("VerifyAfterUpdate", false); }
    void WriteVerifyAfterUpdate(bool value) { WriteBool("VerifyAfterUpdate", value); }
    bool ReadStartWizMode() { return ReadBool("StartWizMode", true); }
    void WriteStartWizMode(bool value) { WriteBool("StartWizMode", value); }
    // 1 Celsius or 2 Fahrenheit; any other value is taken as the default, 2.
    int ReadTempUnits();
    void WriteTempUnits(int value) { WriteInteger("TempUnits", value); }
    std::string ReadChannelMask() { return ReadString("ChannelMask", "1,2,3,4,5,6,7,8,9,10,11"); }
    int ReadRadioType() { return ReadInteger("RadioType", 1); }
    void WriteRadioType(int value) { WriteInteger("RadioType", value); }
    int ReadMaxNumTries() { return ReadInteger("MaxNumTries", 5); }
    bool ReadXmitPeriodOverride() { return ReadBool("XmitPeriodOverride", false); }
    void WriteXmitPeriodOverride(bool value) { WriteBool("XmitPeriodOverride", value); }
    // Seconds, 0 to 100; 0 stands for the default window.
    double ReadConnectWindow();
    void WriteConnectWindow(double seconds);
    // The character that stands for a blank in texts sent to the Wi-Fi radio.
    char ReadSubstituteChar();
    int ReadExternalAntenna() { return ReadInteger("ExternalAntenna", -1); }
    int ReadWLanRate() { return ReadInteger("WLanRate", 8); }
    void WriteWLanRate(int value) { WriteInteger("WLanRate", value); }
    bool ReadForceWLanRate() { return ReadBool("ForceWLanRate", false); }
    bool ReadForceLog30() { return ReadBool("ForceLog30", false); }
    bool ReadForceLowSignalThreshold() { return ReadBool("ForceLowSignalThreshold", false); }
    bool ReadLowSignalThresholdEnable() { return ReadBool("LowSignalThresholdEnable", false); }
    void WriteLowSignalThresholdEnable(bool value) { WriteBool("LowSignalThresholdEnable", value); }
    int ReadLowSignalThreshold() { return ReadInteger("LowSignalThreshold", -70); }
    int ReadLowSignalThresholdAve() { return ReadInteger("LowSignalThresholdAve", 1); }
    int ReadLowSignalThresholdLM() { return ReadInteger("LowSignalThresholdLM", 0); }
    bool ReadDHCPCache() { return ReadBool("DHCPCache", false); }
    void WriteDHCPCache(bool value) { WriteBool("DHCPCache", value); }
    bool ReadARPCache() { return ReadBool("ARPCache", false); }
    void WriteARPCache(bool value) { WriteBool("ARPCache", value); }
    bool ReadDNSCache() { return ReadBool("DNSCache", false); }
    void WriteDNSCache(bool value) { WriteBool("DNSCache", value); }
    bool ReadEnableClearLog() { return ReadBool("EnableClearLog", true); }
    bool ReadBroadcastExtraParms() { return ReadBool("BroadcastExtraParms", false); }
    void WriteBroadcastExtraParms(bool value) { WriteBool("BroadcastExtraParms", value); }
    // The RSSI transmit class 1 .. 3 of "RSSITransmitMultiple" (multiples 1, 4, 8).
    int ReadRSSITransmitClass();
    bool ReadXSCSerializeAddressEnable() { return ReadBool("XSCSerializeAddressEnable", true); }
    // Effective only while "XSCSerializeAddressEnable" is set.
    bool ReadXSCSerializeAddress();
    void WriteXSCSerializeAddress(bool value) { WriteBool("XSCSerializeAddress", value); }
    int ReadXSCDefaultAddr();
    int ReadXSCDefaultHopTable() { return ReadInteger("XSCDefaultHopTable", 5); }
    int ReadXSCSNHopTable() { return ReadInteger("XSCSNHopTable", 3); }
    int ReadXSCHoldOffs() { return ReadInteger("XSCHoldOffs", 5); }
    int ReadXSCPacketization() { return ReadInteger("XSCPacketization", 10); }
    int ReadXSCPowerLevel() { return ReadInteger("XSCPowerLevel", -1); }
    bool ReadEnableChannel12_13() { return ReadBool("EnableChannel12_13", false); }
    void WriteEnableChannel12_13(bool value) { WriteBool("EnableChannel12_13", value); }
    bool ReadEnablePassword() { return ReadBool("EnablePassword", false); }
    void WriteEnablePassword(bool value) { WriteBool("EnablePassword", value); }
    // Effective only when "UseDisplayCCX" was set at start-up.
    bool ReadEnableCCX();
    void WriteEnableCCX(bool value) { WriteBool("EnableCCX", value); }
    // "UseDisplayCCX" and "EnableEnterprise" as read when the settings were opened; a
    // change in the file takes effect at the next start.
    bool ReadUseDisplayCCX() const { return useDisplayCCX_; }
    bool ReadEnableEnterprise() const { return enableEnterprise_; }
    std::string ReadCCXChannelMask() { return ReadString("CCXChannelMask", "1,6,11"); }
    bool ReadForceEnterpriseIPStatic() { return ReadBool("ForceEnterpriseIPStatic", true); }
    // Effective only when "EnableEnterprise" was set at start-up.
    bool ReadExtendedCommandMode();
    void WriteExtendedCommandMode(bool value) { WriteBool("ExtendedCommandMode", value); }
    bool ReadCTTDebugLog() { return ReadBool("CTTDebugLog", false); }
    // The port put into a cleared form: "DefaultPort", else "DestPortOverride", 0 as 6767.
    int ReadDefaultPort();
    int ReadDestPortOverride() { return ReadInteger("DestPortOverride", 0); }
    void WriteDestPortOverride(int value) { WriteInteger("DestPortOverride", value); }

    // The values of the "Commands" section in file order (their keys do not matter).
    std::vector<std::string> ReadCommands();
    // Section erasing of the saved setups; failures are ignored.
    void EraseSetupSection(const std::string& name);
    void EraseNetworkSection(const std::string& name);

  protected:
    std::string OpenMore() override;

  private:
    // Copies an older file into its successor once and keeps it as ".BAK".
    std::string UpgradeFrom(const std::string& olderFile, TIniFile& target);
    void WriteFirstRunDefaults();

    std::string olderSettingsFile_;
    TIniFile networks_;
    bool useDisplayCCX_ = false;
    bool enableEnterprise_ = false;
};
