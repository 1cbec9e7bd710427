#include "core/app.h"
#include "core/product.h"
#include "device/virtual_ftdi_driver.h"
#include "frontend/guarded_application.h"
#include "frontend/help_pages.h"
#include "frontend/main_window.h"
#include "frontend/user_messages.h"

int main(int argc, char* argv[]) {
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    TGuardedApplication application(argc, argv);
    TApp app(false, true);
    if (app.CheckPreviousInstance(true)) {
        return 0;
    }
    QApplication::setApplicationDisplayName("Quorvane");

    TMessageBoxes messages;
    THelpPages help(THelpPages::DefaultFolder());
    // Until the command line selects a backend, no device is attached.
    TfrmMain window({&messages, &help, [] { return std::make_shared<TVirtualFtdiDriver>(); }});
    if (window.TerminationRequested()) {
        return 1;
    }
    QObject::connect(&app, &TApp::ActivationRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.show();
    return QApplication::exec();
}
