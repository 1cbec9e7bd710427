#pragma once

#include <string>
#include <vector>

// Copies of sensor setups taken before an Update, so that any write can be undone with an
// Update of the copy: DATA/SERIAL/YYYYMMDD-HHMMSS.json in the data folder, owner-only, each
// written whole or not at all and never over an earlier copy.

// Whether the serial number, as the sensor reported it, may name its folder: it comes from
// the sensor and must not steer the path (letters and digits only).
bool UsableAsBackupSerial(const std::string& serial);

// The local time as a backup is named ("20261214-213005").
std::string BackupStamp();

// Writes json as the serial's backup named by stamp (a second backup within the same second
// gets "-2", "-3" ...); path is the file written. "" or why no backup was written.
std::string WriteSetupBackup(const std::string& dataFolder, const std::string& serial,
                             const std::string& stamp, const std::string& json, std::string& path);

// The serial's backups, oldest first, as paths; none when there are none (or the folder is
// not ours to read: a link is not followed).
std::vector<std::string> ListSetupBackups(const std::string& dataFolder, const std::string& serial);
