#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

// The program's own help viewer: the HTML help pages with their links, Back and Forward,
// Contents and a find field. It opens nothing outside the program but a link to the web that
// the user clicks.
class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    // contents: the page that Contents goes to.
    explicit THelpWindow(const QUrl& contents, QWidget* parent = nullptr);

    // Shows the page (a local file) and brings the window to the front; false when the page
    // cannot be read.
    bool ShowPage(const QUrl& page);
    // The next (or, backward, the previous) place of the text on the page, selected; false
    // when the page does not hold it.
    bool Find(const QString& text, bool backward = false);

    QTextBrowser* Browser() const { return browser_; }
    QUrl Page() const;

  private:
    void FindFromField(bool backward);

    QUrl contents_;
    QTextBrowser* browser_ = nullptr;
    QLineEdit* edFind_ = nullptr;
    QLabel* lbNotFound_ = nullptr;
};
