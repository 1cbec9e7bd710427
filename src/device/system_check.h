#pragma once

#include <string>
#include <vector>

// What makes the programmer cable work on this machine, checked one item at a time, each
// failure with the exact fix. The checks read the system's files (/etc, /sys, /proc, the udev
// rule folders) under a root that tests replace with a staged tree.

enum class TCheckState { Passed, Failed, Skipped };

struct TSystemCheck {
    std::string Name;
    TCheckState State = TCheckState::Passed;
    std::string Detail;  // what was found
    std::string Fix;     // what to do about a failure
};

// The machine as the checks see it.
struct TSystemView {
    // Prefix of /etc, /sys, /proc, /run, /lib and /usr/lib ("" for the machine's own).
    std::string Root;
    std::string UserName;
    unsigned UserId = 0;
    std::vector<unsigned> GroupIds;    // the running process's groups
    std::vector<std::string> Folders;  // the setup and data folders
    std::string SerialGroup = "dialout";
    std::string UdevRuleName = "70-quorvane-programmer.rules";
};

// The running process on this machine, with the given setup and data folders.
TSystemView ThisSystem(const std::vector<std::string>& folders);

// Serial group, udev running, udev rule, modem managers, the cables' latency timers, ICMP
// echo, folders, a second program holding a cable, in that order. Only the product's own
// cables are looked at, not other FTDI chips.
std::vector<TSystemCheck> RunSystemChecks(const TSystemView& system);

// One line per check ("ok", "FAIL" or "skip", its name and what was found), a failure's fix
// on the next line.
std::string SystemCheckReport(const std::vector<TSystemCheck>& checks);
bool AllChecksPassed(const std::vector<TSystemCheck>& checks);
