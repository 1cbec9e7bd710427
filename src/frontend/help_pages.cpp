#include "frontend/help_pages.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include "frontend/help_window.h"

namespace {
// The help window of one set of pages, made when first asked for and gone with the pages.
struct THelpViewer {
    QUrl contents;
    QPointer<THelpWindow> window;

    ~THelpViewer() { delete window; }

    bool Show(const QUrl& page) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // A modal dialog blocks every other window: its help belongs to it and goes with
            // it.
            auto* own = new THelpWindow(contents, modal);
            own->setAttribute(Qt::WA_DeleteOnClose);
            if (!own->ShowPage(page)) {
                delete own;
                return false;
            }
            return true;
        }
        if (window == nullptr) {
            window = new THelpWindow(contents);
        }
        return window->ShowPage(page);
    }
};
}  // namespace

THelpPages::THelpPages(QString folder, Opener opener)
    : folder_(std::move(folder)), opener_(std::move(opener)) {
    if (!opener_) {
        auto viewer = std::make_shared<THelpViewer>();
        viewer->contents =
            QUrl::fromLocalFile(QFileInfo(folder_ + "/index.html").absoluteFilePath());
        opener_ = [viewer](const QUrl& url) { return viewer->Show(url); };
    }
}

QString THelpPages::DefaultFolder(const QString& program) {
    // Beside the program in a build folder; in share/<program> once installed.
    const QString beside = QCoreApplication::applicationDirPath() + "/help";
    if (QFileInfo(beside).isDir()) {
        return beside;
    }
    return QCoreApplication::applicationDirPath() + "/../share/" + program + "/help";
}

QString THelpPages::TopicPath(int topic) const {
    return folder_ + QString("/topic-%1.html").arg(topic);
}

bool THelpPages::ShowTopic(int topic) const {
    return OpenPage(TopicPath(topic));
}

bool THelpPages::ShowContents() const {
    return OpenPage(folder_ + "/index.html");
}

bool THelpPages::OpenPage(const QString& path) const {
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    return opener_(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
