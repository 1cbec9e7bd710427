#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QPushButton;

// "Advanced Tools": a column of maintenance and calibration commands. The owner supplies each
// button's action; a button without one is hidden. Hidden buttons above the RTD button keep
// their place, those below it close up.
class TfrmToolsAdvanced : public QDialog {
    Q_OBJECT
  public:
    enum TTool {
        ResetBaudRate,
        ResetRadio,
        ClearLog,
        CalibrateRtdChannel,
        ProximitySensorCalibration,
        AdjustContrast,
        SetNumberOfChannels,
        kToolCount
    };
    using Action = std::function<void(TfrmToolsAdvanced& dialog)>;

    explicit TfrmToolsAdvanced(QWidget* parent = nullptr);

    // shown: an action that is supplied may still be hidden (Clear Log by a setting).
    void SetAction(TTool tool, Action action, bool shown = true);
    // Off while an action runs.
    void SetToolButtonsEnabled(bool enabled);
    QPushButton* Button(TTool tool) const { return buttons_[tool]; }

  private:
    std::array<QPushButton*, kToolCount> buttons_{};
    std::array<Action, kToolCount> actions_{};
};
