#pragma once

#include <string>

// The output log: every command, reply, error and message of an exchange, one
// open-append-close per line, secrets masked before anything reaches the file.

void SetLogPath(const std::string& path);
const std::string& LogPath();
void SetLoggingOn(bool on);
bool LoggingOn();
// Hexadecimal mode: set by the "DEBUGLOGHEX" directive, cleared by "DEBUGLOGTXT" and task resets.
void SetLogHexMode(bool on);
bool LogHexMode();

// "nn:ss.zzz| " of the current local time.
std::string TimeStamp();
// Masks, for each marker in turn, the characters between its first occurrence and the
// next carriage return by "*" (nothing without a carriage return).
std::string MaskValue(const std::string& reply);
// The command text as logged: "set wlan phrase/password/key" commands fully replaced.
std::string MaskCommand(const std::string& text);

void LogCommand(const std::string& text, int attempt);
void LogResponse(const std::string& reply);
void LogError(const std::string& message, const std::string& reply);
void LogMessage(const std::string& text);
