/*
 * Builds three fixed-width cells on a status bar. The middle cell is a stack that swaps the
 * operation text for a progress bar. SetPanelText also updates the accessible description and
 * emits a signal. ShowProgress, StepProgress and HideProgress drive the middle cell.
 */
#include "frontend/status_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>

namespace {
// Pixel widths of the device cell, the operation stack and the modified cell, in that order.
constexpr int kPanelWidths[TMainStatusBar::kPanelCount] = {250, 255, 96};
const char* const kPanelNames[TMainStatusBar::kPanelCount] = {"Device status", "Operation status",
                                                              "Modified status"};
}  // namespace

TMainStatusBar::TMainStatusBar(QStatusBar* bar) : QObject(bar) {
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString("MainStatusBarPanel%1").arg(i));
        label->setAccessibleName(kPanelNames[i]);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        panels_[i] = label;
    }
    progress_ = new QProgressBar(bar);
    progress_->setObjectName("pbStatus");
    progress_->setAccessibleName("Progress");
    progress_->setTextVisible(false);

    panel1Stack_ = new QStackedWidget(bar);
    panel1Stack_->addWidget(panels_[1]);
    panel1Stack_->addWidget(progress_);

    // The stack is the middle cell, so its fixed width applies to whichever of text or progress
    // bar is current.
    QWidget* cells[kPanelCount] = {panels_[0], panel1Stack_, panels_[2]};
    for (int i = 0; i < kPanelCount; ++i) {
        cells[i]->setFixedWidth(kPanelWidths[i]);
        bar->addWidget(cells[i]);
    }
}

void TMainStatusBar::SetPanelText(int panel, const QString& text) {
    // Precondition: panel is 0, 1 or 2.
    panels_[panel]->setText(text);
    // The fixed name says which panel it is; a screen reader reads its text here (and is told
    // when it changes).
    panels_[panel]->setAccessibleDescription(text);
    emit PanelTextChanged(panel, text);
}

QString TMainStatusBar::PanelText(int panel) const {
    return panels_[panel]->text();
}

void TMainStatusBar::ShowProgress(int count) {
    progress_->setRange(0, count);
    progress_->setValue(0);
    panel1Stack_->setCurrentWidget(progress_);
    // The first step makes a fresh bar show 1 of count at once; with count 0 it stays at 0.
    StepProgress();
}

void TMainStatusBar::StepProgress() {
    if (progress_->value() < progress_->maximum()) {
        progress_->setValue(progress_->value() + 1);
    }
}

void TMainStatusBar::HideProgress() {
    panel1Stack_->setCurrentWidget(panels_[1]);
}

bool TMainStatusBar::ProgressShown() const {
    return panel1Stack_->currentWidget() == progress_;
}
