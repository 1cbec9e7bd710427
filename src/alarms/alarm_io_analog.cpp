/*
 * Edits an analog channel's high and low alarm limits. Each limit has an enable box, a value field
 * and a time list, held in a Side that also names its record fields and section key by member
 * pointer. One loop over both sides, index 0 high and 1 low, serves reading, showing, validating
 * and the section methods. Values convert between shown and stored units through ToShown and
 * ToStored. A value field that still holds what it was shown gives back that exact value instead
 * of its rounded text.
 */
#include "alarms/alarm_io_analog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

#include "alarms/alarm_numbers.h"
#include "alarms/alarm_section_keys.h"
#include "alarms/alarm_time_choices.h"
#include "storage/ini_file.h"
#include "ui_alarm_io_analog.h"

TfrmAlarmIOAnalog::TfrmAlarmIOAnalog(int channel, const TSensorKindInfo& kind,
                                     const TSensorSetup& windowSetup, TWarningBox warn,
                                     QWidget* parent)
    : TAlarmIOViewPage(channel, kind, std::move(warn), parent),
      ui_(std::make_unique<Ui::TfrmAlarmIOAnalog>()),
      windowSetup_(&windowSetup) {
    ui_->setupUi(this);
    // The member pointers let one piece of code read and write either the High or the Low fields
    // of the record without branching.
    sides_[0].reset(new Side{ui_->cbEnableHigh, TKeptValueEdit(ui_->edHighValue),
                             TKeptTimeList(ui_->cbHighTime, AlarmTimeChoices()),
                             &TAlarmChannelInfo::HighEnable, &TAlarmChannelInfo::HighValue,
                             &TAlarmChannelInfo::HighSpan, &TAlarmSectionKeys::HighSpan});
    sides_[1].reset(new Side{ui_->cbEnableLow, TKeptValueEdit(ui_->edLowValue),
                             TKeptTimeList(ui_->cbLowTime, AlarmTimeChoices()),
                             &TAlarmChannelInfo::LowEnable, &TAlarmChannelInfo::LowValue,
                             &TAlarmChannelInfo::LowSpan, &TAlarmSectionKeys::LowSpan});
    // Both sides start with their value and time fields disabled until a setup checks them.
    for (auto& side : sides_) {
        Side* s = side.get();
        connect(s->Enable, &QCheckBox::clicked, this, [this, s](bool checked) {
            EnableSide(*s, checked);
            emit Changed();
        });
        connect(s->Value.Edit(), &QLineEdit::textEdited, this, &TAlarmIOViewPage::Changed);
        connect(s->Time.Box(), &QComboBox::activated, this, &TAlarmIOViewPage::Changed);
        EnableSide(*s, false);
    }
}

TfrmAlarmIOAnalog::~TfrmAlarmIOAnalog() = default;

QLabel* TfrmAlarmIOAnalog::UnitsLabel() const {
    return ui_->lbAlarmUnits;
}

std::array<TKeptValueEdit*, 2> TfrmAlarmIOAnalog::ValueEdits() {
    return {&sides_[0]->Value, &sides_[1]->Value};
}

void TfrmAlarmIOAnalog::ClearValues() {
    for (auto& side : sides_) {
        side->Value.Clear();
    }
}

void TfrmAlarmIOAnalog::EnableSide(Side& side, bool enabled) {
    side.Value.Edit()->setEnabled(enabled);
    side.Time.Box()->setEnabled(enabled);
}

void TfrmAlarmIOAnalog::EnableHighFields(bool enabled) {
    EnableSide(*sides_[0], enabled);
}

void TfrmAlarmIOAnalog::EnableLowFields(bool enabled) {
    EnableSide(*sides_[1], enabled);
}

// The kept value comes first. Otherwise the text is parsed, unparsable text is replaced by
// nonNumber in shown units, and the result is converted to stored units. The method returns false
// when that conversion fails.
bool TfrmAlarmIOAnalog::StoredValue(const Side& side, double nonNumber, double& stored) const {
    if (side.Value.Kept()) {
        stored = side.Value.KeptValue();
        return true;
    }
    double shown = 0.0;
    if (!ParseEditNumber(side.Value.Edit()->text(), shown)) {
        shown = nonNumber;
    }
    return ToStored(shown, stored);
}

void TfrmAlarmIOAnalog::ReadIntoSetup(TSensorSetup& setup) const {
    TAlarmChannelInfo& record = setup.AlarmChannelInfo[Channel() - 1];
    for (const auto& side : sides_) {
        record.*side->EnableField = side->Enable->isChecked();
        // A disabled limit keeps what the setup held: nothing reads it.
        if (!side->Enable->isChecked()) {
            continue;
        }
        double stored = 0.0;
        // A failed conversion leaves the record's value as it was.
        if (StoredValue(*side, 0.0, stored)) {
            record.*side->ValueField = stored;
        }
        // Seconds gets the record's span and keeps it when no time is selected.
        record.*side->SpanField = side->Time.Seconds(record.*side->SpanField);
    }
}

// Checks run in this order: empty text, parse, conversion, range, time. The first failure is
// reported on its control.
bool TfrmAlarmIOAnalog::ValidateSide(const Side& side, bool high, double& stored) {
    QLineEdit* edit = side.Value.Edit();
    if (edit->text().trimmed().isEmpty()) {
        return Reject(edit, "Must Specify Value!");
    }
    if (side.Value.Kept()) {
        stored = side.Value.KeptValue();
    } else {
        double shown = 0.0;
        if (!ParseEditNumber(edit->text(), shown)) {
            // Pages that do not treat a non-number as invalid take it as 0.
            if (NonNumberIsInvalid()) {
                return Reject(edit, "Invalid Value!");
            }
            shown = 0.0;
        }
        if (!ToStored(shown, stored)) {
            return Reject(edit, "Invalid Value!");
        }
    }
    // A limit as the sensor holds it passes: an Update without edits writes it back.
    if (!side.Value.Kept() && !(high ? HighInRange(stored) : LowInRange(stored))) {
        return Reject(edit, "Value Out of Range!");
    }
    if (!side.Time.HasTime()) {
        return Reject(side.Time.Box(), "Must select a time!");
    }
    return true;
}

bool TfrmAlarmIOAnalog::ValidateAlarms() {
    double high = 0.0;
    double low = 0.0;
    const bool highChecked = sides_[0]->Enable->isChecked();
    const bool lowChecked = sides_[1]->Enable->isChecked();
    if (highChecked && !ValidateSide(*sides_[0], true, high)) {
        return false;
    }
    if (lowChecked && !ValidateSide(*sides_[1], false, low)) {
        return false;
    }
    // The order check is skipped only when both limits still hold their shown values.
    const bool bothKept = sides_[0]->Value.Kept() && sides_[1]->Value.Kept();
    // Example: high 50 with low 50 fails, because low must be strictly below high.
    if (highChecked && lowChecked && !bothKept && !(low < high)) {
        return Reject(sides_[0]->Value.Edit(), "High value must be greater than the Low value!");
    }
    return true;
}

void TfrmAlarmIOAnalog::ShowSide(Side& side, bool enabled, double value,
                                 const TSensorSetup& scalingFrom) {
    side.Enable->setChecked(enabled);
    if (enabled) {
        // The value is shown with one decimal more than the scaling's Decimals.
        side.Value.Show(value,
                        FormatEditNumber(ToShown(value, scalingFrom), Decimals(scalingFrom) + 1));
    } else {
        side.Value.Clear();
    }
    EnableSide(side, enabled);
}

void TfrmAlarmIOAnalog::ShowFromSetup(const TSensorSetup& setup) {
    ShowingValues();
    const TAlarmChannelInfo& record = setup.AlarmChannelInfo[Channel() - 1];
    for (auto& side : sides_) {
        const bool enabled = record.*side->EnableField;
        ShowSide(*side, enabled, record.*side->ValueField, setup);
        if (enabled) {
            side->Time.Show(record.*side->SpanField);
        } else {
            side->Time.Clear();
        }
    }
    ui_->lbAlarmUnits->setText(UnitsText(setup));
}

void TfrmAlarmIOAnalog::SetEditEnabled(bool enabled) {
    for (auto& side : sides_) {
        side->Enable->setEnabled(enabled);
        EnableSide(*side, enabled && side->Enable->isChecked());
    }
}

bool TfrmAlarmIOAnalog::LoadFromSetupSection(TIniFile& ini, const std::string& section) {
    ShowingValues();
    const TAlarmChannelInfo record = ReadSectionRecord(ini, section, Channel());
    // The limits the window's setup holds now, compared below with the section's limits.
    const TAlarmChannelInfo& current = WindowSetup().AlarmChannelInfo[Channel() - 1];
    // The section keeps a limit to decimals + 3 places: a limit written from the value the
    // window holds is that value, not its rounding (a setup saved from a sensor and chosen
    // again writes back exactly what the sensor holds).
    const double written = 0.5 * std::pow(10.0, -(Decimals(WindowSetup()) + 3));
    // Example: with 2 decimals the margin is 0.5e-5, so a section value of 12.34567 shown against
    // a held 12.345671 shows the held value.
    for (auto& side : sides_) {
        const double stored = record.*side->ValueField;
        const double held = current.*side->ValueField;
        ShowSide(*side, record.*side->EnableField,
                 std::fabs(stored - held) <= written ? held : stored, WindowSetup());
        // The stored time is selected for an unchecked side too.
        side->Time.Show(record.*side->SpanField);
    }
    ui_->lbAlarmUnits->setText(UnitsText(WindowSetup()));
    return true;
}

bool TfrmAlarmIOAnalog::SaveToSetupSection(TIniFile& ini, const std::string& section) {
    const TAlarmSectionKeys keys(Channel());
    TAlarmChannelInfo record;
    for (const auto& side : sides_) {
        record.*side->EnableField = side->Enable->isChecked();
        double stored = 0.0;
        // A field that cannot be converted saves 999 in stored units.
        if (!StoredValue(*side, 999.0, stored)) {
            stored = 999.0;
        }
        record.*side->ValueField = stored;
        // Without a time the section keeps the span it held.
        record.*side->SpanField =
            side->Time.Seconds(ini.ReadInteger(section, keys.*side->SpanKey, 0));
    }
    return WriteSectionRecord(ini, section, Channel(), record, Decimals(WindowSetup()));
}

bool TfrmAlarmIOAnalog::SameAsSetupSection(TIniFile& ini, const std::string& section) {
    const TAlarmChannelInfo record = ReadSectionRecord(ini, section, Channel());
    // Ten units of the last decimal, the same rule as the contact page uses.
    const double tolerance = std::pow(10.0, 1 - Decimals(WindowSetup()));
    for (const auto& side : sides_) {
        const bool checked = side->Enable->isChecked();
        if (checked != record.*side->EnableField) {
            return false;
        }
        if (!checked) {
            continue;
        }
        double stored = 0.0;
        // 9999 stands in for a non-number, and the negated comparison also fails on NaN.
        if (!StoredValue(*side, 9999.0, stored) ||
            !(std::fabs(record.*side->ValueField - stored) <= tolerance)) {
            return false;
        }
        const int32_t span = record.*side->SpanField;
        // A selected time that differs from the saved span counts as a change. With no time
        // selected, Seconds returns the span and it matches.
        if (side->Time.Seconds(span) != span) {
            return false;
        }
    }
    return true;
}

void TfrmAlarmIOAnalog::UnitsChanged(const QString& units) {
    ui_->lbAlarmUnits->setText(units);
}

QString TfrmAlarmIOAnalog::FullScaleText() const {
    // The text has the form "(low to high units)", built from the page's full-scale ends and the
    // window setup's units.
    return "(" + FullScaleLowText() + " to " + FullScaleHighText() + " " +
           UnitsText(WindowSetup()) + ")";
}
