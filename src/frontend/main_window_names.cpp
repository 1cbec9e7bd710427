#include "frontend/main_window_names.h"

#include "core/app.h"

namespace {
constexpr const char* kProductFolder = "Quorvane";
}

std::string ProductFolderName() {
    return std::string("/") + kProductFolder;
}

std::string ProductFolderBaseName() {
    return kProductFolder;
}

int CommandModeTries(bool extendedCommandMode, bool enableEnterprise) {
    return extendedCommandMode && enableEnterprise ? 7 : 4;
}

std::string SettingsFileName() {
    return ExeBaseName(kProductFolder) + "Cfg.INI";
}

std::string LegacySettingsFileName() {
    return ExeBaseName(kProductFolder) + ".INI";
}
