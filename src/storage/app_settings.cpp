#include "storage/app_settings.h"

#include <QDir>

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
    return OpenMore();
}
