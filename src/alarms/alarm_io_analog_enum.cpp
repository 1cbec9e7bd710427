/*
 * Shows and converts the limit values of a channel whose unit comes from an engineering-unit
 * entry, so values are stored in that entry's own unit. Temperature entries are shown in the
 * current display unit: ShowingValues records that unit before values are written, ToStored reads
 * the edits back in it, and RefreshUnits rewrites the edits when it changes.
 */
#include "alarms/alarm_io_analog_enum.h"

#include <QLabel>
#include <QLineEdit>

#include "alarms/alarm_numbers.h"
#include "codecs/sensor_update.h"

namespace {
// A stored value of the entry in a display unit, and back.
double InDisplayUnit(const TEngrEnum& entry, int unit, double stored) {
    // Non-temperature entries, or a display unit equal to the entry's own, pass through unchanged;
    // otherwise a Fahrenheit display unit takes the stored value as Celsius, and any other unit
    // takes it as Fahrenheit.
    if (!entry.IsTemperature || entry.TempUnit == unit) {
        return stored;
    }
    return unit == kFahrenheit ? CelsiusToFahrenheit(stored) : FahrenheitToCelsius(stored);
}

double FromDisplayUnit(const TEngrEnum& entry, int unit, double shown) {
    if (!entry.IsTemperature || entry.TempUnit == unit) {
        return shown;
    }
    return unit == kFahrenheit ? FahrenheitToCelsius(shown) : CelsiusToFahrenheit(shown);
}
}  // namespace

// The entry is looked up once from the channel's unit code, and the shown unit starts as the
// display unit current at construction.
TfrmAlarmIOAnalogEnum::TfrmAlarmIOAnalogEnum(int channel, const TSensorKindInfo& kind,
                                             const TSensorSetup& windowSetup, TWarningBox warn,
                                             QWidget* parent)
    : TfrmAlarmIOAnalog(channel, kind, windowSetup, std::move(warn), parent),
      engrEntry_(FindEngrEnum(EngrCode())),
      shownTempUnit_(TempDisplayUnit()) {}

// The fresh setup holds only the kind and this page's values, so the write carries this channel's
// record and nothing from the window's setup.
void TfrmAlarmIOAnalogEnum::AddAlarmCommands(TCmdScript& script, int sensorVersion) const {
    TSensorSetup fresh;
    fresh.SensorKind = KindInfo();
    ReadIntoSetup(fresh);
    BuildChannelAlarmWrite(script, Channel(), fresh, sensorVersion);
}

void TfrmAlarmIOAnalogEnum::ShowingValues() {
    shownTempUnit_ = TempDisplayUnit();
}

// Uses the display unit current now; ShowingValues runs first, so shownTempUnit_ matches what ends
// up in the edits.
double TfrmAlarmIOAnalogEnum::ToShown(double stored, const TSensorSetup&) const {
    return InDisplayUnit(engrEntry_, TempDisplayUnit(), stored);
}

// Reads back in the unit the edits were last written in, which may differ from the current display
// unit; the conversion never fails.
bool TfrmAlarmIOAnalogEnum::ToStored(double shown, double& stored) const {
    stored = FromDisplayUnit(engrEntry_, shownTempUnit_, shown);
    return true;
}

QString TfrmAlarmIOAnalogEnum::UnitsText(const TSensorSetup&) const {
    return QString::fromStdString(DisplayUnits(engrEntry_.Code));
}

QString TfrmAlarmIOAnalogEnum::FullScaleLowText() const {
    return FormatEditNumber(ToDisplayTemperature(engrEntry_.Code, engrEntry_.EngrMin),
                            engrEntry_.Decimals);
}

QString TfrmAlarmIOAnalogEnum::FullScaleHighText() const {
    return FormatEditNumber(ToDisplayTemperature(engrEntry_.Code, engrEntry_.EngrMax),
                            engrEntry_.Decimals);
}

// Both ends are excluded for the high limit, while the low limit accepts EngrMin; with a range of
// 0 to 100, a value of 0 passes only as a low limit and 100 fails for both.
bool TfrmAlarmIOAnalogEnum::HighInRange(double stored) const {
    return engrEntry_.EngrMin < stored && stored < engrEntry_.EngrMax;
}

bool TfrmAlarmIOAnalogEnum::LowInRange(double stored) const {
    return engrEntry_.EngrMin <= stored && stored < engrEntry_.EngrMax;
}

// Edits whose text is no number are left as they are. The rest are converted from the old unit to
// stored and then to the new unit, written with one extra decimal. shownTempUnit_ is set last
// because the loop must read with the old unit.
void TfrmAlarmIOAnalogEnum::RefreshUnits() {
    const int unit = TempDisplayUnit();
    if (!engrEntry_.IsTemperature || unit == shownTempUnit_) {
        return;
    }
    for (TKeptValueEdit* value : ValueEdits()) {
        double shown = 0.0;
        if (!ParseEditNumber(value->Edit()->text(), shown)) {
            continue;
        }
        const double stored = FromDisplayUnit(engrEntry_, shownTempUnit_, shown);
        value->Retext(
            FormatEditNumber(InDisplayUnit(engrEntry_, unit, stored), engrEntry_.Decimals + 1));
    }
    UnitsLabel()->setText(QString::fromStdString(DisplayUnits(engrEntry_.Code)));
    shownTempUnit_ = unit;
}
