/*
 * Adds the adjustments file in the setup folder, which is loaded as the last open step.
 */
#include "storage/carbelin_settings.h"

// setupFolder is copied into the base rather than moved, because the adjustments path is built
// from it afterwards.
TCarbelinSettings::TCarbelinSettings(std::string setupFolder, std::string settingsFile,
                                     const QLocale& locale)
    : TAppSettings(setupFolder, std::move(settingsFile), locale),
      adjustments_(setupFolder + "/" + kAdjustmentsFileName, locale) {}

std::string TCarbelinSettings::OpenMore() {
    return adjustments_.Load() ? "" : CannotOpen(adjustments_);
}
