/*
 * Builds TError values: the constructor ties the kind to a non-empty reason, WithContext and
 * InStep return copies with text put in front, and ErrorOf gives each kind that has a fixed text
 * its error.
 */
#include "engine/error_texts.h"

#include <stdexcept>
#include <utility>

TError::TError(TErrorKind kind, std::string reason)
    : kind_(reason.empty() ? TErrorKind::None : kind), reason_(std::move(reason)) {}

TError TError::WithContext(const std::string& context) const {
    TError error = *this;
    // New context goes in front of earlier context: "Command - reboot: " on an error with context
    // "Step: " gives "Command - reboot: Step: " + reason.
    error.context_ = context + context_;
    return error;
}

TError TError::InStep(TFailedStep step, const std::string& context) const {
    TError error = WithContext(context);
    error.step_ = step;
    // The detail is the whole text from before this context was added.
    error.stepDetail_ = Text();
    return error;
}

TError ErrorOf(TErrorKind kind) {
    switch (kind) {
        case TErrorKind::None:
            return {};
        case TErrorKind::UsbProgrammer:
            return {kind, errortext::kUsbProgrammerError};
        case TErrorKind::FailedToRead:
            return {kind, errortext::kFailedToRead};
        case TErrorKind::Timeout:
            return {kind, errortext::kTimeout};
        case TErrorKind::DidNotConnect:
            return {kind, errortext::kDidNotConnect};
        case TErrorKind::Interrupted:
            return {kind, errortext::kInterrupted};
        case TErrorKind::NotNeeded:
        case TErrorKind::LoginFailed:
        case TErrorKind::Other:
            break;
    }
    // NotNeeded, LoginFailed and Other have no fixed text, so asking for one throws.
    throw std::logic_error("ErrorOf: a kind without a text of its own");
}

TError OtherError(const std::string& text) {
    return {TErrorKind::Other, text};
}
