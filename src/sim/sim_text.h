#pragma once

#include <sstream>
#include <string>
#include <vector>

// The blank-separated words of a command line (runs of blanks count as one).
inline std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}
