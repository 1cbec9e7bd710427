// The yardstick of the start-up benchmark: a bare Qt main window with a menu bar and a status
// bar, nothing else, started and shown the way Quorvane is.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare window");
    window.menuBar()->addMenu("&File");
    window.setCentralWidget(new QLabel("Bare window"));
    window.statusBar()->showMessage("Ready");
    window.show();
    return QApplication::exec();
}
