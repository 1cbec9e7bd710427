#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QStatusBar;

// The main window's three status panels: 0 the device, 1 the running operation (with the
// progress bar pbStatus in its place while an operation shows progress), 2 "Modified".
class TMainStatusBar : public QObject {
    Q_OBJECT
  public:
    explicit TMainStatusBar(QStatusBar* bar);

    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;

    // Shows pbStatus in panel 1 at position 0 with the range 0..count and steps it once.
    void ShowProgress(int count);
    // Steps pbStatus by one unless it is at its maximum.
    void StepProgress();
    // Panel 1 shows its text again.
    void HideProgress();
    bool ProgressShown() const;
    QProgressBar* ProgressBar() const { return progress_; }

    static constexpr int kPanelCount = 3;

  signals:
    void PanelTextChanged(int panel, const QString& text);

  private:
    QLabel* panels_[kPanelCount] = {};
    QStackedWidget* panel1Stack_ = nullptr;
    QProgressBar* progress_ = nullptr;
};
