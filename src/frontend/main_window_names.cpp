/*
 * Derives the product's folder names, the window caption and the settings file names from one
 * product name and the executable's base name, and picks how often command mode is tried.
 */
#include "frontend/main_window_names.h"

#include "core/app.h"
#include "model/radio_type.h"

namespace {
constexpr const char* kProductFolder = "Quorvane";
}

std::string ProductFolderName() {
    return std::string("/") + kProductFolder;
}

std::string ProductFolderBaseName() {
    return kProductFolder;
}

std::string WindowCaption(int radioType) {
    return "Quorvane" + std::string(44, ' ') + "Radio: " + RadioTypeLongName(radioType);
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
