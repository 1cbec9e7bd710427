/*
 * Checks the values of the Adjustments and Calibration pages in a fixed order. The first failure
 * is returned with the control to focus and its message; when every check passes, a default
 * TPageCheck with no control and empty text is returned. Integers go through ReadPageInteger and
 * decimals through ReadPageDecimal, and dates are compared as whole days.
 */
#include "element/page_validation.h"

#include <cmath>

namespace {
const char* const kInvalidEntry = "Invalid Entry!";
const char* const kOutOfRange = "Entered value is out range!";
const char* const kMustSelect = "Must make a selection!";
const char* const kPastDate = "Next Calibration must set for the future!";
const char* const kNeverCalibrated = "never calibrated";

bool NameMissing(const std::string& name) {
    // A name containing "never calibrated" anywhere counts as missing, just like an empty one.
    return name.empty() || name.find(kNeverCalibrated) != std::string::npos;
}

// A count of ppm from 0 to the highest value.
TPageCheck CheckPpm(const std::string& text, int32_t highest, TPageControl control) {
    int32_t value = 0;
    // Text that is not a number, or is negative, is an invalid entry; a number above `highest` is
    // out of range, e.g. "2500" with the 2000 range.
    if (!ReadPageInteger(text, value) || value < 0) {
        return {control, kInvalidEntry};
    }
    if (value > highest) {
        return {control, kOutOfRange};
    }
    return {};
}

TPageCheck CheckDays(const std::string& text, const QLocale& locale, TPageControl control) {
    double value = 0.0;
    // Accepts the page's locale or the C locale; anything above 730 days is out of range.
    if (!ReadPageDecimal(text, locale, value) || value < 0.0) {
        return {control, kInvalidEntry};
    }
    if (value > kMaxAutoCalDays) {
        return {control, kOutOfRange};
    }
    return {};
}

// A calibration value: a whole number the element can hold. "-1" never was one.
bool IsCalibrationValue(const std::string& text) {
    int32_t value = 0;
    // Only 0 to 65535 passes, so "-1" and any text fail.
    return ReadPageInteger(text, value) && value >= 0 && value <= kMaxCalibrationPpm;
}
}  // namespace

bool IsFutureDay(TElementDateTime date, TElementDateTime today) {
    // Compares whole days: a later hour today is not in the future, but 45001.1 is when today is
    // 45000.9.
    return std::floor(date) > std::floor(today);
}

TPageCheck ValidateAdjustments(const TAdjustPageValues& page, bool update, const QLocale& locale,
                               TElementDateTime today) {
    using enum TPageControl;
    // The range index is checked before RangePpm, so the ppm limits below belong to the range the
    // user chose.
    if (page.SensorRange < 0 || page.SensorRange > 2) {
        return {rbSR2000, "Must select a Sensor Range!"};
    }
    if (page.BackgroundAutoCal != 0 && page.BackgroundAutoCal != 1) {
        return {rbBckgndAutoCalOn, kMustSelect};
    }
    if (page.AutoCalSettings != 0 && page.AutoCalSettings != 1) {
        return {rbAutoCalSettingsDefault, kMustSelect};
    }
    const int32_t range = RangePpm(static_cast<uint8_t>(page.SensorRange));
    // The initializer list runs all four checks before the loop; only the first failure, in page
    // order, is returned.
    for (const TPageCheck& check :
         {CheckPpm(page.AssumedBackground, range, edAssumedBckgnd),
          CheckDays(page.AutoCalFrequency, locale, edAutoCalFreq),
          CheckDays(page.StartupAutoCalInterval, locale, edStartupAutoCalIntv),
          CheckPpm(page.OutsideLevel, range, edOutsideAirLevel)}) {
        if (!check.Passed()) {
            return check;
        }
    }
    // A set or an element whose altitude is no table value shows no row: nothing is written
    // in its place until the user chooses one.
    if (page.AltitudeRow < 0 || page.AltitudeRow >= static_cast<int>(kAltitudeTable.size())) {
        return {cbAltitude, "Must select an Altitude!"};
    }
    // A saved set skips the name and date checks.
    if (update) {
        if (NameMissing(page.CalibratedBy)) {
            return {edAdjustCalibratedBy, "Must Enter a Name for Calibrated By!"};
        }
        if (!IsFutureDay(page.NextCalibration, today)) {
            return {dtpAdjustNextCalibration, kPastDate};
        }
    }
    return {};
}

TPageCheck ValidateCalibration(const TCalibPageValues& page, TElementDateTime today) {
    using enum TPageControl;
    // Any method other than the three, none included, is refused before its value is looked at.
    if (page.Method != cmAmbientAir && page.Method != cmNitrogenZero &&
        page.Method != cmCompareValue) {
        return {rbAmbientAirCalib, "Must select a calibration method!"};
    }
    // Only the chosen method's value is checked; the other field may hold anything.
    if (page.Method == cmAmbientAir && !IsCalibrationValue(page.AmbientLevel)) {
        return {edAmbientAirCalib, "Invalid Value Entered!"};
    }
    if (page.Method == cmCompareValue && !IsCalibrationValue(page.CompareValue)) {
        return {edComparitiveCO2, "Invalid Value Entered!"};
    }
    if (NameMissing(page.CalibratedBy)) {
        return {edCICalibratedBy, "Must enter a name!"};
    }
    if (!IsFutureDay(page.NextCalibration, today)) {
        return {dtpCINextCalibration, kPastDate};
    }
    return {};
}
