#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QPushButton;

// "Calibrate Proximity Attention Sensor": the procedure's instructions and its start. The
// callback sends the command and returns an error text, which goes to showError.
class TfrmIRSensCalib : public QDialog {
    Q_OBJECT
  public:
    using StartFn = std::function<std::string()>;
    using ShowErrorFn = std::function<void(const std::string& error)>;
    TfrmIRSensCalib(StartFn start, ShowErrorFn showError, QWidget* parent = nullptr);

    void StartCalibration();

  private:
    StartFn start_;
    ShowErrorFn showError_;
    QPushButton* btnStartCalib_;
    QPushButton* btnCancel_;
};
