#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

// The program's help: HTML pages of our own, one per topic number, shown in the program's
// own help window. A topic without a page is not an error: nothing opens.
class THelpPages {
  public:
    using Opener = std::function<bool(const QUrl&)>;

    // folder holds "index.html" and "topic-<number>.html"; the opener defaults to the
    // program's help window (tests record the pages instead).
    explicit THelpPages(QString folder, Opener opener = {});

    // True when the page exists and was shown.
    bool ShowTopic(int topic) const;
    bool ShowContents() const;

    QString TopicPath(int topic) const;
    const QString& Folder() const { return folder_; }

    // What the windows say when a page did not open.
    static constexpr const char* kNotOpened =
        "Cannot open the help page. Check that the help pages are installed.";

    // The help folder beside the running executable, or the program's installed one.
    static QString DefaultFolder(const QString& program = "quorvane");

  private:
    bool OpenPage(const QString& path) const;

    QString folder_;
    Opener opener_;
};
