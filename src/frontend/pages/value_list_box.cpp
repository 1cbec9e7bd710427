/*
 * Wraps a combo box so that it can show a sensor value no item equals and still give that value
 * back. hasShown_ and shown_ hold the value from the last Show, and picked_ turns true once the
 * user activates an item. Value returns shown_ until that happens. Fill rebuilds the items and
 * reselects by value.
 */
#include "frontend/pages/value_list_box.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

TValueListBox::TValueListBox(QComboBox* box, QLabel* sensorLabel) : box_(box), label_(sensorLabel) {
    // activated fires only on a user choice, never on setCurrentIndex, so Show and Fill never mark
    // the value as picked.
    QObject::connect(box_, &QComboBox::activated, box_, [this] { Picked(); });
    SetLabel({});
}

void TValueListBox::HideSensorValue() {
    if (label_ != nullptr) {
        label_->hide();
    }
}

void TValueListBox::Fill(const TSelectionTable& entries) {
    // Read before clear, because clear drops the selection.
    const int32_t selected = SelectedValue(-1);
    const bool hadSelection = box_->currentIndex() >= 0;
    box_->clear();
    for (const TListBoxSelection& entry : entries) {
        box_->addItem(QString::fromStdString(entry.Name), entry.Value);
    }
    box_->setMaxVisibleItems(std::max(1, static_cast<int>(entries.size())));
    // Example: with 90 shown and no pick, filling with the items 30 and 90 selects 90 through
    // findData. If the user had picked 120 and the new items lack it, findData gives -1 and
    // nothing is selected.
    const int32_t again = picked_ ? selected : shown_;
    const bool reselect = picked_ ? hadSelection : hasShown_;
    box_->setCurrentIndex(reselect ? box_->findData(again) : -1);
}

void TValueListBox::Show(int32_t value, int index, const QString& labelText) {
    hasShown_ = true;
    shown_ = value;
    picked_ = false;
    box_->setCurrentIndex(index);
    SetLabel(labelText);
}

void TValueListBox::ShowNearest(int32_t value) {
    const TNearestChoice choice = SelectNearest(value, ItemValues());
    // shown_ keeps the exact value even though the selected item is only its nearest.
    Show(value, choice.Index, choice.OutOfRange ? QString::number(value) : QString());
}

void TValueListBox::Clear() {
    hasShown_ = false;
    picked_ = false;
    box_->setCurrentIndex(-1);
    SetLabel({});
}

int32_t TValueListBox::Value(int32_t fallback) const {
    if (hasShown_ && !picked_) {
        return shown_;
    }
    return SelectedValue(fallback);
}

int32_t TValueListBox::SelectedValue(int32_t fallback) const {
    return box_->currentIndex() >= 0 ? box_->currentData().toInt() : fallback;
}

std::vector<int32_t> TValueListBox::ItemValues() const {
    std::vector<int32_t> values;
    for (int i = 0; i < box_->count(); ++i) {
        values.push_back(box_->itemData(i).toInt());
    }
    return values;
}

void TValueListBox::Picked() {
    picked_ = true;
    SetLabel({});
}

void TValueListBox::SetLabel(const QString& text) {
    if (label_ != nullptr) {
        label_->setText(text);
        label_->setVisible(!text.isEmpty());
    }
}
