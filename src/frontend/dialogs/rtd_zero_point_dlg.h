#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;

// "RTD Zero Point Calibration": which channel to calibrate (1 or 2).
class TfrmRTDZeroPointCalibQuery : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmRTDZeroPointCalibQuery(QWidget* parent = nullptr);
    // The chosen item as 1 or 2; none on Cancel.
    std::optional<int> Ask();

  protected:
    TfrmRTDZeroPointCalibQuery(QWidget* parent, const QString& caption, const QString& text,
                               const QStringList& items);

  private:
    QLabel* lbDirection_;
    QComboBox* cbChannelSelect_;
};

// " Set Number of Channels ": one or two display channels.
class TfrmDisplaySetNoChannelsQuery : public TfrmRTDZeroPointCalibQuery {
    Q_OBJECT
  public:
    explicit TfrmDisplaySetNoChannelsQuery(QWidget* parent = nullptr);
};
