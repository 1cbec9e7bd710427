#pragma once

#include <QApplication>

// The application object of both programs: an exception that leaves any event handler is
// written to the program's ".err" file and the program goes on; the style marks every focused
// control (TFocusFrameStyle).
class TGuardedApplication : public QApplication {
  public:
    TGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
