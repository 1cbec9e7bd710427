#pragma once

#include <QString>
#include <vector>

#include "model/selection.h"

class QComboBox;
class QLabel;

// A drop-down list of a value table, with the label beside it that shows the sensor's own
// value when no item equals it. It remembers the value it last showed from a sensor: until
// the user picks an item, that value is what it gives back, so an Update without edits
// writes back what the sensor holds even where no item equals it.
class TValueListBox {
  public:
    // The label may be null (a list without a sensor-value label).
    TValueListBox(QComboBox* box, QLabel* sensorLabel);
    TValueListBox(const TValueListBox&) = delete;
    TValueListBox& operator=(const TValueListBox&) = delete;

    // Replaces the items; the value last shown from a sensor is selected again.
    void Fill(const TSelectionTable& entries);
    // Shows a sensor's value: selects the item (or none, -1) and shows the label text beside
    // it (hidden when empty).
    void Show(int32_t value, int index, const QString& labelText);
    // SelectNearest on the items; the label shows the number when it lies outside them.
    void ShowNearest(int32_t value);
    // No selection, no sensor value.
    void Clear();
    // The sensor-value label goes; the value stays what it gives back.
    void HideSensorValue();

    // The value to store: the one shown while the user has not picked an item, else the
    // selected item's; fallback when neither exists.
    int32_t Value(int32_t fallback) const;
    // The selected item's value; fallback when none is selected.
    int32_t SelectedValue(int32_t fallback) const;
    std::vector<int32_t> ItemValues() const;
    QComboBox* Box() const { return box_; }

  private:
    // The user picked an item.
    void Picked();
    void SetLabel(const QString& text);

    QComboBox* box_;
    QLabel* label_;
    bool hasShown_ = false;
    int32_t shown_ = 0;
    bool picked_ = false;
};
