#pragma once

#include <QLocale>
#include <cstdint>
#include <string>

#include "element/element_records.h"

// What the Adjustments and Calibration pages hold, as plain values the window gathers from
// its controls, and the records made from them.

inline constexpr int kNoChoice = -1;
// The altitude row a reset page shows ("500" feet).
inline constexpr int kDefaultAltitudeRow = 3;

struct TAdjustPageValues {
    int SensorRange = kNoChoice;        // 0, 1, 2 for the three range buttons
    int BackgroundAutoCal = kNoChoice;  // 1 "On", 0 "Off"
    int AutoCalSettings = kNoChoice;    // 0 "Default", 1 "Adjust"
    std::string AssumedBackground;      // the edits as typed
    std::string AutoCalFrequency;
    std::string StartupAutoCalInterval;
    std::string OutsideLevel;
    int32_t SignalFiltering = 32;           // the track bar
    int AltitudeRow = kDefaultAltitudeRow;  // row of the altitude table; kNoChoice for none
    // The adjustment record's controls.
    std::string CalibratedBy;
    bool NextCalibrationChecked = false;
    TElementDateTime NextCalibration = 0.0;
};

struct TCalibPageValues {
    uint8_t Method = cmNone;   // the chosen method button
    std::string AmbientLevel;  // the edits as typed
    std::string CompareValue;
    std::string CalibratedBy;
    bool NextCalibrationChecked = false;
    TElementDateTime NextCalibration = 0.0;
};

// A whole number as typed (blanks around it allowed); false for anything else.
bool ReadPageInteger(const std::string& text, int32_t& value);
// A decimal number in the locale's form or with a point; false for anything else.
bool ReadPageDecimal(const std::string& text, const QLocale& locale, double& value);
// An interval as the edits show it: "%3.1f" with the locale's decimal separator.
std::string FormatInterval(double days, const QLocale& locale);

// The altitude row of a compensation value: the row of exactly that value, else the nearer
// of its two neighbours (the lower one up to their midpoint, truncated); -1 below the first
// row or above the last.
int SelectNearestAltitude(int32_t value);

// The record from the page. The range gives the clip value unless the setting
// "ClipMaxSensorValue" (clipMaxSetting) is other than -1; numbers that do not read take 450
// (background, outside level) or 0 (intervals); without a chosen altitude row the default
// row's value is taken; CalibrationMode stays as in `current`.
TAdjustParms ReadAdjustParms(const TAdjustPageValues& page, int32_t clipMaxSetting,
                             const QLocale& locale, const TAdjustParms& current);

// A calibration record made now from the page: type 1 from the Adjustments page (its
// auto-calibration choice), type 2 from the Calibration page (its method and value, 450 when
// the value does not read). Without a ticked picker there is no next calibration.
TSensCalibInfo BuildCalibRecordFromPage(int recordType, bool autoCalOn,
                                        const TCalibPageValues& page, TElementDateTime now);
// The adjustment record (type 1) from the Adjustments page.
TSensCalibInfo BuildAdjustRecordFromPage(const TAdjustPageValues& page, TElementDateTime now);
// The calibration request of the Calibration page.
TCalibCommand CalibCommandFromPage(const TCalibPageValues& page);
