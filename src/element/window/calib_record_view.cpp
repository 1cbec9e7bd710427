/*
 * Builds the calibration-record controls into rows row to row+2 of a page's grid and keeps them in
 * step. ShowRecord and Clear fill them from code, while the user's changes to the date, the tick
 * box or the name emit Edited. Fills from code go through ShowNextCalibration, whose signal
 * blockers stop them from emitting Edited, so only the user's own changes mark a page modified.
 * Every change of date or tick runs Recolour, which tints the picker red and sets the past-due
 * hint whenever the ticked date is not after today.
 */
#include "element/window/calib_record_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "element/element_time.h"
#include "element/page_validation.h"
#include "frontend/palette_colours.h"

TCalibRecordView::TCalibRecordView(QWidget* page, QGridLayout* grid, int row, const QString& prefix)
    : QObject(page) {
    auto* atCaption = new QLabel("Last Calibrated:", page);
    at_ = new QLabel(page);
    at_->setObjectName("lb" + prefix + "CalibratedAt");
    at_->setAccessibleName("Last Calibrated");
    atCaption->setBuddy(at_);
    grid->addWidget(atCaption, row, 0);
    grid->addWidget(at_, row, 1);

    nextTicked_ = new QCheckBox("&Next Calibration:", page);
    nextTicked_->setObjectName("chk" + prefix + "NextCalibration");
    next_ = new QDateEdit(page);
    next_->setObjectName("dtp" + prefix + "NextCalibration");
    next_->setAccessibleName("Next Calibration");
    next_->setCalendarPopup(true);
    next_->setAutoFillBackground(true);
    grid->addWidget(nextTicked_, row + 1, 0);
    grid->addWidget(next_, row + 1, 1);

    auto* byCaption = new QLabel("Calibrated &By:", page);
    by_ = new QLineEdit(page);
    by_->setObjectName("ed" + prefix + "CalibratedBy");
    by_->setMaxLength(90);  // three memory packets of 30 characters
    byCaption->setBuddy(by_);
    grid->addWidget(byCaption, row + 2, 0);
    grid->addWidget(by_, row + 2, 1);

    // Date and tick changes both recolour first, since either one can make the record due or not
    // due.
    connect(next_, &QDateEdit::dateChanged, this, [this] {
        Recolour();
        emit Edited();
    });
    // Unticking also disables the picker, so a next calibration that is switched off cannot be
    // edited.
    connect(nextTicked_, &QCheckBox::toggled, this, [this](bool ticked) {
        next_->setEnabled(ticked);
        Recolour();
        emit Edited();
    });
    // textEdited fires only for typing and not for setText, so ShowRecord and Clear do not emit
    // Edited through this connection.
    connect(by_, &QLineEdit::textEdited, this, &TCalibRecordView::Edited);
}

void TCalibRecordView::ShowRecord(const TSensCalibInfo& record) {
    // An invalid record shows "never", an unticked picker set to the current time, and the
    // never-calibrated text in the name field.
    if (!record.Valid) {
        at_->setText("never");
        ShowNextCalibration(ElementNow(), false);
        by_->setText(kNeverCalibrated);
        return;
    }
    SetCalibratedAt(record.CalibratedAt);
    // A record without a next calibration shows the picker switched off.
    ShowNextCalibration(record.NextCalibration, record.NextCalibration != kNoNextCalibration);
    by_->setText(QString::fromStdString(record.CalibratedBy));
}

void TCalibRecordView::Clear() {
    at_->clear();
    ShowNextCalibration(ElementNow(), true);
    by_->clear();
}

void TCalibRecordView::SetCalibratedAt(TElementDateTime when) {
    // Only the local short date is shown; the time of day is dropped.
    at_->setText(QLocale().toString(FromElementDateTime(when).date(), QLocale::ShortFormat));
}

void TCalibRecordView::ShowNextCalibration(TElementDateTime when, bool ticked) {
    // Blocking both senders keeps the setDate and setChecked below from running the connected
    // lambdas, so no Edited is emitted; that is why Recolour is called by hand at the end.
    const QSignalBlocker blockDate(next_);
    const QSignalBlocker blockTick(nextTicked_);
    // "No next calibration" shows today, unticked.
    next_->setDate(when == kNoNextCalibration ? QDate::currentDate()
                                              : FromElementDateTime(when).date());
    nextTicked_->setChecked(ticked);
    next_->setEnabled(ticked);
    Recolour();
}

bool TCalibRecordView::NextCalibrationTicked() const {
    return nextTicked_->isChecked();
}

TElementDateTime TCalibRecordView::NextCalibration() const {
    // The date is read even when the box is unticked; callers pair it with NextCalibrationTicked.
    return ToElementDateTime(QDateTime(next_->date(), QTime(0, 0)));
}

QString TCalibRecordView::CalibratedBy() const {
    return by_->text();
}

void TCalibRecordView::Recolour() {
    // Due on the day itself: only a day after today is in the future. A record without a
    // next calibration is never due.
    const bool due = nextTicked_->isChecked() && !IsFutureDay(NextCalibration(), ElementNow());
    // Red on the theme's own base, deep enough for its text colour to stay readable.
    QPalette palette = QApplication::palette(next_);
    // The palette comes from the application rather than from the picker, so it holds no earlier
    // tint; a date that stops being due loses its red here.
    if (due) {
        palette.setColor(QPalette::Base, TintedBase(palette, Qt::red, 0.6));
    }
    next_->setPalette(palette);
    next_->setToolTip(due ? kPastDueHint : QString());
}
