#pragma once

#include <map>
#include <string>
#include <vector>

// Adds the lines of a radio reply to list: drops the echo (command length + 3 characters),
// then takes line after line (up to CR LF) until a line containing stopText (not added) or
// until no further line end follows.
void SplitReplyLines(const std::string& reply, const std::string& command,
                     const std::string& stopText, std::vector<std::string>& list);

// The "name=value" lines among the given ones (names case-sensitive; the first "=" splits).
void ReadNameValues(const std::vector<std::string>& lines,
                    std::map<std::string, std::string>& values);
