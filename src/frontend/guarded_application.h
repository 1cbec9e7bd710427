#pragma once

#include <QApplication>

// The application object: an exception that leaves any event handler is written to the
// program's ".err" file and the program goes on.
class TGuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
