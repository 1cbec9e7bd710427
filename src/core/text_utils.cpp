/*
 * Byte-wise string helpers: each returns a new string, except the two Pop functions, which also
 * cut their result out of the text passed in. Line handling takes only CR LF as a line end, so a
 * lone LF stays inside a line. EscapeControls is the one helper that looks at UTF-8, and only at
 * the two-byte form of the C1 range.
 */
#include "core/text_utils.h"

#include <algorithm>
#include <cctype>

std::string RemoveChar(const std::string& text, char c) {
    std::string result;
    result.reserve(text.size());
    for (char ch : text) {
        if (ch != c) {
            result += ch;
        }
    }
    return result;
}

// Only the first occurrence goes, so RemoveFirst("ab", "xabab") gives "xab"; note that the part
// comes before the text.
std::string RemoveFirst(const std::string& part, const std::string& text) {
    if (part.empty()) {
        return text;
    }
    const auto pos = text.find(part);
    if (pos == std::string::npos) {
        return text;
    }
    return text.substr(0, pos) + text.substr(pos + part.size());
}

std::string PadLeft(const std::string& text, int width, char c) {
    // A width at or below the text's length returns the text uncut: PadLeft("7", 3, '0') gives
    // "007", and PadLeft("1234", 3, '0') gives "1234".
    const int missing = width - static_cast<int>(text.size());
    return missing > 0 ? std::string(static_cast<size_t>(missing), c) + text : text;
}

std::string PadRight(const std::string& text, int width, char c) {
    const int missing = width - static_cast<int>(text.size());
    return missing > 0 ? text + std::string(static_cast<size_t>(missing), c) : text;
}

// Only the first "(" and then the first ")" are removed, so "(a)(b)" gives "a(b)".
std::string StripParentheses(const std::string& text) {
    return RemoveFirst(")", RemoveFirst("(", text));
}

// rfind gives a 0-based index and one is added, so LastPos('.', "a.b.c") is 4; 0 therefore also
// can't be mistaken for a match at the start.
int LastPos(char c, const std::string& text) {
    const auto pos = text.rfind(c);
    return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

// The CR LF is dropped with the line: from "a\r\nb" it returns "a" and leaves "b".
std::string PopLine(std::string& text) {
    const auto pos = text.find("\r\n");
    std::string line;
    if (pos == std::string::npos) {
        line = text;
        text.clear();
    } else {
        line = text.substr(0, pos);
        text.erase(0, pos + 2);
    }
    return line;
}

// A last piece without CR LF is left in text, but "" is also what an empty line ("\r\n...")
// returns, so the result alone does not tell the two apart.
std::string PopLineStrict(std::string& text) {
    if (text.find("\r\n") == std::string::npos) {
        return {};
    }
    return PopLine(text);
}

// The loop stops at the first empty line, so "a\r\n\r\nb" gives only "a"; lines are appended to
// what list already holds, and text is a copy, so the caller's string is untouched.
void SplitLines(std::vector<std::string>& list, std::string text) {
    for (;;) {
        std::string line = PopLine(text);
        if (line.empty()) {
            break;
        }
        list.push_back(line);
    }
}

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    // Any byte at or below space, every C0 control included, is trimmed; bytes from 0x80 up count
    // as text, so UTF-8 is left whole.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string UpperCase(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF; which letters change follows the current C locale.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // compare limits the length to the text, so a prefix longer than the text compares unequal
    // instead of throwing; an empty prefix always matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string EscapeControls(const std::string& utf8, bool keepLineEnds) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Each escaped byte becomes four characters, high nibble first: 0x1B gives "\x1B".
    const auto escaped = [](unsigned char c) {
        return std::string("\\x") + kDigits[c >> 4] + kDigits[c & 0x0F];
    };
    std::string shown;
    shown.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Past the end next is 0, so a CR as the last byte is never a line end and is escaped.
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        const bool lineEnd = c == '\n' || (c == '\r' && next == '\n');
        // With keepLineEnds, "\r\n" is kept as two bytes: the CR passes because its next byte is
        // LF, then the LF passes on its own; tab is escaped like every other C0 byte.
        if ((c < 0x20 && !(keepLineEnds && lineEnd)) || c == 0x7F) {
            shown += escaped(c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            shown += escaped(next);
            ++i;
        } else {
            // Every other byte, malformed UTF-8 included, is copied as it is.
            shown += static_cast<char>(c);
        }
    }
    return shown;
}
