#pragma once

#include <QWidget>

#include "element/element_records.h"
#include "element/page_values.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class TCalibRecordView;

// The Adjustments page: the element's range, background auto-calibration, signal filtering,
// altitude and outside level, and the adjustment record.
class TAdjustmentsPage : public QWidget {
    Q_OBJECT
  public:
    explicit TAdjustmentsPage(QWidget* parent = nullptr);

    // File > New: the page as a new sensor would have it.
    void Reset();
    void ShowParms(const TAdjustParms& parms);
    TAdjustPageValues Values() const;
    TCalibRecordView& Record() const { return *record_; }
    void SetButtonsEnabled(bool enabled);

    void SetChosen(QRadioButton* button);

  signals:
    void Modified();
    void UpdateClicked();
    void RetrieveClicked();

  private:
    void BuildControls();
    void AutoCalOnClick();
    void AutoCalOffClick();
    void DefaultClick();
    void AdjustClick();
    void SetAutoCalControlsEnabled(bool enabled);
    void SetIntervalEditsReadOnly(bool readOnly);

    QRadioButton* rbSR_[3] = {};
    QButtonGroup* rangeGroup_ = nullptr;
    QRadioButton* rbOn_ = nullptr;
    QRadioButton* rbOff_ = nullptr;
    QRadioButton* rbDefault_ = nullptr;
    QRadioButton* rbAdjust_ = nullptr;
    QLineEdit* edAssumedBckgnd_ = nullptr;
    QLineEdit* edAutoCalFreq_ = nullptr;
    QLineEdit* edStartupAutoCalIntv_ = nullptr;
    QWidget* autoCalSettings_ = nullptr;
    QSlider* tbSignalFilter_ = nullptr;
    QLineEdit* edSignalFilter_ = nullptr;
    QComboBox* cbAltitude_ = nullptr;
    QLineEdit* edOutsideAirLevel_ = nullptr;
    TCalibRecordView* record_ = nullptr;
    QPushButton* btUpdate_ = nullptr;
    QPushButton* btRetrieve_ = nullptr;

    // What the user had typed before "Default" replaced it.
    int32_t adjustedBackground_ = kDefaultAssumedBackground;
    double adjustedFrequency_ = kDefaultAutoCalFrequency;
    double adjustedStartup_ = kDefaultStartupAutoCalInterval;
};
