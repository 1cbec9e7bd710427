#include "engine/radio_reply.h"

void SplitReplyLines(const std::string& reply, const std::string& command,
                     const std::string& stopText, std::vector<std::string>& list) {
    const size_t echoLength = command.size() + 3;
    if (reply.size() <= echoLength) {
        return;
    }
    std::string rest = reply.substr(echoLength);
    for (;;) {
        const auto end = rest.find("\r\n");
        if (end == std::string::npos) {
            return;
        }
        std::string line = rest.substr(0, end);
        rest.erase(0, end + 2);
        if (line.find(stopText) != std::string::npos) {
            return;
        }
        list.push_back(std::move(line));
    }
}

void ReadNameValues(const std::vector<std::string>& lines,
                    std::map<std::string, std::string>& values) {
    for (const std::string& line : lines) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
}
