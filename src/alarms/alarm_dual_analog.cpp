/*
 * Hosts the channel alarm tabs of a sensor kind together with the hysteresis field and the Alarm
 * On Exit box. InitForKind picks each channel's page from the kind and that channel's I/O type.
 * After that, every setup, section and validation call goes to the pages in tab order before this
 * page handles its own two fields. The hysteresis field's kept value stands in for its text until
 * the user edits it. Alarm On Exit is enabled only while the active tab allows it: a tab switch
 * allows it, and the counter's contact page can withdraw it through TimeFilterMode.
 */
#include "alarms/alarm_dual_analog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "alarms/alarm_adv_io_discrete.h"
#include "alarms/alarm_io_analog_enum.h"
#include "alarms/alarm_io_analog_scale_off.h"
#include "alarms/alarm_io_discrete.h"
#include "alarms/alarm_numbers.h"
#include "model/engr_units.h"
#include "model/extended_io.h"
#include "storage/ini_file.h"
#include "ui_alarm_dual_analog.h"

namespace {
constexpr const char* kHysteresisKey = "AlarmHysteresis";
constexpr const char* kAlarmOnExitKey = "AlarmOnExit";

// The page's last widget that Tab reaches; a page joins the focus chain with its widgets in a
// row.
QWidget* LastTabStop(QWidget* page) {
    QWidget* last = nullptr;
    // Walks the focus chain from the page until it leaves the page, keeping the last tab stop it
    // saw; the result is null when the page has none.
    for (QWidget* w = page->nextInFocusChain(); page->isAncestorOf(w); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            last = w;
        }
    }
    return last;
}

bool IsContactChannel(const TSensorKindInfo& kind, const TSensorSetup& setup, int channel) {
    // A channel is a contact only on kinds with advanced options whose I/O type for that channel
    // is exContact; the channel is 1-based.
    return kind.IsAdvancedOptions != 0 && setup.AdvancedSetup.ExIOType[channel - 1] == exContact;
}
}  // namespace

TfrmAlrmDualAnalog::TfrmAlrmDualAnalog(TWarningBox warn, QWidget* parent)
    : TAlarmInfo(std::move(warn), parent), ui_(std::make_unique<Ui::TfrmAlrmDualAnalog>()) {
    ui_->setupUi(this);
    hysteresis_ = std::make_unique<TKeptValueEdit>(ui_->edHysteresis);
    hysteresis_->Clear();
    connect(ui_->edHysteresis, &QLineEdit::textEdited, this, &TAlarmInfo::Changed);
    connect(ui_->cbAlarmOnExit, &QCheckBox::clicked, this, &TAlarmInfo::Changed);
    connect(ui_->pcAlarm, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
}

TfrmAlrmDualAnalog::~TfrmAlrmDualAnalog() = default;

void TfrmAlrmDualAnalog::InitForKind(const TSensorKindInfo& kind, const TSensorSetup& setup) {
    TAlarmInfo::InitForKind(kind, setup);
    const TWarningBox& warn = Warn();
    // A scalable channel takes precedence over a contact; any other channel gets the enumerated
    // analog page.
    if (ChannelEngrScalable(kind, 1)) {
        AddPage(new TfrmAlarmIOAnalogScaleOff(1, kind, setup, warn));
    } else if (IsContactChannel(kind, setup, 1)) {
        AddPage(new TfrmAlarmIODiscrete(1, kind, setup, warn));
    } else {
        AddPage(new TfrmAlarmIOAnalogEnum(1, kind, setup, warn));
    }
    // Only these kinds get a second channel tab; every other kind ends with one page.
    const int k = kind.Kind;
    if (k == skHumidityTemperature || k == skAnalogCounter || k == skDualAnalog ||
        k == skExtendedDual) {
        if (ChannelEngrScalable(kind, 2)) {
            AddPage(new TfrmAlarmIOAnalogScaleOff(2, kind, setup, warn));
        } else if (k == skAnalogCounter) {
            auto* page = new TfrmAlarmAdvIODiscrete(2, kind, setup, warn);
            connect(page, &TfrmAlarmAdvIODiscrete::TimeFilterMode, this, [this](bool filtered) {
                alarmOnExitAllowed_ = filtered;
                UpdateHostControls();
            });
            AddPage(page);
        } else if (IsContactChannel(kind, setup, 2)) {
            AddPage(new TfrmAlarmIODiscrete(2, kind, setup, warn));
        } else {
            AddPage(new TfrmAlarmIOAnalogEnum(2, kind, setup, warn));
        }
    }
    // The channel pages joined the focus chain behind the fields below them.
    if (QWidget* last = LastTabStop(pages_.back())) {
        setTabOrder(last, ui_->edHysteresis);
        setTabOrder(ui_->edHysteresis, ui_->cbAlarmOnExit);
    }
    // TabChanged runs directly so that the host controls match the first tab even if no
    // currentChanged signal follows.
    ui_->pcAlarm->setCurrentIndex(0);
    TabChanged();
}

void TfrmAlrmDualAnalog::AddPage(TAlarmIOViewPage* page) {
    // The host passes the page's signals on as its own, so the window connects only to the host.
    connect(page, &TAlarmIOViewPage::ShowPageRequested, this, &TAlarmInfo::ShowPageRequested);
    connect(page, &TAlarmIOViewPage::Changed, this, &TAlarmInfo::Changed);
    page->AttachToTab(ui_->pcAlarm);
    pages_.push_back(page);
}

TAlarmIOViewPage* TfrmAlrmDualAnalog::Page(int channel) const {
    // A channel out of range, including 2 on one-tab kinds, gives null, and the callers below skip
    // null.
    return channel >= 1 && channel <= PageCount() ? pages_[channel - 1] : nullptr;
}

TAlarmIOViewPage* TfrmAlrmDualAnalog::ActivePage() const {
    return qobject_cast<TAlarmIOViewPage*>(ui_->pcAlarm->currentWidget());
}

void TfrmAlrmDualAnalog::TabChanged() {
    TAlarmIOViewPage* page = ActivePage();
    if (page == nullptr) {
        return;
    }
    // Each tab switch allows Alarm On Exit again before Activated runs, so a contact page's
    // TimeFilterMode can then clear it for its own tab.
    alarmOnExitAllowed_ = true;
    UpdateHostControls();
    page->Activated();
    ShowFullScale();
}

void TfrmAlrmDualAnalog::UpdateHostControls() {
    TAlarmIOViewPage* page = ActivePage();
    // A contact channel has no range, so the hysteresis means nothing on its tab.
    const bool hysteresis = editEnabled_ && (page == nullptr || page->HasFullScale());
    ui_->lbHysteresis->setEnabled(hysteresis);
    ui_->edHysteresis->setEnabled(hysteresis);
    ui_->lbHysteresisPer->setEnabled(hysteresis);
    ui_->lbFullScale->setEnabled(hysteresis);
    ui_->cbAlarmOnExit->setEnabled(editEnabled_ && alarmOnExitAllowed_);
}

void TfrmAlrmDualAnalog::ShowFullScale() {
    TAlarmIOViewPage* page = ActivePage();
    ui_->lbFullScale->setText(page != nullptr && page->HasFullScale() ? page->FullScaleText()
                                                                      : QString());
}

void TfrmAlrmDualAnalog::ReadIntoSetup(TSensorSetup& setup) const {
    for (const TAlarmIOViewPage* page : pages_) {
        page->ReadIntoSetup(setup);
    }
    // When the hysteresis text does not parse, 0 goes into the setup.
    double hysteresis = 0.0;
    if (hysteresis_->Kept()) {
        hysteresis = hysteresis_->KeptValue();
    } else if (!ParseEditNumber(ui_->edHysteresis->text(), hysteresis)) {
        hysteresis = 0.0;
    }
    setup.Hysteresis = hysteresis;
    setup.AlarmExit = ui_->cbAlarmOnExit->isChecked();
}

bool TfrmAlrmDualAnalog::ValidateAlarms() {
    for (TAlarmIOViewPage* page : pages_) {
        if (!page->ValidateAlarms()) {
            return false;
        }
    }
    const auto reject = [this](const QString& text) {
        emit ShowPageRequested();
        ui_->edHysteresis->setFocus();
        if (Warn()) {
            Warn()(text);
        }
        return false;
    };
    // An empty field passes here, with a hysteresis of 0.
    double h = 0.0;
    if (hysteresis_->Kept()) {
        h = hysteresis_->KeptValue();
    } else if (!ui_->edHysteresis->text().trimmed().isEmpty() &&
               !ParseEditNumber(ui_->edHysteresis->text(), h)) {
        return reject("Invalid Value!");
    }
    // The reporting block carries the hysteresis as one byte of channel 1's counts.
    const TEngrEnum& e = FindEngrEnum(KindInfo().EngEnum1);
    // Example: a range of 0 to 100 with scale 0.1 and h = 5 gives 100 * 0.05 / 0.1 = 50 counts,
    // which fits; h = 30 gives 300 counts and is rejected.
    const double counts = std::nearbyint((e.EngrMax - e.EngrMin) * (h / 100) / e.Scale);
    // The negated test also rejects a NaN result along with negative values.
    if (!(h >= 0 && counts < 256)) {
        return reject("Value Out of Range!");
    }
    return true;
}

void TfrmAlrmDualAnalog::ShowFromSetup(const TSensorSetup& setup) {
    for (TAlarmIOViewPage* page : pages_) {
        page->ShowFromSetup(setup);
    }
    // The exact setup value is kept while the field shows it to two decimals.
    hysteresis_->Show(setup.Hysteresis, FormatEditNumber(setup.Hysteresis, 2));
    ui_->cbAlarmOnExit->setChecked(setup.AlarmExit);
}

void TfrmAlrmDualAnalog::RefreshUnits() {
    for (TAlarmIOViewPage* page : pages_) {
        page->RefreshUnits();
    }
    ShowFullScale();
}

void TfrmAlrmDualAnalog::ScalingChanged(int channel) {
    if (TAlarmIOViewPage* page = Page(channel)) {
        page->ScalingChanged();
    }
}

void TfrmAlrmDualAnalog::UnitsChanged(int channel, const QString& units) {
    if (TAlarmIOViewPage* page = Page(channel)) {
        page->UnitsChanged(units);
    }
}

void TfrmAlrmDualAnalog::SetEditEnabled(bool enabled) {
    editEnabled_ = enabled;
    for (TAlarmIOViewPage* page : pages_) {
        page->SetEditEnabled(enabled);
    }
    UpdateHostControls();
}

bool TfrmAlrmDualAnalog::LoadFromSetupSection(TIniFile& ini, const std::string& section) {
    for (TAlarmIOViewPage* page : pages_) {
        if (!page->LoadFromSetupSection(ini, section)) {
            return false;
        }
    }
    // Missing keys read as a hysteresis of 0 and Alarm On Exit unchecked.
    const double hysteresis = ini.ReadFloat(section, kHysteresisKey, 0.0);
    hysteresis_->Show(hysteresis, FormatEditNumber(hysteresis, 2));
    ui_->cbAlarmOnExit->setChecked(ini.ReadBool(section, kAlarmOnExitKey, false));
    return true;
}

bool TfrmAlrmDualAnalog::SaveToSetupSection(TIniFile& ini, const std::string& section) {
    for (TAlarmIOViewPage* page : pages_) {
        if (!page->SaveToSetupSection(ini, section)) {
            return false;
        }
    }
    // An unedited field saves the exact value it was shown with, not its rounded text.
    const std::string hysteresis = hysteresis_->Kept() ? ini.FormatFloat(hysteresis_->KeptValue())
                                                       : ui_->edHysteresis->text().toStdString();
    // Both keys are written even if the first write fails; the result is false if either write
    // failed.
    const bool written = ini.WriteString(section, kHysteresisKey, hysteresis);
    return ini.WriteBool(section, kAlarmOnExitKey, ui_->cbAlarmOnExit->isChecked()) && written;
}

bool TfrmAlrmDualAnalog::SameAsSetupSection(TIniFile& ini, const std::string& section) {
    for (TAlarmIOViewPage* page : pages_) {
        if (!page->SameAsSetupSection(ini, section)) {
            return false;
        }
    }
    double h = 0.0;
    if (hysteresis_->Kept()) {
        h = hysteresis_->KeptValue();
    } else if (!ParseEditNumber(ui_->edHysteresis->text(), h)) {
        return false;  // a field that reads as no number equals no saved value
    }
    const double stored = ini.ReadFloat(section, kHysteresisKey, 0.0);
    // The hysteresis uses a fixed tolerance of 0.05 whatever the channel scaling.
    return std::fabs(stored - h) <= 0.05 &&
           ui_->cbAlarmOnExit->isChecked() == ini.ReadBool(section, kAlarmOnExitKey, false);
}
