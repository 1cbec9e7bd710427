#pragma once

#include <string>

// An exchange's texts as the output log and the error texts show them: the sensor's password
// ("%%FA", "%%FB") and the radio's pass phrase, keys and password replaced by "*".
std::string LoggedCommand(const std::string& command);
// The reply to the command, masked however it arrived (garbled, cut off, timed out).
std::string LoggedReply(const std::string& command, const std::string& reply);
