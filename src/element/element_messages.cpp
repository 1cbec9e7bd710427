#include "element/element_messages.h"

std::string ExplainTaskError(const TError& error) {
    // A time-out anywhere in the chain gets the hint.
    if (!error.Is(TErrorKind::Timeout)) {
        return error.Text();
    }
    return error.Text() + errortext::kTimeoutHint;
}
