/*
 * Builds the command scripts that configure a sensor's radio. BuildWifiRadioUpdate appends a Wi-Fi
 * radio sequence through a TScriptBuilder, choosing each command's spelling and format by the
 * radio's firmware version v. BuildDigiRadioUpdate appends an AT sequence for the Digi radio. The
 * Wi-Fi path adds, in order, addressing, destination, SSID, channel mask, security, the settings'
 * extra commands, save, boot image and reboot, and it stops with an error text when security or
 * the boot image check fails. FillRadioUpdateOptions fills the network fields that the builder
 * later reads, and some helpers write values back into the network they are given.
 */
#include "codecs/radio_update.h"

#include <cstdlib>

#include "core/address.h"
#include "core/debug_log.h"
#include "core/text_utils.h"
#include "codecs/script_builder.h"
#include "model/hex_fields.h"
#include "model/security.h"

namespace {

constexpr int kShortMs = 1500;
constexpr int kLongMs = 2000;
// The values written in place of an unused user name, WEP key and password. The retrieve decoder
// reads this same user text back as "no enterprise user".
constexpr const char* kUserPlaceholder = "________";
constexpr const char* kKeyPlaceholder = "00000000000000000000000000";
constexpr const char* kPasswordPlaceholder = "0";

// Radios before version 9 take an address with blanks in place of the dots.
std::string IpText(const std::string& address, int v) {
    return v < 9 ? ReplaceChar(address, '.', ' ') : address;
}

std::string Decimal(int64_t value) {
    return std::to_string(value);
}

// Resets options before the setup's own values are sent. Before v 9 a list of five commands is
// sent, and from v 9 a list of eight. "set sys autosleep 0" in the later list is among the texts
// RemoveObsoleteCommands looks up afterwards for every v above 5.
void AddRemovedDefaults(TScriptBuilder& add, int v) {
    if (v < 9) {
        for (const char* cmd : {"if d", "set factory 1", "set ip host 0 0 0 0", "set sys iofunc 1",
                                "set time enable 0"}) {
            add.Radio(cmd, false, kShortMs);
        }
        return;
    }
    for (const char* cmd :
         {"set wlan join 0", "set ip protocol 1", "set sys iofunc 0x10", "set sys trigger 1",
          "set sys autosleep 0", "set comm time 250", "set comm idle 30", "set uart m 0x08"}) {
        add.Radio(cmd, false, kShortMs);
    }
}

void AddAddressing(TScriptBuilder& add, TWifiNetworkSetup& network, int v) {
    if (network.IsDynamic) {
        // DHCP mode 3 is chosen only from v 9 on and only with DHCP caching; every other dynamic
        // setup gets mode 1.
        add.Radio(v > 8 && network.DHCPCaching ? "set ip dhcp 3" : "set ip dhcp 1", false, kLongMs);
        return;
    }
    add.Radio("set ip dhcp 0", false, kLongMs);
    add.Radio("set ip address " + IpText(network.StaticIP, v), false, kLongMs);
    // The radio's command is spelled so.
    add.Radio("set ip netmaks " + IpText(network.SubnetMask, v), false, kLongMs);
    add.Radio("set ip gateway " + IpText(network.Gateway, v), false, kLongMs);
    if (v > 6 && network.DNS.empty()) {
        network.DNS = "0.0.0.0";
    }
    // Before v 9 the DNS goes out under "set ip x" in blank-separated form, like the other
    // addresses.
    add.Radio((v < 9 ? "set ip x " : "set dns address ") + IpText(network.DNS, v), false, kLongMs);
}

void AddDestination(TScriptBuilder& add, const TWifiNetworkSetup& network, int v) {
    const std::string& destination = network.Destination;
    const bool isAddress = IsValidIp(destination);
    // There are three command sets by version. Below 7, the destination always goes to "set time
    // address". Versions 7 and 8 put an address there and a host name in "set ip 1", blanking the
    // other slot. From 9 on, an address goes to "set ip host", while a name goes to both DNS name
    // slots with the host set to 0.0.0.0.
    if (v < 7) {
        add.Radio("set time address " + IpText(destination, v), false, kLongMs);
        add.Radio("set time port " + network.DestinationPort, false, kLongMs);
    } else if (v < 9) {
        if (isAddress) {
            add.Radio("set time address " + IpText(destination, v), false, kLongMs);
            add.Radio("set ip 1 ", false, kLongMs);
        } else {
            add.Radio("set time address ", false, kLongMs);
            add.Radio("set ip 1 " + destination, false, kLongMs);
        }
        add.Radio("set ip 2 ", false, kLongMs);
        add.Radio("set time port " + network.DestinationPort, false, kLongMs);
    } else {
        add.Radio("set broadcast interval 0", false, kLongMs);
        if (isAddress) {
            add.Radio("set ip host " + destination, false, kLongMs);
            add.Radio("set dns name 0", false, kLongMs);
            add.Radio("set dns backup 0", false, kLongMs);
        } else {
            add.Radio("set ip host 0.0.0.0", false, kLongMs);
            add.Radio("set dns name " + destination, false, kLongMs);
            add.Radio("set dns backup " + destination, false, kLongMs);
        }
    }
}

void AddChannelMask(TScriptBuilder& add, TWifiNetworkSetup& network, int v,
                    const std::string& serialText, bool enableChannel12_13, bool maskGiven) {
    // Versions up to 5 send no mask, and 6 to 8 send the stored mask in decimal. From 9 on, the
    // device id "P" + serial is sent, then a hexadecimal mask chosen in this order: a given mask,
    // a fixed channel's bit, then the stored mask.
    if (v <= 5) {
        return;
    }
    if (v < 9) {
        add.Radio("set wlan mask " + Decimal(network.ChannelMask), false, kLongMs);
        return;
    }
    add.Radio("set opt deviceid P" + serialText, false, kLongMs);
    if (maskGiven) {
        add.Radio("set wlan mask 0x" + Hex16(network.ChannelMask), false, kLongMs);
        return;
    }
    if (network.Channel != 0) {
        // Channel 6 gives 1 << 5 = 0x20, and channel 1 gives bit 0. The & 0x0F keeps the shift
        // inside 16 bits.
        add.Radio("set wlan mask 0x" + Hex16(1 << ((network.Channel - 1) & 0x0F)), false, kLongMs);
        return;
    }
    if (!enableChannel12_13) {
        // 0xE7FF clears bits 11 and 12, which by the mapping above are channels 12 and 13. The
        // cleared mask stays in the caller's network.
        network.ChannelMask &= 0xE7FF;
    }
    add.Radio("set wlan mask 0x" + Hex16(network.ChannelMask), false, kLongMs);
}

void AddUserPlaceholders(TScriptBuilder& add) {
    add.Radio(std::string("set wlan user ") + kUserPlaceholder, false, kLongMs);
    add.Radio(std::string("set wlan id ") + kUserPlaceholder, false, kLongMs);
}

void AddNoKey(TScriptBuilder& add) {
    add.Radio("set wlan num 0", false, kLongMs);
    add.Radio(std::string("set wlan key ") + kKeyPlaceholder, false, kLongMs);
}

bool EnterpriseAllowed(const TWifiRadioFacts& radio, const TCodecSettings& settings) {
    // Enterprise needs newer firmware. With ForceEnterpriseIPStatic, the identity payload must
    // also start with "D0", hold "AF" at character offset 6, and have either HexByteAt(id, 3)
    // above 0x2C or "33" at offset 4. The std::min clamps make a short payload compare unequal
    // instead of throwing.
    if (!radio.NewerFirmware) {
        return false;
    }
    if (!settings.ForceEnterpriseIPStatic) {
        return true;
    }
    const std::string& id = radio.IdentityPayload;
    return StartsWith(id, "D0") && id.substr(std::min<size_t>(6, id.size()), 2) == "AF" &&
           (HexByteAt(id, 3) > 0x2C || id.substr(std::min<size_t>(4, id.size()), 2) == "33");
}

// Appends the commands for the network's authentication type and returns "" or
// kEnterpriseNotSupported.
std::string AddSecurity(TScriptBuilder& add, const TWifiNetworkSetup& network,
                        const TWifiRadioFacts& radio, const TCodecSettings& settings) {
    const int v = radio.FirmwareVersion;
    const auto subst = [&](const std::string& text) {
        return SubstituteBlanks(text, v, settings.SubstituteChar);
    };
    switch (network.AuthenType) {
        case atWEP: {
            const std::string key = UpperCase(network.Key);
            // Version 1 takes the key as 13 two-character groups separated by blanks, in the same
            // command as the key number. For example, "0123456789AB..." goes out as "01 23 45 67
            // 89 AB ...". A short key yields empty groups because each substr start is clamped.
            // WepKeyOf in the decoder reads the same three-character grouping.
            if (v == 1) {
                std::string groups;
                for (size_t at = 0; at < 24; at += 2) {
                    groups += key.substr(std::min(at, key.size()), 2) + " ";
                }
                groups += key.substr(std::min<size_t>(24, key.size()), 2);
                add.Radio("set wlan key " + Decimal(network.SelectedKey) + " " + groups, false,
                          kLongMs);
            } else {
                add.Radio("set wlan key " + key, false, kLongMs);
                if (v > 13) {
                    AddUserPlaceholders(add);
                }
            }
            add.Radio("set wlan num " + Decimal(network.SelectedKey), false, kLongMs);
            add.Radio(std::string("set wlan password ") + kPasswordPlaceholder, false, kLongMs);
            return "";
        }
        case atWPAPSK:
        case atWPA2PSK:
            // Version 1 sends at most the first 32 characters unchanged, and versions 2 to 7 turn
            // blanks into '$'. From v 8 on, blanks become the settings' substitute character and
            // the WEP key is cleared with AddNoKey.
            if (v == 1) {
                add.Radio("set wlan phrase " + network.Phrase.substr(0, 32), false, kShortMs);
            } else if (v < 8) {
                add.Radio("set wlan phrase " + ReplaceChar(network.Phrase, ' ', '$'), false,
                          kShortMs);
            } else {
                add.Radio("set wlan phrase " + subst(network.Phrase), false, kShortMs);
                AddNoKey(add);
            }
            if (v > 13) {
                AddUserPlaceholders(add);
            }
            return "";
        case atWPA2Enterprise:
            // The check comes before any enterprise command, so the error leaves no partial login
            // commands.
            if (!EnterpriseAllowed(radio, settings)) {
                return kEnterpriseNotSupported;
            }
            add.Radio("set wlan username " + subst(network.UserName), false, kLongMs);
            add.Radio("set wlan id " + subst(network.UserName), false, kLongMs);
            // An unknown password (read from a radio that keeps it to itself) stays as it is.
            if (!network.Phrase.empty()) {
                add.Radio("set wlan password " + subst(network.Phrase), false, kLongMs);
            }
            AddNoKey(add);
            return "";
        default:  // open
            // For an open network, the password and key are overwritten with placeholders, and
            // from v 14 on the user fields as well.
            if (v > 13) {
                AddUserPlaceholders(add);
            }
            add.Radio(std::string("set wlan password ") + kPasswordPlaceholder, false, kLongMs);
            AddNoKey(add);
            return "";
    }
}

// Commands the radio must not get on firmware that has the newer power options.
void RemoveObsoleteCommands(TCmdScript& script) {
    for (const char* text : {"set sys autosleep 0", "set sys trigger 0", "set sys wake 0",
                             "set sys join 500", "set sys mask 0x18"}) {
        // Each text is looked up once, so only the one entry FindCmdInfo returns for it is erased.
        // A negative index means the text was not found. The lookup covers the whole script,
        // including the defaults added earlier.
        const int index = FindCmdInfo(script, text);
        if (index >= 0) {
            script.erase(script.begin() + index);
        }
    }
}

std::string AddBootImage(TScriptBuilder& add, const TWifiNetworkSetup& network,
                         const TWifiRadioFacts& radio, const TCodecSettings& settings) {
    // The CCX image is wanted only when the settings enable CCX and the network both supports and
    // uses it.
    const bool toCcx = settings.EnableCCX && network.SupportCCX && network.UseCCX;
    const int wanted = toCcx ? radio.CcxImageNumber : radio.StandardImageNumber;
    // A radio without the CCX image pair always boots its one firmware.
    if (radio.ImageListRead && radio.HasCcxImages) {
        // On a radio with both images, an unknown (-1) wanted or current image number ends the
        // update with kNoBootImage. A number equal to the current boot image adds nothing and
        // falls through to the "do not set" log.
        if (wanted < 0 || radio.BootImageNumber < 0) {
            return kNoBootImage;
        }
        if (wanted != radio.BootImageNumber) {
            add.Radio("boot image " + Decimal(wanted), true, kShortMs);
            if (settings.UseDisplayCCX) {
                LogMessage("*** set boot image to " + Decimal(wanted) + "  ***");
            }
            return "";
        }
    }
    if (settings.UseDisplayCCX) {
        LogMessage("*** do not set boot image ***");
    }
    return "";
}

}  // namespace

std::string SubstituteBlanks(const std::string& text, int firmwareVersion, int substituteChar) {
    // Before v 8, blanks always become '$', whatever the setting. For example, "My Net" gives
    // "My$Net" at v 7, and "My_Net" at v 9 with substituteChar '_'.
    const char substitute = firmwareVersion < 8 ? '$' : static_cast<char>(substituteChar);
    return ReplaceChar(text, ' ', substitute);
}

void FillRadioUpdateOptions(TSensorSetup& setup, int firmwareVersion,
                            const TCodecSettings& settings) {
    TWifiNetworkSetup& network = setup.Network;
    network.DHCPCaching = settings.DHCPCache;
    network.ARPCaching = settings.ARPCache;
    network.DNSCaching = settings.DNSCache;
    network.UsingExtAnt = true;
    network.ExtAntSupported = true;
    network.BroadcastExtraParms = settings.BroadcastExtraParms;
    network.ConnectWindow = settings.ConnectWindow;
    network.DataRate = settings.WLanRate;
    if (firmwareVersion > 14 || settings.ForceLowSignalThreshold) {
        network.ManagedAPs = settings.LowSignalThresholdEnable;
        network.ManagedAPsSignal = settings.LowSignalThreshold;
    } else {
        network.ManagedAPs = false;
        network.ManagedAPsSignal = 0;
    }
}

std::string BuildWifiRadioUpdate(TSensorSetup& setup, TCmdScript& script,
                                 const std::string& serialText, const TWifiRadioFacts& radio,
                                 const TCodecSettings& settings, bool channelMaskGiven) {
    TScriptBuilder add(script);
    TWifiNetworkSetup& network = setup.Network;
    const int v = radio.FirmwareVersion;

    // The "!2MODEM" directive comes ahead of every radio command.
    add.Directive("!2MODEM");
    add.Radio(v < 10 ? "set sys printlvl 0x00" : "set sys printlvl 0x4000", false, kShortMs);
    AddRemovedDefaults(add, v);
    if (v >= 9) {
        // From v 9 on, the sleep value is the connect window truncated, plus one. A window of 0
        // counts as 5 and gives 6, and a window of 2.5 gives 3.
        const double window = network.ConnectWindow == 0 ? 5.0 : network.ConnectWindow;
        add.Radio("set sys sleep " + Decimal(static_cast<int64_t>(window) + 1), false, kShortMs);
        // Only sub type 1 gets the external antenna command; DecodeWifiExtras marks
        // ExtAntSupported by the same test.
        if (setup.SubType == 1) {
            add.Radio(std::string("set wlan ext_antenna ") + (network.UseExtAnt ? "1" : "0"), false,
                      kShortMs);
        }
    }

    // DataRateSet records what is actually sent, while DataRate keeps the request. From v 12 on,
    // requested rates 8 to 11 become 12 unless ForceWLanRate is set.
    network.DataRateSet = network.DataRate;
    if (v > 11 && !settings.ForceWLanRate && network.DataRate >= 8 && network.DataRate <= 11) {
        network.DataRateSet = 12;
    }
    add.Radio("set wlan rate " + Decimal(network.DataRateSet), false, kShortMs);
    add.Radio(v > 2 || settings.ForceSensorCfg ? "set comm size 75" : "set comm size 63", false,
              kShortMs);
    if (v > 10) {
        add.Radio("set wlan linkmon " + Decimal(settings.LowSignalThresholdLM), false, kLongMs);
        add.Radio("set option average " + Decimal(settings.LowSignalThresholdAve), false, kLongMs);
        // The threshold is sent as a positive number: a stored -70 goes out as 70, and
        // DecodeWifiExtras negates it again on read. With ManagedAPs off, 0 is sent.
        add.Radio("set option signal " +
                      Decimal(network.ManagedAPs ? std::abs(int64_t{network.ManagedAPsSignal}) : 0),
                  false, kLongMs);
    }

    AddAddressing(add, network, v);
    add.Radio("set ip localport " + network.DestinationPort, false, kLongMs);
    add.Radio("set ip remote " + network.DestinationPort, false, kLongMs);
    if (v > 8) {
        // ARP caching sets 0x20, and DNS caching sets 0x10 only with DHCP, so both on with DHCP
        // give 0x30. DecodeWifiExtras reads these two bits back.
        const int flags =
            (network.ARPCaching ? 0x20 : 0) | (network.DNSCaching && network.IsDynamic ? 0x10 : 0);
        add.Radio("set ip flags 0x" + Hex2(flags), false, kLongMs);
    }
    AddDestination(add, network, v);

    const std::string ssid =
        "set wlan ssid " + SubstituteBlanks(network.SSID, v, settings.SubstituteChar);
    if (v < 8) {
        add.Radio(ssid, false, kLongMs);
    } else {
        // The radio learns the substitute character before the first text that uses it.
        const std::string announce = v == 8 ? "set sys r 0x" : "set opt replace 0x";
        add.Radio(announce + Hex2(settings.SubstituteChar), false, kLongMs);
        add.Radio(ssid, false, kShortMs);
    }
    add.Radio("set wlan channel " + Decimal(network.Channel), false, kLongMs);
    AddChannelMask(add, network, v, serialText, settings.EnableChannel12_13, channelMaskGiven);

    // The authentication code comes from the first column before version 9, else the second.
    const int authenColumnVersion = v < 9 ? v : 9;
    // For example, v 7 looks up column 7, while v 12 looks up column 9.
    add.Radio("set wlan authen " +
                  Decimal(SecurityModule(network.AuthenType, authenColumnVersion).RadioAuthCode),
              false, kLongMs);
    if (v > 13) {
        // From v 14 on, the mode's name follows "WA" in the remote string, where DecodeWifiNetwork
        // reads it back to tell the WPA modes apart.
        add.Radio("set comm remote WA" + SecurityModule(network.AuthenType, v).RadioAuthName, false,
                  kLongMs);
    }
    std::string error = AddSecurity(add, network, radio, settings);
    // An error ends the build here, so no "save", boot image or reboot is added.
    if (!error.empty()) {
        return error;
    }

    // This runs after the built-in configuration commands so that the lookups can find them, and
    // before the settings' own commands, which it therefore never removes.
    if (v > 5) {
        RemoveObsoleteCommands(script);
    }
    for (const std::string& cmd : settings.Commands) {
        add.Radio(cmd, false, kLongMs);
    }
    if (v > 8) {
        add.Radio("set wlan join 1", false, kShortMs);
    }
    // The order is "save", then the boot image, then "!REBOOT". A boot image error also returns
    // before the reboot directive.
    add.Radio("save", false, kShortMs);
    error = AddBootImage(add, network, radio, settings);
    if (!error.empty()) {
        return error;
    }
    add.Directive("!REBOOT", kLongMs);
    if (v == 9) {
        // Read the SSID back after the reboot: these radios may lose what was saved.
        add.Directive("2MODEMCMD");
        add.Directive("!DELAY 200");
        add.Radio("get wlan", true, kShortMs);
    }
    return "";
}

void BuildDigiRadioUpdate(TCmdScript& script, const std::string& serialText,
                          const TCodecSettings& settings) {
    TScriptBuilder add(script);
    add.Directive("2MODEMCMD");
    // With XSCSerializeAddress, the address is characters 5 to 8 of the serial text (for example,
    // "12345678" gives "ATDT5678") and the hop table is the low byte of XSCSNHopTable. Otherwise
    // the default address is sent in hexadecimal with the default hop table.
    if (settings.XSCSerializeAddress) {
        add.Radio("ATDT" + serialText.substr(std::min<size_t>(4, serialText.size()), 4), false,
                  kLongMs);
        add.Radio("ATHP" + Decimal(settings.XSCSNHopTable & 0xFF), false, kLongMs);
    } else {
        add.Radio("ATDT" + Hex16(settings.XSCDefaultAddr), false, kLongMs);
        add.Radio("ATHP" + Decimal(settings.XSCDefaultHopTable), false, kLongMs);
    }
    add.Radio("ATRN" + Decimal(settings.XSCHoldOffs), false, kLongMs);
    add.Radio("ATRO" + Decimal(settings.XSCPacketization & 0xFF), false, kLongMs);
    // A negative power level sends no ATPL; DecodeDigiRadio stores -1 when no ATPL reply came.
    if (settings.XSCPowerLevel >= 0) {
        add.Radio("ATPL" + Decimal(settings.XSCPowerLevel), false, kLongMs);
    }
    // "ATWR" follows every setting, and the switch back to data mode ends the sequence.
    add.Radio("ATWR", false, kLongMs);
    add.Directive("2MODEMDATA");
}
