#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

// Carbelin's about window: the version and where help and cables come from. It doubles as
// the splash at start-up; a click anywhere closes it.
class TAboutWindow : public QDialog {
    Q_OBJECT
  public:
    TAboutWindow(const QString& version, QWidget* parent = nullptr);

    // Shown without waiting, hidden again after ms.
    void ShowAsSplash(int ms);
    // The licence, the Qt version and the folders, below the version.
    void SetDetails(const QString& details);
    int SplashTimeMs() const { return splashMs_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QLabel* details_;
    QTimer splashTimer_;
    int splashMs_ = 0;
};

// Help > "Acknowledgements...": one line of thanks and OK.
class TAcknowledgementsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TAcknowledgementsDialog(QWidget* parent = nullptr);
};
