// The desktop's usual keys, shown in the menus: Ctrl+Q quits, F1 opens the help of the page
// in front, F5 retrieves, Ctrl+S saves the setup and Ctrl+U updates after a question.
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "frontend/help_pages.h"
#include "frontend/main_window.h"
#include "ui_main_window.h"

namespace {
constexpr int kGettingStartedTopic = 86;
constexpr int kAlarmsTopic = 146;

// Keeps a menu item as enabled as the button it stands for, so that its key does nothing
// while the button cannot be pressed.
class TEnabledMirror : public QObject {
  public:
    TEnabledMirror(QPushButton* button, QAction* item) : QObject(item), item_(item) {
        button->installEventFilter(this);
        item_->setEnabled(button->isEnabled());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            item_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        }
        return false;
    }

  private:
    QAction* item_;
};

QAction* MenuItem(QWidget* owner, const char* name, const QString& caption,
                  const QKeySequence& keys) {
    auto* item = new QAction(caption, owner);
    item->setObjectName(name);
    item->setShortcut(keys);
    return item;
}
}  // namespace

void TfrmMain::ConnectStandardKeys() {
    ui_->FileExitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ui_->mnFileSaveItem->setShortcut(QKeySequence::Save);

    QAction* retrieve = MenuItem(this, "mnRetrieveItem", "&Retrieve", QKeySequence(Qt::Key_F5));
    QAction* update =
        MenuItem(this, "mnUpdateItem", "&Update...", QKeySequence(Qt::CTRL | Qt::Key_U));
    new TEnabledMirror(ui_->btRetrieve, retrieve);
    new TEnabledMirror(ui_->btUpdate, update);
    ui_->mnFile->insertActions(ui_->mnCompareItem, {retrieve, update});
    ui_->mnFile->insertSeparator(ui_->mnCompareItem);
    connect(retrieve, &QAction::triggered, this, [this] { ui_->btRetrieve->click(); });
    connect(update, &QAction::triggered, this, [this] {
        // A key pressed by mistake must not write to the sensor.
        if (ui_->btUpdate->isEnabled() &&
            messages_.Question(this, "Write the settings on the pages to the sensor?")) {
            ui_->btUpdate->click();
        }
    });

    QAction* pageHelp =
        MenuItem(this, "mnPageHelpItem", "Help on This &Page", QKeySequence::HelpContents);
    ui_->mnHelp->insertAction(ui_->HelpContentsItem, pageHelp);
    connect(pageHelp, &QAction::triggered, this, [this] {
        const int topic = HelpTopicInFront();
        ReportHelpOpened(topic != 0 ? help_.ShowTopic(topic) : help_.ShowContents());
    });
}

int TfrmMain::HelpTopicInFront() const {
    if (ui_->pcMain->currentWidget() != ui_->tbSetup) {
        return 0;  // the contents: these pages have no topic of their own
    }
    return ui_->pcSetup->currentWidget() == ui_->tsAlarm ? kAlarmsTopic : kGettingStartedTopic;
}
