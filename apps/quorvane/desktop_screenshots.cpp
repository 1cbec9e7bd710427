// Pictures of the window as a desktop shows it, for docs/screenshots: the help window on a
// topic, and the main window's tabs after a Retrieve from a virtual sensor, each under the
// default or a dark palette. Run by scripts/screenshots.sh under Xvfb.
//
//   desktop-screenshots help FILE [--dark]
//   desktop-screenshots tabs FOLDER SCENARIO [--dark]
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "core/product.h"
#include "frontend/help_pages.h"
#include "frontend/help_window.h"
#include "frontend/main_window.h"
#include "frontend/palette_colours.h"
#include "frontend/user_messages.h"
#include "screenshots.h"
#include "sim/backend.h"

namespace {
constexpr int kGettingStartedTopic = 86;
constexpr int kSettleMs = 300;

// Boxes are not pictured: a Retrieve's success box would wait for a click.
class TUnattendedMessages final : public IUserMessages {
  public:
    void Error(QWidget*, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", text.toLocal8Bit().constData());
    }
    void Warning(QWidget*, const QString& text) override { Error(nullptr, text); }
    void Information(QWidget*, const QString&) override {}
    bool Question(QWidget*, const QString&) override { return true; }
    void Beep(TBeep) override {}
};

int SaveHelpWindow(const QString& file) {
    const THelpPages help(THelpPages::DefaultFolder());
    if (!help.ShowTopic(kGettingStartedTopic)) {
        std::fprintf(stderr, "no help pages in %s\n", help.Folder().toLocal8Bit().constData());
        return 1;
    }
    THelpWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<THelpWindow*>(widget)) {
            window = shown;
        }
    }
    window->Find("Retrieve");
    int result = 1;
    QTimer::singleShot(kSettleMs, [&] {
        result = window->grab().save(file) ? 0 : 1;
        std::fprintf(stderr, "%s %s\n", result == 0 ? "Saved" : "Could not save",
                     file.toLocal8Bit().constData());
        QApplication::quit();
    });
    QApplication::exec();
    return result;
}

int SaveTabs(const QString& folder, const std::string& scenario) {
    TUnattendedMessages messages;
    THelpPages help(THelpPages::DefaultFolder(), [](const QUrl&) { return true; });
    TBackend backend;
    const auto createDriver = [&]() -> std::shared_ptr<IFtdiDriver> {
        backend = MakeBackend({"", scenario});
        if (!backend.driver) {
            throw std::runtime_error(backend.error);
        }
        return std::shared_ptr<IFtdiDriver>(std::move(backend.driver));
    };
    TfrmMain window({&messages, &help, createDriver, TDesktopServices{}});
    if (window.TerminationRequested()) {
        return 1;
    }
    window.show();
    ScheduleTabScreenshots(window, folder);
    return QApplication::exec();
}
}  // namespace

int main(int argc, char* argv[]) {
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.contains("--dark")) {
        QApplication::setPalette(DarkPalette());
    }
    if (arguments.size() >= 2 && arguments[0] == "help") {
        return SaveHelpWindow(arguments[1]);
    }
    if (arguments.size() >= 3 && arguments[0] == "tabs") {
        return SaveTabs(arguments[1], arguments[2].toStdString());
    }
    std::fprintf(stderr,
                 "usage: desktop-screenshots help FILE [--dark]\n"
                 "       desktop-screenshots tabs FOLDER SCENARIO [--dark]\n");
    return 2;
}
