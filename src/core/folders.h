#pragma once

#include <string>

// The per-user folder for settings (XDG configuration folder); "" when unknown.
std::string CommonAppDataFolder();
// The per-user folder for documents (XDG documents folder); "" when unknown.
std::string CommonDocumentsFolder();

// The user's runtime folder for sockets and lock files: $XDG_RUNTIME_DIR when it is a
// folder of this user that nobody else may enter; else "<temporary folder>/<folderName>-<uid>",
// created private (0700) when missing. "" when there is no such folder: one of that name
// that another user owns, or that others may enter, is never used.
std::string UserRuntimeFolder(const std::string& folderName);

// The user's folder for state kept between runs: $XDG_STATE_HOME/<folderName> when that is
// an absolute path, else ~/.local/state/<folderName>; "" without a home folder.
std::string UserStateFolder(const std::string& folderName);

// The program's setup folder (settings, saved setups): <product>_SETUP_DIR when set,
// else CommonAppDataFolder() + "/" + folderName.
std::string ProductSetupFolder(const std::string& folderName);
// The program's data folder (logs, reports): <product>_DATA_DIR when set,
// else CommonDocumentsFolder() + "/" + folderName.
std::string ProductDataFolder(const std::string& folderName);
