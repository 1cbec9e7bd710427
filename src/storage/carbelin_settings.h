#pragma once

#include <string>

#include "storage/app_settings.h"

// Carbelin's options file (the executable's base name + ".INI") with its saved element
// adjustments ("Adjustments.INI") beside it.
class TCarbelinSettings : public TAppSettings {
  public:
    static constexpr const char* kAdjustmentsFileName = "Adjustments.INI";

    TCarbelinSettings(std::string setupFolder, std::string settingsFile,
                      const QLocale& locale = QLocale());

    TIniFile& AdjustmentsFile() { return adjustments_; }
    // Upper clip of the readings shown; -1 for none.
    int ReadClipMaxSensorValue() { return ReadInteger("ClipMaxSensorValue", -1); }

  protected:
    std::string OpenMore() override;

  private:
    TIniFile adjustments_;
};
