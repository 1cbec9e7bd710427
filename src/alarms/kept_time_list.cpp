/*
 * Wraps a combo box so that a span read from a setup survives being shown and read back. Show
 * selects the nearest item and records the exact span, and the box's activated signal marks a user
 * pick. Seconds returns the recorded span until the user picks or the selection moves, so a span
 * of 20 s shown on its nearest item still reads 20.
 */
#include "alarms/kept_time_list.h"

#include <QComboBox>

TKeptTimeList::TKeptTimeList(QComboBox* box, const TSelectionTable& items) : box_(box) {
    box_->clear();
    for (const TListBoxSelection& item : items) {
        box_->addItem(QString::fromStdString(item.Name), item.Value);
        values_.push_back(item.Value);
    }
    box_->setMaxVisibleItems(static_cast<int>(items.size()));
    // No item is selected until Show runs.
    box_->setCurrentIndex(-1);
    // Set on any user pick, even of the item already shown, so the picked item's seconds replace
    // the exact span.
    QObject::connect(box_, &QComboBox::activated, box_, [this] { picked_ = true; });
}

void TKeptTimeList::Show(int32_t seconds) {
    hasShown_ = true;
    picked_ = false;
    shown_ = seconds;
    shownIndex_ = SelectNearest(seconds, values_).Index;
    box_->setCurrentIndex(shownIndex_);
}

void TKeptTimeList::Clear() {
    hasShown_ = false;
    picked_ = false;
    box_->setCurrentIndex(-1);
}

bool TKeptTimeList::HasSelection() const {
    return box_->currentIndex() >= 0;
}

bool TKeptTimeList::Kept() const {
    return hasShown_ && !picked_ && box_->currentIndex() == shownIndex_;
}

int32_t TKeptTimeList::Seconds(int32_t fallback) const {
    if (Kept()) {
        return shown_;
    }
    return HasSelection() ? box_->currentData().toInt() : fallback;
}
