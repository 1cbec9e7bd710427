#pragma once

#include <map>
#include <string>
#include <vector>

// Adds the lines of a radio reply to list: checks and drops the echo (the command, its
// carriage return and the reply's CR LF), then takes line after line (up to CR LF) until a
// line containing stopText (not added) or until no further line end follows. Returns false,
// adding nothing, when the reply does not start with that echo: a stray or lost byte there
// would otherwise shift the cut into the first line.
bool SplitReplyLines(const std::string& reply, const std::string& command,
                     const std::string& stopText, std::vector<std::string>& list);

// The "name=value" lines among the given ones (names case-sensitive; the first "=" splits).
void ReadNameValues(const std::vector<std::string>& lines,
                    std::map<std::string, std::string>& values);

// A reply to a "get" command as the radio prints it: its echo, then only "name=value" lines
// ended by CR LF, then the prompt ("<4.41> ") and nothing after it.
bool IsSettingsListing(const std::string& reply, const std::string& command);
