/*
 * Edits the contact input's alarm as a mode, an active state and a filter time, and maps those
 * choices onto the channel's high and low limit record. Encode turns on the limit for the active
 * state at a fixed threshold with the mode's span. ShowRecord reads the mode back from the span of
 * the enabled limit, and any span other than the two logging markers counts as a filter time.
 * ApplyModeControls and ShowModeMarks run after every mode change: in the constructor, on the mode
 * box and in ShowRecord. The saved time index and active state carry the user's choices across
 * those changes.
 */
#include "alarms/alarm_adv_io_discrete.h"

#include <QComboBox>
#include <QLabel>

#include "alarms/alarm_time_choices.h"
#include "ui_alarm_adv_io_discrete.h"

namespace {
// Thresholds of the contact input in counts: above the high one it is open.
constexpr double kOpenThreshold = 2048.0;
// This is the low limit when the active state is Close. ShowRecord tells a record with no limit
// enabled apart by comparing its high value with kOpenThreshold.
constexpr double kCloseThreshold = 2047.0;

// The Alarm, Annunciate and Event marks of one mode; an empty string shows no mark.
struct TModeMarks {
    const char* Alarm;
    const char* Annunciate;
    const char* Event;
};
// Indexed by TMode, so the rows must stay in the order modeCountOnly, modeTimeFiltered,
// modeLogAlarm, modeLogNoAlarm. ShowModeMarks checks the index before using it.
constexpr TModeMarks kMarks[] = {
    {"", "", ""},     // Disabled - Count Only
    {"X", "X", "X"},  // Time Filtered
    {"X", "", "X"},   // Log Changes and Alarm
    {"", "", "X"},    // Log Changes no Alarm
};
}  // namespace

TfrmAlarmAdvIODiscrete::TfrmAlarmAdvIODiscrete(int channel, const TSensorKindInfo& kind,
                                               const TSensorSetup& windowSetup, TWarningBox warn,
                                               QWidget* parent)
    : TAlarmContactPage(channel, kind, windowSetup, std::move(warn), parent),
      ui_(std::make_unique<Ui::TfrmAlarmAdvIODiscrete>()) {
    ui_->setupUi(this);
    // The time list must exist before ApplyModeControls runs, since that method reads and sets its
    // box.
    time_ = std::make_unique<TKeptTimeList>(ui_->cbTime, FilterTimeChoices());
    // The controls and marks are first set for count only. The mode box is then left with no
    // selection until ShowRecord picks a mode.
    ApplyModeControls(modeCountOnly);
    ShowModeMarks(modeCountOnly);
    ui_->cbAlarmMode->setCurrentIndex(-1);
    // UserChanged runs first, so from then on ReadIntoSetup encodes the page instead of giving
    // back the shown record.
    connect(ui_->cbAlarmMode, &QComboBox::activated, this, [this] {
        UserChanged();
        ApplyModeControls(Mode());
        ShowModeMarks(Mode());
    });
    connect(ui_->cbActiveState, &QComboBox::activated, this, [this] { UserChanged(); });
    connect(ui_->cbTime, &QComboBox::activated, this, [this] { UserChanged(); });
}

TfrmAlarmAdvIODiscrete::~TfrmAlarmAdvIODiscrete() = default;

int TfrmAlarmAdvIODiscrete::Mode() const {
    return ui_->cbAlarmMode->currentIndex();
}

void TfrmAlarmAdvIODiscrete::ApplyModeControls(int mode) {
    // Index -1, meaning no selection, leaves the controls as they are.
    if (mode < modeCountOnly || mode > modeLogNoAlarm) {
        return;
    }
    ui_->cbActiveState->setEnabled(editEnabled_);
    ui_->lbActiveStateLabel->setEnabled(editEnabled_);
    // Every mode change puts back the active state that ShowRecord last showed.
    ui_->cbActiveState->setCurrentIndex(savedActiveState_);
    const bool filtered = mode == modeTimeFiltered;
    if (filtered) {
        ui_->cbTime->setCurrentIndex(savedTimeIndex_);
    } else {
        // Leaving time filtered keeps the current time index, so that going back restores it; the
        // box then shows no time.
        savedTimeIndex_ = ui_->cbTime->currentIndex();
        ui_->cbTime->setCurrentIndex(-1);
    }
    ui_->cbTime->setEnabled(editEnabled_ && filtered);
    ui_->lbTimeLabel->setEnabled(editEnabled_ && filtered);
    // Only the visible tab drives the host's Alarm On Exit box; Activated sends the signal when
    // this tab becomes current.
    if (IsActivePage()) {
        emit TimeFilterMode(filtered);
    }
}

void TfrmAlarmAdvIODiscrete::ShowModeMarks(int mode) {
    if (mode < modeCountOnly || mode > modeLogNoAlarm) {
        return;
    }
    const TModeMarks& marks = kMarks[mode];
    const auto mark = [](QLabel* label, const QString& labelText, const char* text) {
        label->setText(text);
        // The mark alone says nothing to a screen reader; its row's label does.
        label->setAccessibleName(labelText + " " + (QString(text).isEmpty() ? "no" : "yes"));
    };
    mark(ui_->lbAlarm, ui_->lbAlarmLabel->text(), marks.Alarm);
    mark(ui_->lbAnnun, ui_->lbAnnunLabel->text(), marks.Annunciate);
    mark(ui_->lbEvent, ui_->lbEventLabel->text(), marks.Event);
}

void TfrmAlarmAdvIODiscrete::Activated() {
    emit TimeFilterMode(Mode() == modeTimeFiltered);
}

// Example: Open with time filtered, where the time list yields 30, gives HighEnable true,
// HighValue 2048, HighSpan 30, LowEnable false, LowValue 0 and LowSpan off.
void TfrmAlarmAdvIODiscrete::Encode(TAlarmChannelInfo& record) const {
    const bool open = ui_->cbActiveState->currentIndex() == stateOpen;
    const int mode = Mode();
    // The time list gets the span of the side that is active now and keeps it when no time is
    // selected.
    const int32_t keptSpan = open ? record.HighSpan : record.LowSpan;
    int32_t activeSpan = time_->Seconds(keptSpan);
    // The other modes replace the time with a marker span, or with off for count only.
    if (mode == modeLogAlarm) {
        activeSpan = kSpanLogChangesAlarm;
    } else if (mode == modeLogNoAlarm) {
        activeSpan = kSpanLogChangesNoAlarm;
    } else if (mode == modeCountOnly) {
        activeSpan = kSpanOff;
    }
    record.HighEnable = open;
    record.HighValue = open ? kOpenThreshold : 1.0;
    record.HighSpan = open ? activeSpan : kSpanOff;
    record.LowEnable = !open;
    record.LowValue = open ? 0.0 : kCloseThreshold;
    record.LowSpan = open ? kSpanOff : activeSpan;
    if (mode == modeCountOnly) {
        // Both limits go out switched off by their span, the high value carrying the state.
        record.HighEnable = true;
        record.LowEnable = true;
    }
}

// Only when neither limit is enabled is the state read from the high value, and the mode stays
// count only. Otherwise the enabled limit, high first, gives the state and its span gives the
// mode.
void TfrmAlarmAdvIODiscrete::ShowRecord(const TAlarmChannelInfo& record) {
    int mode = modeCountOnly;
    int state = stateClose;
    int32_t time = 0;
    if (record.HighEnable || record.LowEnable) {
        state = record.HighEnable ? stateOpen : stateClose;
        const int32_t span = record.HighEnable ? record.HighSpan : record.LowSpan;
        if (span == kSpanLogChangesAlarm) {
            mode = modeLogAlarm;
        } else if (span == kSpanLogChangesNoAlarm) {
            mode = modeLogNoAlarm;
        } else {
            mode = modeTimeFiltered;
            time = span;
        }
    } else {
        state = record.HighValue >= kOpenThreshold ? stateOpen : stateClose;
    }
    ui_->cbAlarmMode->setCurrentIndex(mode);
    ui_->cbActiveState->setCurrentIndex(state);
    // Saved so that later mode changes restore this state.
    savedActiveState_ = state;
    time_->Show(time);
    // The index the time list chose for this span becomes the one restored when the user goes back
    // to time filtered.
    savedTimeIndex_ = ui_->cbTime->currentIndex();
    ApplyModeControls(mode);
    ShowModeMarks(mode);
}

// The checks run in order and stop at the first failure, which Reject reports on the named box.
bool TfrmAlarmAdvIODiscrete::ValidateAlarms() {
    if (ui_->cbActiveState->currentIndex() < 0) {
        return Reject(ui_->cbActiveState, "Must select an Active State!");
    }
    if (Mode() == modeTimeFiltered && !time_->HasTime()) {
        return Reject(ui_->cbTime, "Must select a time!");
    }
    return true;
}

// Disabling greys every control. Enabling works the state and time boxes out again from the mode,
// since their enabled state depends on it.
void TfrmAlarmAdvIODiscrete::SetEditEnabled(bool enabled) {
    editEnabled_ = enabled;
    for (QLabel* label :
         {ui_->lbModeLabel, ui_->lbActiveStateLabel, ui_->lbTimeLabel, ui_->lbAlarmLabel,
          ui_->lbAnnunLabel, ui_->lbEventLabel, ui_->lbAlarm, ui_->lbAnnun, ui_->lbEvent}) {
        label->setEnabled(enabled);
    }
    ui_->cbAlarmMode->setEnabled(enabled);
    if (enabled) {
        ApplyModeControls(Mode());
        ShowModeMarks(Mode());
    } else {
        ui_->cbActiveState->setEnabled(false);
        ui_->cbTime->setEnabled(false);
    }
}
