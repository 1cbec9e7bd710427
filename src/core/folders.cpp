#include "core/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>

#include "core/text_utils.h"

namespace {
std::string FromEnvironment(const std::string& folderName, const char* suffix) {
    const std::string variable = UpperCase(folderName) + suffix;
    const char* value = std::getenv(variable.c_str());
    return value != nullptr ? std::string(value) : std::string();
}

std::string Limited(const std::string& path) {
    // Paths longer than the platform limit are treated like a failed lookup.
    return path.size() > 4096 ? std::string() : path;
}
}  // namespace

namespace {
// A real folder (not a link to one) of this user that nobody else may enter or change.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
}  // namespace

std::string UserRuntimeFolder(const std::string& folderName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        return runtime;
    }
    // In the shared temporary folder another user may have made the folder first: it is
    // then refused, never trusted.
    const std::string own =
        QDir::tempPath().toStdString() + "/" + folderName + "-" + std::to_string(::geteuid());
    if (::mkdir(own.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return "";
    }
    return IsPrivateFolder(own) ? own : "";
}

std::string UserStateFolder(const std::string& folderName) {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return Limited(std::string(state) + "/" + folderName);
    }
    const QString home = QDir::homePath();
    return home.isEmpty() || home == "/"
               ? ""
               : Limited(home.toStdString() + "/.local/state/" + folderName);
}

std::string CommonAppDataFolder() {
    return Limited(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
}

std::string CommonDocumentsFolder() {
    return Limited(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
}

std::string ProductSetupFolder(const std::string& folderName) {
    const std::string overridden = FromEnvironment(folderName, "_SETUP_DIR");
    return !overridden.empty() ? overridden : CommonAppDataFolder() + "/" + folderName;
}

std::string ProductDataFolder(const std::string& folderName) {
    const std::string overridden = FromEnvironment(folderName, "_DATA_DIR");
    return !overridden.empty() ? overridden : CommonDocumentsFolder() + "/" + folderName;
}
