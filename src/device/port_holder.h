#pragma once

#include <optional>
#include <string>

// The process that holds a serial port, so that a port in use names the program to close
// instead of blaming the cable.
struct TPortHolder {
    std::string Program;
    long Pid = 0;
};

// The name a running process goes by (its /proc/PID/comm); "" when the process is gone or
// cannot be seen. procRoot prefixes /proc ("" for the machine's own).
std::string ProcessName(long pid, const std::string& procRoot = "");

// A process other than selfPid that has the device open, from the open files listed under
// procRoot/proc/*/fd. Only processes whose files this user may see are found (all of them
// for root). devicePath is the device node itself, as the kernel names it there.
std::optional<TPortHolder> FindOpenFileHolder(const std::string& devicePath, long selfPid,
                                              const std::string& procRoot = "");
