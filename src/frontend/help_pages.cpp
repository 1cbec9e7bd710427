#include "frontend/help_pages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

THelpPages::THelpPages(QString folder, Opener opener)
    : folder_(std::move(folder)), opener_(std::move(opener)) {
    if (!opener_) {
        opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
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
