#include "core/folders.h"

#include <QStandardPaths>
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
