#pragma once

#include <string>

// The output log: every command, reply, error and message of an exchange, one
// open-append-close per line (safe from several threads; path and switch are set before any
// worker starts), secrets masked before anything reaches the file, whatever the
// mode and whether the line reports a success or an error.

void SetLogPath(const std::string& path);
const std::string& LogPath();
void SetLoggingOn(bool on);
bool LoggingOn();
// Hexadecimal mode: set by the "DEBUGLOGHEX" directive, cleared by "DEBUGLOGTXT" and task resets.
// It holds for the calling thread (one command task at a time runs on a thread).
void SetLogHexMode(bool on);
bool LogHexMode();
// Text put after the time stamp of every line the calling thread writes (a batch worker's
// cable, "ttyUSB0| "); empty by default. Never carries a secret.
void SetThreadLogPrefix(const std::string& prefix);

// "nn:ss.zzz| " of the current local time.
std::string TimeStamp();

// Commands and replies are masked (log_masking.h) before they are written, in hexadecimal
// mode too; messages are the program's own texts and carry no secret.

void LogCommand(const std::string& text, int attempt);
void LogResponse(const std::string& reply);
void LogError(const std::string& message, const std::string& reply);
void LogMessage(const std::string& text);
