#include "screenshots.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "frontend/main_window.h"

namespace {
constexpr int kPollMs = 200;
constexpr int kSettleMs = 500;
constexpr int kGiveUpMs = 30000;

void Report(bool saved, const QString& file) {
    std::fprintf(stderr, "%s %s\n", saved ? "Saved" : "Could not save",
                 file.toLocal8Bit().constData());
}

// Calls then() once ready() holds (or the time is up), polling the window.
void When(TfrmMain& window, std::function<bool()> ready, std::function<void()> then) {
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
            QTimer::singleShot(kSettleMs, &window, [&window, file] {
                Report(window.grab().save(file), file);
                window.close();
            });
        });
}

void ScheduleTabScreenshots(TfrmMain& window, const QString& folder) {
    QDir().mkpath(folder);
    When(
        window, [&window] { return window.Connected(); },
        [&window, folder] {
            auto* retrieve = window.findChild<QPushButton*>("btRetrieve");
            auto* tabs = window.findChild<QTabWidget*>("pcSetup");
            if (retrieve == nullptr || tabs == nullptr) {
                window.close();
                return;
            }
            retrieve->click();
            When(
                window, [&window] { return !window.OperationRunning(); },
                [&window, tabs, folder] {
                    for (int index = 0; index < tabs->count(); ++index) {
                        if (!tabs->isTabVisible(index)) {
                            continue;
                        }
                        tabs->setCurrentIndex(index);
                        const QString file =
                            folder + "/setup-" + tabs->widget(index)->objectName() + ".png";
                        Report(window.grab().save(file), file);
                    }
                    tabs->setCurrentIndex(0);
                    window.close();
                });
        });
}
