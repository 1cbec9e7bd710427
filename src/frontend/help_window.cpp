/*
 * Builds a top-level help viewer: a bar of Back, Forward and Contents buttons and a find field
 * above a QTextBrowser showing local HTML pages. Back and Forward track the browser's history and
 * are enabled only while it has a page to go to, and the window title follows each page's title.
 * ShowPage loads the page and raises the window only for an existing file. Find searches the page,
 * going round it once, and FindFromField reports a miss in the label beside the field, which any
 * edit of the field clears.
 */
#include "frontend/help_window.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The '&' in a caption marks its Alt key, so it is stripped for the accessible name and tooltip:
// "&Back" reads "Back".
QToolButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QKeySequence& keys) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAccessibleName(QString(caption).remove('&'));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An empty key sequence, as Contents passes, gives the button neither shortcut nor tooltip.
    if (!keys.isEmpty()) {
        button->setShortcut(keys);
        button->setToolTip(QString("%1 (%2)").arg(QString(caption).remove('&'),
                                                  keys.toString(QKeySequence::NativeText)));
    }
    return button;
}
}  // namespace

THelpWindow::THelpWindow(const QUrl& contents, QWidget* parent)
    : QWidget(parent, Qt::Window), contents_(contents) {
    setObjectName("frmHelp");
    setWindowTitle(QApplication::applicationName() + " Help");
    // An open help window does not keep the program running after its main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(720, 640);

    // Made in reading order, which is the order Tab goes: the bar, then the page.
    QToolButton* back = Button(this, "btHelpBack", "&Back", QKeySequence::Back);
    QToolButton* forward = Button(this, "btHelpForward", "&Forward", QKeySequence::Forward);
    QToolButton* home = Button(this, "btHelpContents", "&Contents", QKeySequence());
    edFind_ = new QLineEdit(this);
    QToolButton* next = Button(this, "btHelpFindNext", "&Next", QKeySequence::FindNext);
    QToolButton* previous =
        Button(this, "btHelpFindPrevious", "&Previous", QKeySequence::FindPrevious);
    lbNotFound_ = new QLabel(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("tbHelpPage");
    browser_->setAccessibleName("Help page");
    // Links to the web open in the desktop's browser, and only when the user clicks them.
    browser_->setOpenExternalLinks(true);
    // The page is only read: Tab leaves it rather than stepping through its links (Contents,
    // Back and Find reach every page from the keyboard).
    browser_->setTabChangesFocus(true);
    browser_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                      Qt::LinksAccessibleByMouse);

    // Both start off; backwardAvailable and forwardAvailable, connected below, switch them as
    // history appears.
    back->setEnabled(false);
    forward->setEnabled(false);
    auto* findCaption = new QLabel("F&ind:", this);
    findCaption->setBuddy(edFind_);
    edFind_->setObjectName("edHelpFind");
    edFind_->setAccessibleName("Find");
    edFind_->setClearButtonEnabled(true);
    lbNotFound_->setObjectName("lbHelpNotFound");

    auto* bar = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{back, forward, home}) {
        bar->addWidget(widget);
    }
    // The stretch pushes the find controls to the bar's right end.
    bar->addStretch();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{findCaption, edFind_, next, previous, lbNotFound_}) {
        bar->addWidget(widget);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);

    connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    // Contents goes through ShowPage, so a missing contents file leaves the current page as it is.
    connect(home, &QToolButton::clicked, this, [this] { ShowPage(contents_); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        // A page without a title falls back to the default caption.
        setWindowTitle(title.isEmpty() ? QApplication::applicationName() + " Help" : title);
    });
    connect(edFind_, &QLineEdit::returnPressed, this, [this] { FindFromField(false); });
    connect(edFind_, &QLineEdit::textChanged, lbNotFound_, &QLabel::clear);
    connect(next, &QToolButton::clicked, this, [this] { FindFromField(false); });
    connect(previous, &QToolButton::clicked, this, [this] { FindFromField(true); });
    // Select all, so typing after the Find key replaces the last search.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        edFind_->setFocus(Qt::ShortcutFocusReason);
        edFind_->selectAll();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
}

bool THelpWindow::ShowPage(const QUrl& page) {
    // Anything but an existing local file returns false without loading, showing or raising the
    // window.
    if (!QFileInfo(page.toLocalFile()).isFile()) {
        return false;
    }
    browser_->setSource(page);
    show();
    raise();
    activateWindow();
    return true;
}

QUrl THelpWindow::Page() const {
    return browser_->source();
}

bool THelpWindow::Find(const QString& text, bool backward) {
    // An empty text counts as a miss and leaves the cursor where it is.
    if (text.isEmpty()) {
        return false;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // The search starts at the current cursor, so repeated calls step from match to match; neither
    // the case nor the whole-word flag is set.
    if (browser_->find(text, flags)) {
        return true;
    }
    // Round the page once from its other end.
    QTextCursor cursor = browser_->textCursor();
    // Forward restarts at the page's start, backward at its end; a second miss leaves the cursor
    // at that end.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    browser_->setTextCursor(cursor);
    return browser_->find(text, flags);
}

void THelpWindow::FindFromField(bool backward) {
    // The label is emptied on a hit and says "Not found" on a miss, including an empty field.
    lbNotFound_->setText(Find(edFind_->text(), backward) ? QString() : QString("Not found"));
}
