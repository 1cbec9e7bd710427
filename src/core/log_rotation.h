#pragma once

#include <sys/types.h>

#include <string>

// A log that is moved aside when it grows past a size: "OutputLog.txt" becomes
// "OutputLog.1.txt", the older ones shift up one number, and the oldest kept is dropped.
struct TLogRotation {
    off_t maxBytes = 0;  // 0: the file is never moved aside
    int keptFiles = 3;   // older files kept beside the log (at least 1)
};

// The rotation of the output logs: 1 MiB, three older files.
inline constexpr TLogRotation kOutputLogRotation{.maxBytes = 1024 * 1024, .keptFiles = 3};

// The name of the n-th older file: "OutputLog.txt" and 2 give "OutputLog.2.txt"; a name
// without an extension gets ".2" appended.
std::string RotatedLogName(const std::string& fileName, int n);

// Shifts the older files up one number (the oldest kept is replaced) and moves the log to
// number 1. Renames never follow a link: a link planted under one of the names is moved as
// the link it is, never written through. The caller holds the log's lock, so that writers
// in other processes wait and then notice that the name has a new file. "" on success.
std::string ShiftLogFiles(const std::string& fileName, int keptFiles);
