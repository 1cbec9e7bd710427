/*
 * Turns the page's text fields into parameters, calibration records and calibration commands.
 * Integers accept an optional leading sign and surrounding spaces; decimals try the page's locale,
 * then the C locale. A field that fails to parse takes a fixed fallback: 450 ppm for levels, 0 for
 * intervals and compare values. Altitudes map between table rows and values.
 */
#include "element/page_values.h"

#include <charconv>
#include <cstdio>

#include "core/text_utils.h"
#include "storage/ini_file.h"

namespace {
constexpr int32_t kTextDefaultPpm = 450;
}  // namespace

bool ReadPageInteger(const std::string& text, int32_t& value) {
    const std::string trimmed = Trim(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // Only one leading '+' is skipped: "+" alone then leaves nothing and fails, and "++1" fails
    // too.
    if (first != last && *first == '+') {
        ++first;  // from_chars takes a minus sign only
    }
    int32_t parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    // Fails on empty text, trailing characters such as "12a", or a number outside int32; on
    // failure `value` is left untouched.
    if (first == last || error != std::errc() || end != last) {
        return false;
    }
    value = parsed;
    return true;
}

bool ReadPageDecimal(const std::string& text, const QLocale& locale, double& value) {
    const std::string trimmed = Trim(text);
    // The C locale is tried only when the page's locale refuses the text.
    return ParseLocaleNumber(locale, trimmed, value) ||
           ParseLocaleNumber(QLocale::c(), trimmed, value);
}

std::string FormatInterval(double days, const QLocale& locale) {
    const std::string text = NumberLocale(locale).toString(days, 'f', 1).toStdString();
    // Left-pads to at least three characters with spaces.
    return text.size() < 3 ? std::string(3 - text.size(), ' ') + text : text;
}

int SelectNearestAltitude(int32_t value) {
    const int rows = static_cast<int>(kAltitudeTable.size());
    for (int row = 0; row < rows; ++row) {
        // An exact value match wins before any nearest-row search.
        if (kAltitudeTable[row].Value == value) {
            return row;
        }
    }
    // Finds the neighbouring pair strictly around the value, which needs ascending values. The
    // midpoint rounds down and a tie goes to the lower row: between 0 and 500, 250 picks the lower
    // row and 251 the upper. Values outside the table give -1.
    for (int row = 0; row + 1 < rows; ++row) {
        const int32_t lower = kAltitudeTable[row].Value;
        const int32_t upper = kAltitudeTable[row + 1].Value;
        if (value > lower && value < upper) {
            return value <= (lower + upper) / 2 ? row : row + 1;
        }
    }
    return -1;
}

TAdjustParms ReadAdjustParms(const TAdjustPageValues& page, int32_t clipMaxSetting,
                             const QLocale& locale, const TAdjustParms& current) {
    TAdjustParms parms = current;
    // A negative range index becomes 0, the 2000 ppm range.
    parms.SensorRange = static_cast<uint8_t>(page.SensorRange > 0 ? page.SensorRange : 0);
    // -1 means no clip setting, so the clip is the chosen range's ppm.
    parms.ClipMaxValue = clipMaxSetting != -1 ? clipMaxSetting : RangePpm(parms.SensorRange);
    parms.BackgroundAutoCal = page.BackgroundAutoCal == 1;
    // 0 stays 0; any other value becomes 1.
    parms.AutoCalSettings = page.AutoCalSettings == 0 ? 0 : 1;
    // The parse writes straight into the field, so the 450 fallback replaces whatever the copy of
    // `current` held.
    if (!ReadPageInteger(page.AssumedBackground, parms.AssumedBackground)) {
        parms.AssumedBackground = kTextDefaultPpm;
    }
    if (!ReadPageDecimal(page.AutoCalFrequency, locale, parms.AutoCalFrequency)) {
        parms.AutoCalFrequency = 0.0;
    }
    if (!ReadPageDecimal(page.StartupAutoCalInterval, locale, parms.StartupAutoCalInterval)) {
        parms.StartupAutoCalInterval = 0.0;
    }
    parms.SignalFiltering = page.SignalFiltering;
    // A value outside the table shows no row, which the checks refuse; without them the
    // default row stands in rather than a number no altitude has.
    const bool rowChosen =
        page.AltitudeRow >= 0 && page.AltitudeRow < static_cast<int>(kAltitudeTable.size());
    parms.Altitude =
        kAltitudeTable[static_cast<size_t>(rowChosen ? page.AltitudeRow : kDefaultAltitudeRow)]
            .Value;
    if (!ReadPageInteger(page.OutsideLevel, parms.OutsideLevel)) {
        parms.OutsideLevel = kTextDefaultPpm;
    }
    return parms;
}

TSensCalibInfo BuildCalibRecordFromPage(int recordType, bool autoCalOn,
                                        const TCalibPageValues& page, TElementDateTime now) {
    TSensCalibInfo info;
    info.Valid = true;
    if (recordType == kAdjustmentRecord) {
        // An adjustment record keeps the auto-calibration flag and no method; CalValue keeps its
        // default.
        info.AutoCal = autoCalOn ? 1 : 0;
        info.CalMethod = cmNone;
    } else {
        info.AutoCal = 0;
        info.CalValue = 0;
        if (page.Method == cmNitrogenZero) {
            info.CalMethod = cmNitrogenZero;
        } else if (page.Method == cmCompareValue) {
            info.CalMethod = cmCompareValue;
            if (!ReadPageInteger(page.CompareValue, info.CalValue)) {
                info.CalValue = kTextDefaultPpm;
            }
        } else {
            info.CalMethod = cmAmbientAir;
            if (!ReadPageInteger(page.AmbientLevel, info.CalValue)) {
                info.CalValue = kTextDefaultPpm;
            }
        }
    }
    info.CalibratedAt = now;
    // An unchecked date is stored as kNoNextCalibration, whatever the picker shows.
    info.NextCalibration = page.NextCalibrationChecked ? page.NextCalibration : kNoNextCalibration;
    info.CalibratedBy = page.CalibratedBy;
    return info;
}

TSensCalibInfo BuildAdjustRecordFromPage(const TAdjustPageValues& page, TElementDateTime now) {
    // Only the name and date fields are filled; Method is left at its default, which the
    // adjustment branch never reads.
    TCalibPageValues record;
    record.CalibratedBy = page.CalibratedBy;
    record.NextCalibrationChecked = page.NextCalibrationChecked;
    record.NextCalibration = page.NextCalibration;
    return BuildCalibRecordFromPage(kAdjustmentRecord, page.BackgroundAutoCal == 1, record, now);
}

TCalibCommand CalibCommandFromPage(const TCalibPageValues& page) {
    TCalibCommand command;
    command.Method = page.Method;
    if (!ReadPageInteger(page.AmbientLevel, command.AmbientLevel)) {
        command.AmbientLevel = kTextDefaultPpm;
    }
    if (!ReadPageInteger(page.CompareValue, command.CompareValue)) {
        // An unreadable compare value becomes 0, while an unreadable ambient level becomes 450.
        command.CompareValue = 0;
    }
    return command;
}
