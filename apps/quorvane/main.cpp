#include <QMainWindow>

#include "core/app.h"
#include "core/product.h"
#include "frontend/guarded_application.h"

int main(int argc, char* argv[]) {
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    TGuardedApplication application(argc, argv);
    TApp app(false, true);
    if (app.CheckPreviousInstance(true)) {
        return 0;
    }
    QApplication::setApplicationDisplayName("Quorvane");

    QMainWindow window;
    window.setObjectName("frmMain");
    window.setWindowTitle("Quorvane");
    window.resize(800, 600);
    QObject::connect(&app, &TApp::ActivationRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.show();
    return QApplication::exec();
}
