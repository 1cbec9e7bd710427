#pragma once

#include <string>

// The per-user folder for settings (XDG configuration folder); "" when unknown.
std::string CommonAppDataFolder();
// The per-user folder for documents (XDG documents folder); "" when unknown.
std::string CommonDocumentsFolder();

// The program's setup folder (settings, saved setups): <product>_SETUP_DIR when set,
// else CommonAppDataFolder() + "/" + folderName.
std::string ProductSetupFolder(const std::string& folderName);
// The program's data folder (logs, reports): <product>_DATA_DIR when set,
// else CommonDocumentsFolder() + "/" + folderName.
std::string ProductDataFolder(const std::string& folderName);
