/*
 * Runs every event delivery inside GuardUnhandled and returns whether the receiver handled it; at
 * construction it wraps the style Qt chose in a TFocusFrameStyle named after that style.
 */
#include "frontend/guarded_application.h"

#include <QStyle>

#include "core/unhandled_exception.h"
#include "frontend/focus_frame_style.h"

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(new TFocusFrameStyle(style()->name()));
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    GuardUnhandled([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
