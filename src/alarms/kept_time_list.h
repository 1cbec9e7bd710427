#pragma once

#include <cstdint>
#include <vector>

#include "model/selection.h"

class QComboBox;

// A time list that remembers the span it was shown with. The list selects the nearest item
// (none beyond the last); until the user picks an item, and while the list shows what it
// was shown with, the exact span is what it gives back.
class TKeptTimeList {
  public:
    TKeptTimeList(QComboBox* box, const TSelectionTable& items);
    // The list's signal refers to this object.
    TKeptTimeList(const TKeptTimeList&) = delete;
    TKeptTimeList& operator=(const TKeptTimeList&) = delete;

    void Show(int32_t seconds);
    // No selection, no span kept.
    void Clear();

    bool HasSelection() const;
    // A selected item, or the span shown from a setup that the list cannot show: a value
    // read from the sensor passes unedited.
    bool HasTime() const { return HasSelection() || Kept(); }
    // The kept span, else the selected item's seconds, else the fallback.
    int32_t Seconds(int32_t fallback) const;
    QComboBox* Box() const { return box_; }

  private:
    bool Kept() const;

    QComboBox* box_;
    std::vector<int32_t> values_;
    bool hasShown_ = false;
    bool picked_ = false;
    int32_t shown_ = 0;
    int shownIndex_ = -1;
};
