/*
 * Splits a text at one separator into a list read by 1-based position; the split is done once, in
 * the constructor, and Token only copies an entry out.
 */
#include "core/token.h"

#include <cstdio>

TToken::TToken(const std::string& text, char separator) : separator_(separator) {
    // A NUL separator is refused with ETokenError, so the message shows #0.
    if (separator == '\0') {
        char message[64];
        std::snprintf(message, sizeof message, "Invalid token separator specified [#%d].",
                      static_cast<int>(static_cast<unsigned char>(separator)));
        throw ETokenError(message);
    }
    Split(text);
}

std::string TToken::Token(int position) const {
    if (position < 1 || position > Count()) {
        return {};
    }
    return tokens_[static_cast<size_t>(position - 1)];
}

void TToken::Split(const std::string& text) {
    tokens_.clear();
    std::string current;
    size_t separators = 0;
    for (char c : text) {
        if (c == separator_) {
            tokens_.push_back(current);
            current.clear();
            ++separators;
        } else {
            current += c;
        }
    }
    // The text after the last separator is the last token even when empty: "a.b." gives three; an
    // empty text gives none.
    if (!text.empty() && tokens_.size() < separators + 1) {
        tokens_.push_back(current);
    }
}
