// A settings or saved-setups file and "ENUMENGR.INI" as a user or another program may leave
// them: read, every section and value taken the ways the programs take them, and written
// back, where the file must read again as it did.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fuzz_lines.h"
#include "storage/enum_engr.h"
#include "storage/ini_file.h"
#include "storage/saved_setups.h"

namespace {

std::string FuzzFolder() {
    static const std::string folder = [] {
        // Two files are written per run: on a disk file system their truncation costs more
        // than the run itself, so memory is used where there is one.
        std::string pattern = QDir("/dev/shm").exists() ? "/dev/shm/qv-fuzz-ini-XXXXXX"
                                                         : "/tmp/qv-fuzz-ini-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr) {
            std::abort();
        }
        return std::string(made);
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        std::abort();
    }
}

using TFileContents =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

TFileContents Contents(TIniFile& file) {
    TFileContents contents;
    for (const std::string& section : file.ReadSections()) {
        contents.emplace_back(section, file.ReadSectionValues(section));
    }
    return contents;
}

// Only the first setups of each kind are read, which keeps a run short: one setup covers
// every key reader.
void ReadSavedSetups(TIniFile& file) {
    TSavedSetupContext context;
    std::vector<TSensorSetupEntry> sensorSetups = ListSensorSetups(file);
    sensorSetups.resize(std::min<size_t>(sensorSetups.size(), 2));
    for (const TSensorSetupEntry& entry : sensorSetups) {
        TSensorSetup setup;
        setup.DeviceType = entry.DeviceType;
        ReadSetupIdentity(file, entry.Name);
        ReadSensorSetup(file, entry.Name, setup, context, true);
    }
    std::vector<std::string> networkSetups = ListNetworkSetups(file);
    networkSetups.resize(std::min<size_t>(networkSetups.size(), 2));
    for (const std::string& name : networkSetups) {
        TWifiNetworkSetup network;
        ReadNetworkSetup(file, name, network, context);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxFuzzInput) {
        return 0;
    }
    const std::string path = FuzzFolder() + "/fuzz.INI";
    WriteFile(path, InputText(data, size));

    TIniFile file(path, QLocale::c());
    if (!file.Load()) {
        return 0;
    }
    const TFileContents contents = Contents(file);
    const QLocale commaLocale(QLocale::German);
    for (const auto& [section, values] : contents) {
        for (const auto& [key, value] : values) {
            double number = 0.0;
            ParseLocaleNumber(commaLocale, value, number);
            TEngrEnum entry;
            ParseEnumEngrLine(key, value, commaLocale, entry);
        }
    }
    ReadSavedSetups(file);
    TEngrTable table;
    LoadEnumeratedUnits(path, table, QLocale::c());

    // What the program writes back must read as what it read.
    const std::string copyPath = FuzzFolder() + "/copy.INI";
    WriteFile(copyPath, file.Text());
    TIniFile copy(copyPath, QLocale::c());
    if (!copy.Load() || Contents(copy) != contents) {
        __builtin_trap();
    }
    return 0;
}
