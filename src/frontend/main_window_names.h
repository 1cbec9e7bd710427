#pragma once

#include <string>

// Names the main window derives from the product and the executable.

// "/Quorvane": appended to the documents folder (data) and the configuration folder (setup).
std::string ProductFolderName();
// The product's name without the separator, for ProductDataFolder and ProductSetupFolder.
std::string ProductFolderBaseName();
// "Quorvane", 44 blanks, "Radio: " and the radio type's display name.
std::string WindowCaption(int radioType);
// Attempts to reach the radio's command mode: 7 with the extended entry, which is only
// effective with the WPA2-Enterprise feature enabled; else 4.
int CommandModeTries(bool extendedCommandMode, bool enableEnterprise);
// The settings file: the executable's base name + "Cfg.INI".
std::string SettingsFileName();
// The settings file of older versions: the executable's base name + ".INI".
std::string LegacySettingsFileName();
