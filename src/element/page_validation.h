#pragma once

#include <QLocale>
#include <string>

#include "element/element_records.h"
#include "element/page_values.h"

// The checks the Adjustments and Calibration pages make before their values are used. A
// failed check names the control the window puts the focus on, with the text it shows.

enum class TPageControl {
    None,
    rbSR2000,
    rbBckgndAutoCalOn,
    rbAutoCalSettingsDefault,
    edAssumedBckgnd,
    edAutoCalFreq,
    edStartupAutoCalIntv,
    edOutsideAirLevel,
    cbAltitude,
    edAdjustCalibratedBy,
    dtpAdjustNextCalibration,
    rbAmbientAirCalib,
    edAmbientAirCalib,
    edComparitiveCO2,
    edCICalibratedBy,
    dtpCINextCalibration,
};

struct TPageCheck {
    TPageControl Control = TPageControl::None;
    std::string Text;  // empty when every check passed
    bool Passed() const { return Text.empty(); }
};

// The highest auto-calibration interval, in days.
inline constexpr double kMaxAutoCalDays = 730.0;
// The element keeps a calibration level in 16 bits.
inline constexpr int32_t kMaxCalibrationPpm = 65535;

// The Adjustments page, in the order the user reads it; the calibrated-by name and the next
// calibration date only for an update (a saved set needs neither). `today` is the local date
// and time now; dates compare as whole days.
TPageCheck ValidateAdjustments(const TAdjustPageValues& page, bool update, const QLocale& locale,
                               TElementDateTime today);

// The Calibration page.
TPageCheck ValidateCalibration(const TCalibPageValues& page, TElementDateTime today);

// Whether a date lies on a day after today (the pickers' check and their colour).
bool IsFutureDay(TElementDateTime date, TElementDateTime today);
