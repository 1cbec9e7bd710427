#pragma once

#include <fstream>
#include <string>

// Writes a hand-made file; lines given with "\n" get CR LF when crlf is set, as a file
// from a Windows PC has them.
inline void WriteFixture(const std::string& fileName, const std::string& text, bool crlf) {
    std::string content;
    for (char c : text) {
        if (c == '\n' && crlf) {
            content += '\r';
        }
        content += c;
    }
    std::ofstream(fileName, std::ios::binary) << content;
}
