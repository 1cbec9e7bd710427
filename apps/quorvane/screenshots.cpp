/*
 * Automates screenshots of the running main window without blocking the Qt event loop. Each step
 * waits through When, which polls a condition on a timer owned by the window and then runs the
 * next step. ScheduleScreenshot waits for a connection, lets the window settle, saves a single
 * picture and closes. ScheduleTabScreenshots chains three waits: the connection, the end of the
 * Retrieve it clicks, and the window being active with no modal box. It then saves every visible
 * Setup tab with its inner tabs, the keyboard focus and the option dialogs, and closes the window,
 * which ends exec.
 */
#include "screenshots.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "engine/modem_task.h"
#include "frontend/dialogs/advanced_options_dlg.h"
#include "frontend/dialogs/network_more_dlg.h"
#include "frontend/main_window.h"
#include "storage/option_tables.h"

namespace {
// Interval between checks of a When condition.
constexpr int kPollMs = 200;
// Delay after connecting before the single picture, so that late repaints are in it.
constexpr int kSettleMs = 500;
// After this long, When runs its next step even if the condition never held.
constexpr int kGiveUpMs = 30000;
// Limits the Tab presses so that a tab with no text field cannot loop forever.
constexpr int kMaxTabPresses = 20;

void Report(bool saved, const QString& file) {
    std::fprintf(stderr, "%s %s\n", saved ? "Saved" : "Could not save",
                 file.toLocal8Bit().constData());
}

// The dialog is shown without exec, so the grab happens at once and close ends it before the next
// step.
void SaveDialog(QDialog& dialog, const QString& file) {
    dialog.show();
    Report(dialog.grab().save(file), file);
    dialog.close();
}

// The option dialogs as the window opens them: Advanced Options, and after a Retrieve from a
// Wi-Fi sensor the retrieved network extras.
void SaveOptionDialogs(TfrmMain& window, const QString& folder) {
    TAdvancedOptionsDlg options(*window.Settings(), &window);
    SaveDialog(options, folder + "/dialog-advanced-options.png");
    // The network extras dialog needs a radio task for its version and a retrieved SSID; with
    // either missing, only Advanced Options is saved.
    if (window.RadioTask() == nullptr || window.Setup().Network.SSID.empty()) {
        return;
    }
    TWifiNetworkSetup network = window.Setup().Network;
    // A copy, so that setting the multiple derived from the class leaves the window's Setup
    // untouched.
    network.RSSIXmitMultiple = RSSIXmitMultipleOfClass(window.Setup().RSSIXmitClass);
    TNetworkMoreDlg more(network, window.RadioTask()->VersionNumber(), &window);
    SaveDialog(more, folder + "/dialog-network-more.png");
}

// A tab that holds tabs of its own (the alarm channels): its second and later inner tabs too,
// as "<base>-<n>.png".
void SaveInnerTabs(TfrmMain& window, QWidget& tab, const QString& base) {
    auto* inner = tab.findChild<QTabWidget*>();
    if (inner == nullptr) {
        return;
    }
    // Starts at index 1 because the first inner tab is already in the outer tab's picture; names
    // count from 2, so index 1 gives "<base>-2.png".
    for (int index = 1; index < inner->count(); ++index) {
        inner->setCurrentIndex(index);
        const QString file = base + "-" + QString::number(index + 1) + ".png";
        Report(window.grab().save(file), file);
    }
    // Back to the first inner tab, so that later pictures show the tab as it opens.
    inner->setCurrentIndex(0);
}

// The keyboard focus as Tab moves it: from the Setup tabs to the first text field of the tab
// on display (the SSID on a Wi-Fi sensor's Network tab).
void SaveKeyboardFocus(TfrmMain& window, QTabWidget& tabs, const QString& file) {
    // Focus starts on the tab bar; each Tab press goes to whichever widget holds the focus, and
    // the loop stops at the first QLineEdit or when no widget has focus.
    tabs.tabBar()->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < kMaxTabPresses; ++press) {
        QWidget* focus = window.focusWidget();
        if (focus == nullptr || qobject_cast<QLineEdit*>(focus) != nullptr) {
            break;
        }
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &tab);
    }
    QApplication::processEvents();
    Report(window.grab().save(file), file);
}

// Calls then() once ready() holds (or the time is up), polling the window.
void When(TfrmMain& window, std::function<bool()> ready, std::function<void()> then) {
    // Parented to the window, so a timer that is still pending is destroyed along with the window.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window,
                     [poll, ready, then, giveUp = QDeadlineTimer(kGiveUpMs)] {
                         if (!ready() && !giveUp.hasExpired()) {
                             return;
                         }
                         poll->stop();
                         poll->deleteLater();
                         then();
                     });
    poll->start(kPollMs);
}
}  // namespace

void ScheduleScreenshot(TfrmMain& window, const QString& file) {
    When(
        window, [&window] { return window.Connected(); },
        [&window, file] {
            // Runs kSettleMs after the connection is seen, then closes the window, which ends the
            // application's exec.
            QTimer::singleShot(kSettleMs, &window, [&window, file] {
                Report(window.grab().save(file), file);
                window.close();
            });
        });
}

void ScheduleTabScreenshots(TfrmMain& window, const QString& folder) {
    // Makes the folder and any missing parents; a folder that already exists is fine.
    QDir().mkpath(folder);
    When(
        window, [&window] { return window.Connected(); },
        [&window, folder] {
            auto* retrieve = window.findChild<QPushButton*>("btRetrieve");
            auto* tabs = window.findChild<QTabWidget*>("pcSetup");
            // Without the Retrieve button or the Setup tabs there is nothing to shoot, and closing
            // the window ends the run.
            if (retrieve == nullptr || tabs == nullptr) {
                window.close();
                return;
            }
            // The click starts the Retrieve; the next wait holds until OperationRunning turns
            // false.
            retrieve->click();
            When(
                window, [&window] { return !window.OperationRunning(); },
                [&window, tabs, folder] {
                    for (int index = 0; index < tabs->count(); ++index) {
                        // Hidden tabs are skipped; file names come from the tab page's objectName,
                        // as in "setup-<name>.png".
                        if (!tabs->isTabVisible(index)) {
                            continue;
                        }
                        tabs->setCurrentIndex(index);
                        const QString name = tabs->widget(index)->objectName();
                        const QString file = folder + "/setup-" + name + ".png";
                        Report(window.grab().save(file), file);
                        SaveInnerTabs(window, *tabs->widget(index), folder + "/setup-" + name);
                    }
                    tabs->setCurrentIndex(0);
                    // Tab shows the focus only in the active window: the Retrieve's box is
                    // answered first.
                    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                        box->accept();
                    }
                    window.activateWindow();
                    When(
                        window,
                        [&window] {
                            // Both must hold, since the accepted box and activateWindow take
                            // effect only through later events.
                            return QApplication::activeModalWidget() == nullptr &&
                                   window.isActiveWindow();
                        },
                        [&window, tabs, folder] {
                            SaveKeyboardFocus(window, *tabs,
                                              folder + "/quorvane-keyboard-focus.png");
                            SaveOptionDialogs(window, folder);
                            window.close();
                        });
                });
        });
}
