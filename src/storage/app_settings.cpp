/*
 * Runs the open sequence of the options file: it creates the setup folder, loads the file, puts
 * back keys left before any section, and then runs the subclass's further steps. The first failure
 * ends the sequence with its message. Mending a damaged file never fails the open; it only leaves
 * a note.
 */
#include "storage/app_settings.h"

#include <QDateTime>
#include <QDir>

#include "core/safe_file.h"

TAppSettings::TAppSettings(std::string setupFolder, std::string settingsFile, const QLocale& locale)
    : setupFolder_(std::move(setupFolder)), settings_(std::move(settingsFile), locale) {}

TAppSettings::~TAppSettings() = default;

std::string TAppSettings::OpenSettings() {
    if (!QDir().mkpath(QString::fromStdString(setupFolder_))) {
        return "Cannot create folder: " + setupFolder_;
    }
    if (!settings_.Load()) {
        return CannotOpen(settings_);
    }
    // This is reached only once the file has loaded. The note is kept, and the subclass's steps
    // still run.
    damageNote_ = RecoverLostSettingsSection();
    return OpenMore();
}

std::string TAppSettings::RecoverLostSettingsSection() {
    const std::vector<std::pair<std::string, std::string>> loose = settings_.ReadSectionValues("");
    if (loose.empty()) {
        return "";
    }
    const std::string& fileName = settings_.FileName();
    std::string asItWas;
    std::string copyError = ReadRegularFile(fileName, kMaxIniFileBytes, asItWas);
    // The copy's name is the file's name followed by ".damaged-" and a local time stamp in the
    // yyyyMMdd-hhmmss pattern.
    const std::string copy = fileName + ".damaged-" +
                             QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss").toStdString();
    if (copyError.empty()) {
        // The copy is written only when the original could be read, and it is made readable and
        // writable by its owner only.
        copyError = ReplaceFile(copy, asItWas, {.mode = 0600});
    }
    {
        // Values the section holds itself stand over the loose ones.
        TIniWriteBatch batch(settings_);
        for (const auto& [key, value] : loose) {
            if (!settings_.ValueExists(kSettingsSection, key)) {
                settings_.WriteString(kSettingsSection, key, value);
            }
        }
        // The loose section is erased only after its keys have been copied, so the next open finds
        // nothing to mend.
        settings_.EraseSection("");
    }
    return "The settings file " + fileName + " was damaged: its [Settings] line was lost. The " +
           std::to_string(loose.size()) + " settings it still held are kept" +
           (copyError.empty()
                ? ", and the file as it was is kept as " + copy + "."
                : "; no copy of the file as it was could be kept (" + copyError + ").");
}
