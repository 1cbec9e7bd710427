#pragma once

#include <QWidget>
#include <climits>

#include "element/element_records.h"
#include "element/page_values.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCalibRecordView;

// The Calibration page: the method (ambient air, nitrogen zero, a comparative value) with
// its value, and the calibration record.
class TCalibrationPage : public QWidget {
    Q_OBJECT
  public:
    explicit TCalibrationPage(QWidget* parent = nullptr);

    // A remembered or given value that stands for none.
    static constexpr int32_t kNoValue = INT32_MAX;

    // Chooses the method (cmNone for none) and shows its value, or the value last typed for
    // it when value is kNoValue.
    void SelectCalibMethod(uint8_t method, int32_t value);
    uint8_t Method() const;
    TCalibPageValues Values() const;
    void SetValueTexts(const QString& ambient, const QString& comparative);
    TCalibRecordView& Record() const { return *record_; }
    void SetButtonsEnabled(bool enabled);

    static const char* const kDescription;

  signals:
    void CalibrateClicked();
    void RetrieveClicked();

  private:
    void Highlight();

    QRadioButton* methods_[3] = {};
    QFrame* panels_[3] = {};
    QLineEdit* edAmbientAirCalib_ = nullptr;
    QLineEdit* edComparitiveCO2_ = nullptr;
    TCalibRecordView* record_ = nullptr;
    QPushButton* btCalibrate_ = nullptr;
    QPushButton* btRetrieve_ = nullptr;
    int32_t rememberedAmbient_ = 450;
    int32_t rememberedComparative_ = 0;
    bool selecting_ = false;
};
