#include "device/open_failure.h"

#include <cerrno>
#include <cstring>

namespace {
// The reasons a user meets most are given in fixed words, whatever the system's language.
std::string Reason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "Permission denied";
        case EBUSY:
            return "Device busy";
        default:
            return std::strerror(error != 0 ? error : EIO);
    }
}

std::string Remedy(const TOpenFailure& failure) {
    switch (failure.SystemError) {
        case EACCES:
        case EPERM:
            // The group of the cable's udev rule; membership counts from the next login.
            return "add yourself to the dialout group, then log in again";
        case EBUSY:
            if (!failure.HolderProgram.empty() && failure.HolderPid > 0) {
                return "in use by " + failure.HolderProgram + " (process " +
                       std::to_string(failure.HolderPid) + ")";
            }
            return "close the other program that uses it";
        default:
            return "unplug the cable and plug it in again";
    }
}
}  // namespace

std::string OpenFailureText(const TOpenFailure& failure) {
    if (failure.Path.empty()) {
        return "";
    }
    return Reason(failure.SystemError) + " on " + failure.Path + ": " + Remedy(failure);
}
