#pragma once

#include <string>

#include "core/log_rotation.h"

// The output log: every command, reply, error and message of an exchange, one
// open-append-close per line (safe from several threads; path and switch are set before any
// worker starts), secrets masked before anything reaches the file, whatever the
// mode and whether the line reports a success or an error.

void SetLogPath(const std::string& path);
const std::string& LogPath();
// How the log is moved aside when it grows (kOutputLogRotation unless set).
void SetLogRotation(const TLogRotation& rotation);
void SetLoggingOn(bool on);
bool LoggingOn();
// Hexadecimal mode: set by the "DEBUGLOGHEX" directive, cleared by "DEBUGLOGTXT" and task resets.
// It holds for the calling thread (one command task at a time runs on a thread).
void SetLogHexMode(bool on);
bool LogHexMode();
// Text put after the time stamp of every line the calling thread writes (a batch worker's
// cable, "ttyUSB0| "); empty by default. Never carries a secret.
void SetThreadLogPrefix(const std::string& prefix);

// A line that cannot be written (a full disk) never fails an operation; the first failure
// after a written line is reported once as a warning of the "quorvane.log" category.

// "nn:ss.zzz| " of the current local time.
std::string TimeStamp();

// Commands and replies are masked (log_masking.h) before they are written, in hexadecimal
// mode too; messages are the program's own texts and carry no secret.

void LogCommand(const std::string& text, int attempt);
void LogResponse(const std::string& reply);
void LogError(const std::string& message, const std::string& reply);
void LogMessage(const std::string& text);
