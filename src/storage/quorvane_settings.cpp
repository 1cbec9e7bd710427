/*
 * Opens the options file and the networks file beside it, carries older files forward once on the
 * first run, and seeds defaults. It then serves typed reads that clamp, check or gate the stored
 * values. OpenMore must run before ReadEnableCCX and ReadExtendedCommandMode, because those read
 * the flags it caches rather than the file.
 */
#include "storage/quorvane_settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/hex_text.h"
#include "core/text_utils.h"
#include "model/engr_units.h"

namespace {
constexpr int kDefaultDestinationPort = 6767;
constexpr char kDefaultSubstituteChar = 7;
constexpr int kDefaultXSCAddress = 0x505;

// The name with its extension replaced by ".BAK".
QString BackupName(const QString& fileName) {
    // completeBaseName keeps every dot but the last, so "dir/a.b.INI" becomes "dir/a.b.BAK".
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + ".BAK");
}
}  // namespace

TQuorvaneSettings::TQuorvaneSettings(std::string setupFolder, std::string settingsFile,
                                     std::string olderSettingsFile, const QLocale& locale)
    : TAppSettings(setupFolder, std::move(settingsFile), locale),
      olderSettingsFile_(std::move(olderSettingsFile)),
      networks_(setupFolder + "/" + kNetworksFileName, locale) {}

// The networks file is loaded first so that an upgrade can copy into it. Both upgrades and the
// defaults run only while FirstTimeAt is empty, and the defaults are skipped when the copied older
// settings already carry FirstTimeAt. Any error returns before the two flags are cached, which
// leaves them false.
std::string TQuorvaneSettings::OpenMore() {
    if (!networks_.Load()) {
        return CannotOpen(networks_);
    }
    if (ReadFirstTimeAt().empty()) {
        std::string error = UpgradeFrom(olderSettingsFile_, SettingsFile());
        if (error.empty()) {
            error = UpgradeFrom(FolderFile(kOlderNetworksFileName), networks_);
        }
        if (!error.empty()) {
            return error;
        }
        if (ReadFirstTimeAt().empty()) {
            WriteFirstRunDefaults();
        }
    }
    useDisplayCCX_ = ReadBool("UseDisplayCCX", false);
    enableEnterprise_ = ReadBool("EnableEnterprise", false);
    return "";
}

// With no older file this returns "" and does nothing. Otherwise every entry of the older file is
// copied into target and the older file is renamed, so the next open has nothing to upgrade.
std::string TQuorvaneSettings::UpgradeFrom(const std::string& olderFile, TIniFile& target) {
    const QString olderName = QString::fromStdString(olderFile);
    if (olderFile.empty() || !QFile::exists(olderName)) {
        return "";
    }
    TIniFile older(olderFile, target.Locale());
    if (!older.Load()) {
        return CannotOpen(olderFile) + " to upgrade";
    }
    if (!target.CopyAllFrom(older)) {
        return CannotOpen(target.FileName()) + " to upgrade";
    }
    // An existing backup is kept; the older file then simply stays where it is.
    QFile::rename(olderName, BackupName(olderName));
    return "";
}

// FirstTimeAt is written along with the rest, so the next open finds it set and neither upgrades
// nor seeds again.
void TQuorvaneSettings::WriteFirstRunDefaults() {
    WriteString("FirstTimeAt",
                QDateTime::currentDateTime().toString(kFirstTimeFormat).toStdString());
    WriteInteger("MaxNumTries", 5);
    WriteBool("EnableEnterprise", false);
    WriteBool("UseDisplayCCX", false);
    WriteBool("XSCSerializeAddressEnable", true);
    WriteString("XSCDefaultAddr", "505");
    WriteInteger("XSCDefaultHopTable", 5);
    WriteInteger("XSCHoldOffs", 5);
    WriteInteger("XSCPacketization", 10);
    WriteInteger("XSCPowerLevel", -1);
}

std::string TQuorvaneSettings::ReadLastTemplate(TDeviceType deviceType) {
    return ReadString(deviceType == TDeviceType::Beacon ? "LastTemplate3" : "LastTemplate0", "");
}

void TQuorvaneSettings::WriteLastTemplate(const std::string& name, TDeviceType deviceType) {
    WriteString(deviceType == TDeviceType::Beacon ? "LastTemplate3" : "LastTemplate0", name);
}

int TQuorvaneSettings::ReadTempUnits() {
    const int unit = ReadInteger("TempUnits", kFahrenheit);
    // Only kCelsius passes through; 0, 3 or a negative value all read as kFahrenheit.
    return unit == kCelsius ? kCelsius : kFahrenheit;
}

double TQuorvaneSettings::ReadConnectWindow() {
    // A stored 150 reads as 100, and -3 reads as 0.
    return std::clamp(ReadFloat("ConnectWindow", 0.0), 0.0, 100.0);
}

void TQuorvaneSettings::WriteConnectWindow(double seconds) {
    SettingsFile().WriteFixed(kSettingsSection, "ConnectWindow", seconds, 3, 1);
}

char TQuorvaneSettings::ReadSubstituteChar() {
    const std::string text = Trim(ReadString("SubstituteChar", ""));
    try {
        // The text is hex, so "20" gives 0x20, a blank, and falls back to the default. Text that
        // ParseHex rejects throws EConvertError, which also gives the default.
        const int64_t code = ParseHex(text);
        // A NUL, a line end or a blank in its place would cut, end or split the command.
        const bool usable = code > 0 && code <= 0xFF && code != '\r' && code != '\n' && code != ' ';
        return usable ? static_cast<char>(code) : kDefaultSubstituteChar;
    } catch (const EConvertError&) {
        return kDefaultSubstituteChar;
    }
}

int TQuorvaneSettings::ReadRSSITransmitClass() {
    const int multiple = ReadInteger("RSSITransmitMultiple", 8);
    // Multiples 1 and 2 give class 1, 3 through 6 give class 2, and every other value, including
    // the default 8, 0 and negatives, gives class 3.
    if (multiple == 1 || multiple == 2) {
        return 1;
    }
    return multiple >= 3 && multiple <= 6 ? 2 : 3;
}

bool TQuorvaneSettings::ReadXSCSerializeAddress() {
    return ReadXSCSerializeAddressEnable() && ReadBool("XSCSerializeAddress", false);
}

int TQuorvaneSettings::ReadXSCDefaultAddr() {
    try {
        // The hex value is masked to 16 bits: the default "505" gives 0x505, and "12345" gives
        // 0x2345.
        return static_cast<int>(ParseHex(Trim(ReadString("XSCDefaultAddr", "505"))) & 0xFFFF);
    } catch (const EConvertError&) {
        return kDefaultXSCAddress;
    }
}

bool TQuorvaneSettings::ReadEnableCCX() {
    return useDisplayCCX_ && ReadBool("EnableCCX", false);
}

bool TQuorvaneSettings::ReadExtendedCommandMode() {
    return enableEnterprise_ && ReadBool("ExtendedCommandMode", false);
}

int TQuorvaneSettings::ReadDefaultPort() {
    // A missing DefaultPort falls back to DestPortOverride. When the result is 0 the port is 6767,
    // so a stored 0 in either key also means 6767.
    const int port = ReadInteger("DefaultPort", ReadDestPortOverride());
    return port == 0 ? kDefaultDestinationPort : port;
}

std::vector<std::string> TQuorvaneSettings::ReadCommands() {
    std::vector<std::string> commands;
    for (const auto& line : SettingsFile().ReadSectionValues(kCommandsSection)) {
        commands.push_back(line.second);
    }
    return commands;
}

void TQuorvaneSettings::EraseSetupSection(const std::string& name) {
    SettingsFile().EraseSection(name);
}

void TQuorvaneSettings::EraseNetworkSection(const std::string& name) {
    networks_.EraseSection(name);
}
