#include "frontend/close_guard.h"

#include <utility>

bool TCloseGuard::MayClose() {
    if (window_.OperationRunning()) {
        if (pending_ == TPending::None) {
            pending_ = TPending::AfterOperation;
            window_.SayClosingAfterOperation();
        }
        return false;
    }
    if (!window_.PagesUnsaved()) {
        return true;
    }
    switch (window_.AskUnsaved()) {
        case TUnsavedAnswer::Discard:
            return true;
        case TUnsavedAnswer::Write:
            if (window_.StartUpdate()) {
                pending_ = TPending::AfterUpdate;
            }
            return false;
        case TUnsavedAnswer::Cancel:
            break;
    }
    return false;
}

void TCloseGuard::OperationEnded() {
    switch (std::exchange(pending_, TPending::None)) {
        case TPending::AfterOperation:
            // Pages that the operation left unsaved are asked about now.
            window_.Close();
            break;
        case TPending::AfterUpdate:
            // A failed Update leaves the pages unsaved: the window stays with its error shown.
            if (!window_.PagesUnsaved()) {
                window_.Close();
            }
            break;
        case TPending::None:
            break;
    }
}
