// Closing the main window loses nothing: pages that differ from what was last retrieved,
// written or saved are asked about, and a running operation is let finish first.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "alarms/alarm_info.h"
#include "frontend/close_guard.h"
#include "frontend/main_window.h"
#include "frontend/main_window_tools.h"
#include "ui_main_window.h"

namespace {
// Waits between looks for the end of the boxes an operation's end shows.
constexpr int kBoxPollMs = 200;

const char* const kUnsavedQuestion =
    "The settings on the pages differ from what the sensor was last read or written with, "
    "and no saved setup holds them.\n\nWrite them to the sensor before closing?";
const char* const kClosingAfterOperation =
    "The window will close when the operation in progress ends.";
const char* const kCannotWrite =
    "The settings cannot be written now: no sensor is ready for an Update. The window stays "
    "open.";
}  // namespace

void TfrmMain::CreateCloseGuard() {
    TCloseGuard::TWindow hooks;
    // The connect-time test runs until it is stopped; closing stops it as Stop does.
    hooks.OperationRunning = [this] {
        return OperationRunning() &&
               !(tools_ && tools_->ConnectTest != TToolsState::TConnectTest::Idle);
    };
    hooks.PagesUnsaved = [this] { return PagesUnsaved(); };
    hooks.AskUnsaved = [this] { return messages_.AskUnsaved(this, kUnsavedQuestion); };
    hooks.SayClosingAfterOperation = [this] {
        messages_.Information(this, kClosingAfterOperation);
    };
    hooks.StartUpdate = [this] {
        if (!connected_ || !ui_->btUpdate->isEnabled()) {
            messages_.Warning(this, kCannotWrite);
            return false;
        }
        btUpdateClick();
        return OperationRunning();
    };
    hooks.Close = [this] { close(); };
    closeGuard_ = std::make_unique<TCloseGuard>(std::move(hooks));
}

void TfrmMain::KeepPagesAsSaved() {
    keptPages_ = CollectPages();
}

bool TfrmMain::PagesUnsaved() const {
    if (!keptPages_) {
        return false;
    }
    // Only what the pages hold counts: operations also keep results in the window's record
    // (a Status, the connect-time test) that nobody is asked to save.
    TSensorSetup shown = *keptPages_;
    for (const TSetupPage* page : pages_.All()) {
        page->CollectSetup(shown);
    }
    if (alarmPage_) {
        alarmPage_->ReadIntoSetup(shown);
    }
    return shown != *keptPages_;
}

void TfrmMain::CloseIfPendingAfterOperation() {
    if (!closeGuard_ || !closeGuard_->ClosePending()) {
        return;
    }
    // The operation's end still shows its boxes and updates the pages: the guard looks once
    // they are done.
    QTimer::singleShot(0, this, [this] {
        if (QApplication::activeModalWidget() != nullptr) {
            QTimer::singleShot(kBoxPollMs, this, [this] { CloseIfPendingAfterOperation(); });
            return;
        }
        if (!OperationRunning()) {
            closeGuard_->OperationEnded();
        }
    });
}
