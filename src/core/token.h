#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class ETokenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits a text at a separator character. Empty tokens between separators are kept;
// an empty text gives no token, "a.b." gives "a", "b" and "".
class TToken {
public:
    TToken(const std::string& text, char separator);

    int Count() const { return static_cast<int>(tokens_.size()); }
    // The token at a 1-based position, or an empty text outside 1 .. Count.
    std::string Token(int position) const;

private:
    void Split(const std::string& text);

    char separator_;
    std::vector<std::string> tokens_;
};
