#include "frontend/guarded_application.h"

#include "core/unhandled_exception.h"

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    GuardUnhandled([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
