/*
 * Exercises the pure logic behind the sensor's adjustment and calibration pages, using plain
 * page-value structures and a fixed "today" instead of real widgets and clocks. Each validator
 * returns the control and message of the first failing check, with None and empty text on success.
 * The tests start from a page that passes every check and change one field at a time, so a case
 * can fail only through that change. Other tests cover turning page values into parameter records,
 * calibration records and calibration commands, and the altitude row and interval formatting used
 * to fill the pages.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <functional>
#include <string>

#include "element/page_validation.h"
#include "element/page_values.h"

namespace {

constexpr double kToday = 45356.6;  // 2024-03-05 14:24

// A page that passes every check of an update.
TAdjustPageValues GoodAdjustPage() {
    // With range 0 the checks cap the assumed background at 2000, as the "background 2500 on 2000"
    // case shows; range 1 raises that cap to 5000 and range 2 caps the outside level at 10000.
    TAdjustPageValues page;
    page.SensorRange = 0;
    page.BackgroundAutoCal = 1;
    page.AutoCalSettings = 1;
    page.AssumedBackground = "400";
    page.AutoCalFrequency = "7.0";
    page.StartupAutoCalInterval = "1.0";
    page.OutsideLevel = "450";
    page.CalibratedBy = "R. Tech";
    // Half a year ahead, so only the date cases below can trip the future-date check.
    page.NextCalibration = kToday + 180;
    page.NextCalibrationChecked = true;
    return page;
}

// Rows are in check order; each expects the control to focus and the exact message the validator
// returns.
TEST(ValidateAdjustments, EveryCheckInItsOrder) {
    using enum TPageControl;
    struct Case {
        const char* what;
        std::function<void(TAdjustPageValues&)> change;
        TPageControl control;
        const char* text;
    } cases[] = {
        {"passes", [](auto&) {}, None, ""},
        {"no range", [](auto& p) { p.SensorRange = kNoChoice; }, rbSR2000,
         "Must select a Sensor Range!"},
        {"no on/off", [](auto& p) { p.BackgroundAutoCal = kNoChoice; }, rbBckgndAutoCalOn,
         "Must make a selection!"},
        {"no default/adjust", [](auto& p) { p.AutoCalSettings = kNoChoice; },
         rbAutoCalSettingsDefault, "Must make a selection!"},
        {"background text", [](auto& p) { p.AssumedBackground = "4o0"; }, edAssumedBckgnd,
         "Invalid Entry!"},
        {"background negative", [](auto& p) { p.AssumedBackground = "-1"; }, edAssumedBckgnd,
         "Invalid Entry!"},
        {"background decimal", [](auto& p) { p.AssumedBackground = "400.5"; }, edAssumedBckgnd,
         "Invalid Entry!"},
        {"background 2500 on 2000", [](auto& p) { p.AssumedBackground = "2500"; }, edAssumedBckgnd,
         "Entered value is out range!"},
        {"background 2500 on 5000",
         [](auto& p) {
             // A wider range raises the cap, so the same 2500 now passes.
             p.SensorRange = 1;
             p.AssumedBackground = "2500";
         },
         None, ""},
        {"background at the range", [](auto& p) { p.AssumedBackground = " 2000 "; }, None, ""},
        {"frequency 731", [](auto& p) { p.AutoCalFrequency = "731"; }, edAutoCalFreq,
         "Entered value is out range!"},
        {"frequency 730", [](auto& p) { p.AutoCalFrequency = "730"; }, None, ""},
        {"frequency empty", [](auto& p) { p.AutoCalFrequency = ""; }, edAutoCalFreq,
         "Invalid Entry!"},
        {"frequency negative", [](auto& p) { p.AutoCalFrequency = "-0.5"; }, edAutoCalFreq,
         "Invalid Entry!"},
        {"startup 730.1", [](auto& p) { p.StartupAutoCalInterval = "730.1"; }, edStartupAutoCalIntv,
         "Entered value is out range!"},
        {"startup text", [](auto& p) { p.StartupAutoCalInterval = "one"; }, edStartupAutoCalIntv,
         "Invalid Entry!"},
        {"altitude of no row", [](auto& p) { p.AltitudeRow = kNoChoice; }, cbAltitude,
         "Must select an Altitude!"},
        {"outside level text", [](auto& p) { p.OutsideLevel = "x"; }, edOutsideAirLevel,
         "Invalid Entry!"},
        {"outside level 10001 on 10000",
         [](auto& p) {
             p.SensorRange = 2;
             p.OutsideLevel = "10001";
         },
         edOutsideAirLevel, "Entered value is out range!"},
        {"background checked before frequency",
         [](auto& p) {
             // Both fields are bad, but the background is reported because it is checked first and
             // the first failure wins.
             p.AssumedBackground = "x";
             p.AutoCalFrequency = "x";
         },
         edAssumedBckgnd, "Invalid Entry!"},
        {"no name", [](auto& p) { p.CalibratedBy = ""; }, edAdjustCalibratedBy,
         "Must Enter a Name for Calibrated By!"},
        {"never calibrated", [](auto& p) { p.CalibratedBy = "never calibrated"; },
         edAdjustCalibratedBy, "Must Enter a Name for Calibrated By!"},
        {"next calibration today", [](auto& p) { p.NextCalibration = kToday + 0.3; },
         dtpAdjustNextCalibration, "Next Calibration must set for the future!"},
        {"next calibration tomorrow", [](auto& p) { p.NextCalibration = 45357.0; }, None, ""},
    };
    // Every case starts from a fresh good page, so one case's change never leaks into the next.
    for (const Case& c : cases) {
        TAdjustPageValues page = GoodAdjustPage();
        c.change(page);
        // Passing true asks for the name and next-calibration checks; the last cases show a date
        // later the same day is rejected while the next whole day passes, so the comparison is by
        // calendar day.
        const TPageCheck check = ValidateAdjustments(page, true, QLocale::c(), kToday);
        EXPECT_EQ(check.Control, c.control) << c.what;
        EXPECT_EQ(check.Text, c.text) << c.what;
    }
}

// With false the name and date checks are skipped, so a placeholder name and a past date still
// pass; with true the same page fails.
TEST(ValidateAdjustments, ASavedSetNeedsNoNameNorDate) {
    TAdjustPageValues page = GoodAdjustPage();
    page.CalibratedBy = "never calibrated";
    page.NextCalibration = kToday - 10;
    EXPECT_TRUE(ValidateAdjustments(page, false, QLocale::c(), kToday).Passed());
    EXPECT_FALSE(ValidateAdjustments(page, true, QLocale::c(), kToday).Passed());
}

TEST(ValidateAdjustments, IntervalsInTheLocalesForm) {
    TAdjustPageValues page = GoodAdjustPage();
    // "7,5" reads only where the comma is the decimal separator.
    page.AutoCalFrequency = "7,5";
    page.StartupAutoCalInterval = "1.5";  // a point is understood everywhere
    // Under the German locale both texts read; under the C locale the comma form fails at the
    // frequency field.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(ValidateAdjustments(page, true, german, kToday).Passed());
    EXPECT_EQ(ValidateAdjustments(page, true, QLocale::c(), kToday).Control,
              TPageControl::edAutoCalFreq);
}

// A page that passes every calibration check with the ambient-air method; the next calibration is
// exactly one day ahead, just enough to count as future.
TCalibPageValues GoodCalibPage() {
    TCalibPageValues page;
    page.Method = cmAmbientAir;
    page.AmbientLevel = "450";
    page.CompareValue = "925";
    page.CalibratedBy = "R. Tech";
    page.NextCalibration = kToday + 1;
    page.NextCalibrationChecked = true;
    return page;
}

// Unlike the adjustment page, this validator takes no locale or flag, so the name and date are
// always checked.
TEST(ValidateCalibration, EveryCheckInItsOrder) {
    using enum TPageControl;
    struct Case {
        const char* what;
        std::function<void(TCalibPageValues&)> change;
        TPageControl control;
        const char* text;
    } cases[] = {
        {"passes", [](auto&) {}, None, ""},
        {"no method", [](auto& p) { p.Method = cmNone; }, rbAmbientAirCalib,
         "Must select a calibration method!"},
        {"ambient text", [](auto& p) { p.AmbientLevel = "4x0"; }, edAmbientAirCalib,
         "Invalid Value Entered!"},
        {"ambient -1", [](auto& p) { p.AmbientLevel = "-1"; }, edAmbientAirCalib,
         "Invalid Value Entered!"},
        {"ambient negative", [](auto& p) { p.AmbientLevel = "-5"; }, edAmbientAirCalib,
         "Invalid Value Entered!"},
        {"ambient beyond 16 bits", [](auto& p) { p.AmbientLevel = "65536"; }, edAmbientAirCalib,
         "Invalid Value Entered!"},
        {"comparative ignored for ambient", [](auto& p) { p.CompareValue = "x"; }, None, ""},
        {"comparative empty",
         [](auto& p) {
             // The comparative value is checked only when that method is chosen; under ambient air
             // a bad one is ignored.
             p.Method = cmCompareValue;
             p.CompareValue = "";
         },
         edComparitiveCO2, "Invalid Value Entered!"},
        {"nitrogen needs no value",
         [](auto& p) {
             // Nitrogen zero reads neither text, so both may be unreadable.
             p.Method = cmNitrogenZero;
             p.AmbientLevel = p.CompareValue = "x";
         },
         None, ""},
        {"no name", [](auto& p) { p.CalibratedBy = ""; }, edCICalibratedBy, "Must enter a name!"},
        {"never calibrated", [](auto& p) { p.CalibratedBy = "was never calibrated"; },
         edCICalibratedBy, "Must enter a name!"},
        {"next calibration today", [](auto& p) { p.NextCalibration = kToday; },
         dtpCINextCalibration, "Next Calibration must set for the future!"},
    };
    for (const Case& c : cases) {
        TCalibPageValues page = GoodCalibPage();
        c.change(page);
        const TPageCheck check = ValidateCalibration(page, kToday);
        EXPECT_EQ(check.Control, c.control) << c.what;
        EXPECT_EQ(check.Text, c.text) << c.what;
    }
}

TEST(SelectNearestAltitude, ExactNearestAndOutside) {
    struct Case {
        int32_t value;
        int row;
    } cases[] = {{7889, 0}, {11308, 22}, {8192, 2},   {8250, 2}, {8268, 2},   {8269, 3},
                 {8344, 3}, {7888, -1},  {11309, -1}, {0, -1},   {10900, 20}, {10863, 20}};
    // Rows hold ascending altitude values; from the cases, row 2 is 8192 and row 3 is 8344, their
    // midpoint 8268 still picks row 2 while 8269 picks row 3, and anything below row 0 or above
    // row 22 gives -1.
    for (const Case& c : cases) {
        EXPECT_EQ(SelectNearestAltitude(c.value), c.row) << c.value;
    }
}

// The record's CalibrationMode and Altitude start with values the page cannot supply, to show
// which fields come from the current record and which from the page.
TEST(ReadAdjustParms, PageToRecord) {
    TAdjustParms current;
    current.CalibrationMode = 3;
    current.Altitude = 9999;
    TAdjustPageValues page = GoodAdjustPage();
    page.SensorRange = 1;
    page.AutoCalFrequency = "7,5";
    page.StartupAutoCalInterval = "2";
    page.SignalFiltering = 16;
    page.AltitudeRow = 8;
    page.OutsideLevel = "420";
    const QLocale german(QLocale::German, QLocale::Germany);
    // A clip setting of -1 leaves ClipMaxValue to follow the sensor range, which is 5000 for range
    // 1.
    TAdjustParms parms = ReadAdjustParms(page, -1, german, current);
    EXPECT_EQ(parms.SensorRange, 1);
    EXPECT_EQ(parms.ClipMaxValue, 5000);
    EXPECT_TRUE(parms.BackgroundAutoCal);
    EXPECT_EQ(parms.AutoCalSettings, 1);
    EXPECT_EQ(parms.AssumedBackground, 400);
    EXPECT_EQ(parms.AutoCalFrequency, 7.5);
    EXPECT_EQ(parms.StartupAutoCalInterval, 2.0);
    EXPECT_EQ(parms.SignalFiltering, 16);
    // Altitude comes from the chosen row, not from the current record's 9999.
    EXPECT_EQ(parms.Altitude, 9052);
    EXPECT_EQ(parms.OutsideLevel, 420);
    EXPECT_EQ(parms.CalibrationMode, 3);

    // Texts that do not read take their defaults; the setting replaces the clip value.
    page.BackgroundAutoCal = 0;
    page.AutoCalSettings = 0;
    page.AssumedBackground = page.OutsideLevel = "abc";
    page.AutoCalFrequency = page.StartupAutoCalInterval = "";
    page.AltitudeRow = kNoChoice;
    // A clip setting of 3000 replaces the range's limit outright.
    parms = ReadAdjustParms(page, 3000, german, current);
    EXPECT_EQ(parms.ClipMaxValue, 3000);
    EXPECT_FALSE(parms.BackgroundAutoCal);
    EXPECT_EQ(parms.AutoCalSettings, 0);
    // Unreadable level texts fall back to 450, while unreadable interval texts become 0.0.
    EXPECT_EQ(parms.AssumedBackground, 450);
    EXPECT_EQ(parms.OutsideLevel, 450);
    EXPECT_EQ(parms.AutoCalFrequency, 0.0);
    EXPECT_EQ(parms.StartupAutoCalInterval, 0.0);
    EXPECT_EQ(parms.Altitude, 8344);  // no row: the default row, never a value of no row
}

// Always one decimal, with the locale's decimal separator and no group separator, as 1234,5 shows.
TEST(FormatInterval, OneDecimalInTheLocalesForm) {
    EXPECT_EQ(FormatInterval(7, QLocale::c()), "7.0");
    EXPECT_EQ(FormatInterval(12.5, QLocale(QLocale::German, QLocale::Germany)), "12,5");
    EXPECT_EQ(FormatInterval(1234.5, QLocale(QLocale::German, QLocale::Germany)), "1234,5");
}

// An adjustment record ignores the chosen method, storing no method, a zero value and AutoCal 1; a
// calibration record stores the method with the ambient or comparative value, 0 for nitrogen, and
// 450 when the text does not read.
TEST(BuildCalibRecordFromPage, ByRecordTypeAndMethod) {
    const double now = kToday;
    struct Case {
        int type;
        uint8_t method;
        const char* ambient;
        const char* compare;
        uint8_t calMethod;
        int32_t calValue;
    } cases[] = {
        {kAdjustmentRecord, cmCompareValue, "420", "900", cmNone, 0},
        {kCalibrationRecord, cmAmbientAir, "420", "900", cmAmbientAir, 420},
        {kCalibrationRecord, cmAmbientAir, "x", "900", cmAmbientAir, 450},
        {kCalibrationRecord, cmNitrogenZero, "420", "900", cmNitrogenZero, 0},
        {kCalibrationRecord, cmCompareValue, "420", "900", cmCompareValue, 900},
        {kCalibrationRecord, cmCompareValue, "420", "", cmCompareValue, 450},
    };
    for (const Case& c : cases) {
        TCalibPageValues page = GoodCalibPage();
        page.Method = c.method;
        page.AmbientLevel = c.ambient;
        page.CompareValue = c.compare;
        // The time passed in becomes CalibratedAt unchanged, and the date and name are copied from
        // the page.
        const TSensCalibInfo info = BuildCalibRecordFromPage(c.type, true, page, now);
        EXPECT_TRUE(info.Valid);
        EXPECT_EQ(info.AutoCal, c.type == kAdjustmentRecord ? 1 : 0);
        EXPECT_EQ(info.CalMethod, c.calMethod);
        EXPECT_EQ(info.CalValue, c.calValue);
        EXPECT_EQ(info.CalibratedAt, now);
        EXPECT_EQ(info.NextCalibration, kToday + 1);
        EXPECT_EQ(info.CalibratedBy, "R. Tech");
    }
    // An unchecked next-calibration box stores kNoNextCalibration instead of the page's date, and
    // the background switch set off gives AutoCal 0.
    TAdjustPageValues adjust = GoodAdjustPage();
    adjust.NextCalibrationChecked = false;
    adjust.BackgroundAutoCal = 0;
    const TSensCalibInfo info = BuildAdjustRecordFromPage(adjust, now);
    EXPECT_EQ(info.NextCalibration, kNoNextCalibration);
    EXPECT_EQ(info.AutoCal, 0);
    EXPECT_EQ(info.CalMethod, cmNone);
}

TEST(CalibCommandFromPage, MethodAndValues) {
    TCalibPageValues page = GoodCalibPage();
    page.Method = cmCompareValue;
    page.AmbientLevel = "410";
    page.CompareValue = "1000";
    // Both level texts are read whatever the method, so the command carries 410 and 1000 together.
    const TCalibCommand command = CalibCommandFromPage(page);
    EXPECT_EQ(command.Method, cmCompareValue);
    EXPECT_EQ(command.AmbientLevel, 410);
    EXPECT_EQ(command.CompareValue, 1000);
}

}  // namespace
