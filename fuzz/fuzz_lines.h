#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fuzz input as text and as lines ("\n" ends a line; a "\r" before it stays, so replies
// that carry their own CR reach the decoders as the radio sent them).
inline std::string InputText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::vector<std::string> InputLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size()) {
                lines.push_back(text.substr(start));
            }
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Inputs longer than any reply a sensor, radio or file could bring only slow the search.
inline constexpr size_t kMaxFuzzInput = 16384;

// The script builders' target takes the radio's firmware version (0 to 16) from its first
// byte, with a Digi radio from this value on.
inline constexpr int kFuzzFirmwareVersions = 17;
