/*
 * Reads radio replies that begin with the echo of their command. SplitReplyLines yields the
 * answer's lines, and ReadNameValues turns the "name=value" lines among them into a map.
 * IsSettingsListing checks that a reply holds only such lines followed by a prompt. Both reply
 * readers first require the echo: the command followed by "\r\r\n".
 */
#include "engine/radio_reply.h"

namespace {
// What the radio sends back before the first line of its answer: the command as typed with
// its carriage return, then the answer's CR LF.
const char* const kEchoEnd = "\r\r\n";

bool StartsWithEcho(const std::string& reply, const std::string& command) {
    // The first test fails for any reply shorter than the command, so the second never starts past
    // the reply's end. A reply that ends right after the command compares empty against kEchoEnd
    // and fails.
    return reply.compare(0, command.size(), command) == 0 &&
           reply.compare(command.size(), 3, kEchoEnd) == 0;
}

bool IsPrompt(const std::string& text) {
    // Example: "<4.41> " passes. The search from index 1 rejects a second "<", an "=" or a line
    // end, so a "name=value" line ending in "> " does not count as a prompt.
    return text.size() >= 3 && text.front() == '<' && text.ends_with("> ") &&
           text.find_first_of("<=\r\n", 1) == std::string::npos;
}
}  // namespace

bool SplitReplyLines(const std::string& reply, const std::string& command,
                     const std::string& stopText, std::vector<std::string>& list) {
    if (!StartsWithEcho(reply, command)) {
        return false;
    }
    // StartsWithEcho has already proved that the reply is at least this long.
    std::string rest = reply.substr(command.size() + 3);
    for (;;) {
        const auto end = rest.find("\r\n");
        if (end == std::string::npos) {
            return true;
        }
        std::string line = rest.substr(0, end);
        rest.erase(0, end + 2);
        // The stop line ends the split and is itself dropped; an empty stopText would match the
        // first line and add nothing.
        if (line.find(stopText) != std::string::npos) {
            return true;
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

bool IsSettingsListing(const std::string& reply, const std::string& command) {
    if (!StartsWithEcho(reply, command)) {
        return false;
    }
    size_t start = command.size() + 3;
    for (;;) {
        const auto end = reply.find("\r\n", start);
        if (end == std::string::npos) {
            // The piece without a CR LF must be the prompt. An empty remainder fails, because a
            // prompt needs at least three characters.
            return IsPrompt(reply.substr(start));
        }
        const auto eq = reply.find('=', start);
        // A line without a name, or one that a stray carriage return split.
        if (eq == start || eq >= end || reply.find('\r', start) < end) {
            return false;
        }
        start = end + 2;
    }
}
