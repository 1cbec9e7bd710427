/*
 * Copies the stored settings into one TOperationSettings value that a Retrieve or an Update reads.
 * Most values go straight into the codec settings, the channel mask is parsed from its stored
 * text, and a few settings become operation-level fields.
 */
#include "operations/operation_settings.h"

#include "model/hex_fields.h"
#include "storage/quorvane_settings.h"

TOperationSettings ReadOperationSettings(TQuorvaneSettings& s) {
    TOperationSettings result;
    TCodecSettings& c = result.Codec;
    c.DefaultChannelMask = ParseChannelMask(s.ReadChannelMask());
    c.EnableEnterprise = s.ReadEnableEnterprise();
    c.ConnectWindow = s.ReadConnectWindow();
    c.DHCPCache = s.ReadDHCPCache();
    c.ARPCache = s.ReadARPCache();
    c.DNSCache = s.ReadDNSCache();
    c.BroadcastExtraParms = s.ReadBroadcastExtraParms();
    c.WLanRate = s.ReadWLanRate();
    c.ForceLowSignalThreshold = s.ReadForceLowSignalThreshold();
    c.LowSignalThresholdEnable = s.ReadLowSignalThresholdEnable();
    c.LowSignalThreshold = s.ReadLowSignalThreshold();
    c.LowSignalThresholdAve = s.ReadLowSignalThresholdAve();
    c.LowSignalThresholdLM = s.ReadLowSignalThresholdLM();
    // The substitute character is narrowed to a single unsigned byte.
    c.SubstituteChar = static_cast<unsigned char>(s.ReadSubstituteChar());
    c.ForceSensorCfg = s.ReadForceSensorCfg();
    c.ForceWLanRate = s.ReadForceWLanRate();
    c.EnableChannel12_13 = s.ReadEnableChannel12_13();
    c.ForceEnterpriseIPStatic = s.ReadForceEnterpriseIPStatic();
    c.EnableCCX = s.ReadEnableCCX();
    c.UseDisplayCCX = s.ReadUseDisplayCCX();
    c.Commands = s.ReadCommands();
    c.XSCSerializeAddress = s.ReadXSCSerializeAddress();
    c.XSCSNHopTable = s.ReadXSCSNHopTable();
    c.XSCDefaultAddr = s.ReadXSCDefaultAddr();
    c.XSCDefaultHopTable = s.ReadXSCDefaultHopTable();
    c.XSCHoldOffs = s.ReadXSCHoldOffs();
    c.XSCPacketization = s.ReadXSCPacketization();
    c.XSCPowerLevel = s.ReadXSCPowerLevel();
    c.XmitPeriodOverride = s.ReadXmitPeriodOverride();
    c.ForceLog30 = s.ReadForceLog30();
    c.MaxNumTries = s.ReadMaxNumTries();
    c.XSCSerializeAddressEnable = s.ReadXSCSerializeAddressEnable();
    // Extended command mode itself is not kept; only the attempt count derived from it reaches the
    // operations.
    result.RadioTries = s.ReadExtendedCommandMode() ? 7 : 4;
    result.ExternalAntenna = s.ReadExternalAntenna();
    result.RSSITransmitClass = s.ReadRSSITransmitClass();
    // Copied from the codec value, so both places hold the same setting, which is read from
    // storage once.
    result.XSCSerializeAddressEnable = c.XSCSerializeAddressEnable;
    result.EnablePassword = s.ReadEnablePassword();
    return result;
}
