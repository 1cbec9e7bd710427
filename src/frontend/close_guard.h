#pragma once

#include <functional>

#include "frontend/user_messages.h"

// What closing the main window does with settings on the pages that the sensor does not hold
// and no saved setup keeps, and with an operation that is still running: nothing is lost and
// nothing is cut off.
class TCloseGuard {
  public:
    struct TWindow {
        std::function<bool()> OperationRunning;
        // The pages differ from what was last retrieved, written or saved.
        std::function<bool()> PagesUnsaved;
        std::function<TUnsavedAnswer()> AskUnsaved;
        std::function<void()> SayClosingAfterOperation;
        // Starts the Update of the pages; false when it did not start (its reason was shown).
        std::function<bool()> StartUpdate;
        // Asks the window to close again.
        std::function<void()> Close;
    };

    explicit TCloseGuard(TWindow window) : window_(std::move(window)) {}

    // The window is asked to close: true when it may close now. Otherwise it stays, and closes
    // by itself once the running operation or the Update the user chose has ended.
    bool MayClose();
    // Whether the window waits for an operation's end to close.
    bool ClosePending() const { return pending_ != TPending::None; }
    // Called once an operation has ended and shown its result.
    void OperationEnded();

  private:
    enum class TPending { None, AfterOperation, AfterUpdate };

    TWindow window_;
    TPending pending_ = TPending::None;
};
