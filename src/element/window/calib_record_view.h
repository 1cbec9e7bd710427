#pragma once

#include <QObject>
#include <QString>

#include "element/element_records.h"

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The three controls that show a calibration record on a page: when it was calibrated, the
// next calibration (a date that can be switched off) and who calibrated. A next calibration
// that is due is shown red with a hint.
class TCalibRecordView : public QObject {
    Q_OBJECT
  public:
    // Creates the controls in rows row.. of the grid; names are prefixed by the page's
    // (for example "Adjust": lbAdjustCalibratedAt, dtpAdjustNextCalibration,
    // edAdjustCalibratedBy).
    TCalibRecordView(QWidget* page, QGridLayout* grid, int row, const QString& prefix);

    void ShowRecord(const TSensCalibInfo& record);
    // Empty date, next calibration today (so due), nobody.
    void Clear();
    void SetCalibratedAt(TElementDateTime when);

    bool NextCalibrationTicked() const;
    // The chosen next calibration as a whole local day (midnight).
    TElementDateTime NextCalibration() const;
    QString CalibratedBy() const;

    static constexpr const char* kPastDueHint = "Calibration is past due!";
    static constexpr const char* kNeverCalibrated = "never calibrated";

  signals:
    void Edited();

  private:
    void ShowNextCalibration(TElementDateTime when, bool ticked);
    void Recolour();

    QLabel* at_ = nullptr;
    QCheckBox* nextTicked_ = nullptr;
    QDateEdit* next_ = nullptr;
    QLineEdit* by_ = nullptr;
};
