#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/cmd_info.h"

// The command texts of a script, in order.
inline std::vector<std::string> CommandTexts(const TCmdScript& script) {
    std::vector<std::string> texts;
    for (const auto& item : script) {
        texts.push_back(item->Cmd);
    }
    return texts;
}

inline bool HasCommand(const TCmdScript& script, const std::string& text) {
    return FindCmdInfo(script, text) >= 0;
}

// The item with the text; fails the test when there is none.
inline const TCmdInfo& ItemOf(const TCmdScript& script, const std::string& text) {
    const int index = FindCmdInfo(script, text);
    if (index < 0) {
        throw std::runtime_error("no script item " + text);
    }
    return *script[static_cast<size_t>(index)];
}

// The first command that starts with the prefix, or "".
inline std::string CommandStarting(const TCmdScript& script, const std::string& prefix) {
    for (const auto& item : script) {
        if (item->Cmd.rfind(prefix, 0) == 0) {
            return item->Cmd;
        }
    }
    return "";
}
