/*
 * Maps a contact channel's Disabled/Open/Close choice and time onto the high and low limits of an
 * alarm record. Which limit a choice drives, and its trigger value, depends on whether the kind is
 * the analog/counter board. ShowRecord reads a record back into the choice, and EnableTime keeps
 * the time list usable only when editing is on and a choice other than Disabled is made.
 */
#include "alarms/alarm_io_discrete.h"

#include <QComboBox>

#include "alarms/alarm_time_choices.h"
#include "ui_alarm_io_discrete.h"

namespace {
// The inputs of the analog/counter board read 12-bit counts; others read the switch entry.
constexpr double kCounterOpen = 2048.0;
constexpr double kCounterClose = 2047.0;

// Writes the enable flag, value and span of one side, the high side when high is true.
void SetLimit(TAlarmChannelInfo& record, bool high, bool on, double value, int32_t span) {
    if (high) {
        record.HighEnable = on;
        record.HighValue = value;
        record.HighSpan = span;
    } else {
        record.LowEnable = on;
        record.LowValue = value;
        record.LowSpan = span;
    }
}
}  // namespace

TfrmAlarmIODiscrete::TfrmAlarmIODiscrete(int channel, const TSensorKindInfo& kind,
                                         const TSensorSetup& windowSetup, TWarningBox warn,
                                         QWidget* parent)
    : TAlarmContactPage(channel, kind, windowSetup, std::move(warn), parent),
      ui_(std::make_unique<Ui::TfrmAlarmIODiscrete>()) {
    ui_->setupUi(this);
    // Made after setupUi because it wraps the cbTime combo box that setupUi creates.
    time_ = std::make_unique<TKeptTimeList>(ui_->cbTime, AlarmTimeChoices());
    ui_->cbDiscreteAlarm->setCurrentIndex(choiceDisabled);
    EnableTime();
    // activated is emitted only for user picks, so the setCurrentIndex calls in ShowRecord raise
    // no change notice.
    connect(ui_->cbDiscreteAlarm, &QComboBox::activated, this, [this] {
        EnableTime();
        UserChanged();
    });
    connect(ui_->cbTime, &QComboBox::activated, this, [this] { UserChanged(); });
}

TfrmAlarmIODiscrete::~TfrmAlarmIODiscrete() = default;

bool TfrmAlarmIODiscrete::Counter() const {
    return KindInfo().Kind == skAnalogCounter;
}

void TfrmAlarmIODiscrete::EnableTime() {
    ui_->cbTime->setEnabled(editEnabled_ && ui_->cbDiscreteAlarm->currentIndex() != choiceDisabled);
}

// A Counter "Open" sets HighEnable with HighValue 2048 and the chosen time, and switches the low
// side off with value 0.0 and kSpanOff. A switch "Close" sets HighValue 1.0 instead. Disabled
// switches both sides off. The span the record already holds for the firing side is passed to the
// time list along with the choice.
void TfrmAlarmIODiscrete::Encode(TAlarmChannelInfo& record) const {
    const int choice = ui_->cbDiscreteAlarm->currentIndex();
    // The high limit fires on "Close" for a switch entry, on "Open" for a counter input.
    const bool highFires = Counter() ? choice == choiceOpen : choice == choiceClose;
    const bool lowFires = Counter() ? choice == choiceClose : choice == choiceOpen;
    const int32_t keptSpan = highFires ? record.HighSpan : record.LowSpan;
    const int32_t t = time_->Seconds(keptSpan);
    SetLimit(record, true, highFires, highFires && Counter() ? kCounterOpen : 1.0,
             highFires ? t : kSpanOff);
    SetLimit(record, false, lowFires, lowFires && Counter() ? kCounterClose : 0.0,
             lowFires ? t : kSpanOff);
}

void TfrmAlarmIODiscrete::ShowRecord(const TAlarmChannelInfo& record) {
    // When both sides are enabled, the high side wins and its span is shown.
    if (record.HighEnable) {
        ui_->cbDiscreteAlarm->setCurrentIndex(Counter() ? choiceOpen : choiceClose);
        time_->Show(record.HighSpan);
    } else if (record.LowEnable) {
        ui_->cbDiscreteAlarm->setCurrentIndex(Counter() ? choiceClose : choiceOpen);
        time_->Show(record.LowSpan);
    } else {
        ui_->cbDiscreteAlarm->setCurrentIndex(choiceDisabled);
        time_->Clear();
    }
    EnableTime();
}

bool TfrmAlarmIODiscrete::ValidateAlarms() {
    // Only a choice other than Disabled needs a time.
    if (ui_->cbDiscreteAlarm->currentIndex() != choiceDisabled && !time_->HasTime()) {
        return Reject(ui_->cbTime, "Must select a time!");
    }
    return true;
}

void TfrmAlarmIODiscrete::SetEditEnabled(bool enabled) {
    // Stored so that EnableTime, run again later when the choice changes, keeps the time list
    // disabled while editing is off.
    editEnabled_ = enabled;
    ui_->cbDiscreteAlarm->setEnabled(enabled);
    EnableTime();
}
