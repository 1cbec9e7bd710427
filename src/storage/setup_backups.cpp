/*
 * Writes and lists each sensor's setup backups under a data folder. WriteSetupBackup checks the
 * serial, makes the data folder and then the serial's subfolder, and picks the first free name for
 * the stamp: the bare stamp, then "-2" up to "-999". It writes the JSON through ReplaceFile with
 * mode 0600. ListSetupBackups reads that subfolder back, keeps only names of the backup pattern
 * and sorts them by stamp, then by number. Both return early for a serial that
 * UsableAsBackupSerial refuses.
 */
#include "storage/setup_backups.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <regex>

#include "core/safe_file.h"

namespace {

// Longer serials are refused rather than cut short.
constexpr size_t kLongestSerial = 15;

// A folder of ours to write into: made owner-only when missing, refused when the name is a
// link or no folder (it could lead the backups into another user's hands).
std::string MakePrivateFolder(const std::string& folder) {
    // EEXIST is no failure here: whatever already has the name is judged by the lstat below, and
    // an existing folder keeps its mode, since 0700 (less the umask) applies only when mkdir
    // creates it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "Cannot create the folder " + folder + ": " + std::strerror(errno);
    }
    struct stat status {};
    // lstat rather than stat, so a symbolic link to a folder fails S_ISDIR instead of being
    // followed.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return "Cannot write to " + folder + ": it is not a folder";
    }
    return "";
}

bool IsBackupName(const std::string& name) {
    // Matches "20261214-213005.json" and "20261214-213005-2.json"; every other entry of the folder
    // is ignored.
    static const std::regex kName("[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.json");
    return std::regex_match(name, kName);
}

// Backups sort by their stamp, then by their number within the second.
bool OlderName(const std::string& a, const std::string& b) {
    const auto key = [](const std::string& name) {
        // The first 15 characters are date, dash and time, which compare correctly as text.
        const std::string stamp = name.substr(0, 15);
        // The search starts at 9, past the dash between date and time, so only the number's dash
        // is found; a name without one counts as 1, like WriteSetupBackup's first name. Example:
        // "-10" gives 10 and sorts after "-9", though as text it would come first.
        const size_t dash = name.find('-', 9);
        const int number = dash == std::string::npos ? 1 : std::atoi(name.c_str() + dash + 1);
        return std::make_pair(stamp, number);
    };
    return key(a) < key(b);
}

}  // namespace

bool UsableAsBackupSerial(const std::string& serial) {
    return !serial.empty() && serial.size() <= kLongestSerial &&
           std::all_of(serial.begin(), serial.end(), [](char c) {
               // ASCII letters and digits only, so no '/', '.' or '-' can reach the path.
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

std::string BackupStamp() {
    // Second resolution: two backups in the same second share a stamp, and WriteSetupBackup tells
    // them apart by number.
    return QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
}

std::string WriteSetupBackup(const std::string& dataFolder, const std::string& serial,
                             const std::string& stamp, const std::string& json, std::string& path) {
    // Cleared first, so path is empty on every failure return.
    path.clear();
    if (!UsableAsBackupSerial(serial)) {
        return "The sensor's serial number cannot name a backup folder";
    }
    // The serial's folder is tried only when the data folder around it succeeded.
    std::string error = MakePrivateFolder(dataFolder);
    const std::string folder = dataFolder + "/" + serial;
    if (error.empty()) {
        error = MakePrivateFolder(folder);
    }
    if (!error.empty()) {
        return error;
    }
    // A name that already exists is skipped; the first free one is written and its result
    // returned, so a write error is not retried under the next number.
    for (int number = 1; number < 1000; ++number) {
        const std::string candidate =
            folder + "/" + stamp + (number == 1 ? "" : "-" + std::to_string(number)) + ".json";
        if (FileExists(candidate)) {
            continue;
        }
        error = ReplaceFile(candidate, json, {.mode = 0600});
        if (error.empty()) {
            path = candidate;
        }
        return error;
    }
    return "Cannot write a backup in " + folder + ": too many within one second";
}

std::vector<std::string> ListSetupBackups(const std::string& dataFolder,
                                          const std::string& serial) {
    std::vector<std::string> names;
    if (!UsableAsBackupSerial(serial)) {
        return names;
    }
    const std::string folder = dataFolder + "/" + serial;
    struct stat status {};
    // A missing folder, a link or a non-folder all give the same empty list as no backups.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return names;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // Temporary files of a writer that was killed have hidden names and stay out.
        if (IsBackupName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    // readdir's order is unspecified; sorting bare names first matters because OlderName reads the
    // stamp from the name's first 15 characters.
    std::sort(names.begin(), names.end(), OlderName);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(folder + "/" + name);
    }
    return paths;
}
