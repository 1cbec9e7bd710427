/*
 * Finds which other process has a device node open by walking the numeric entries under
 * procRoot/proc and comparing each fd symlink's target with devicePath. The first match wins and
 * is named from its comm file, made printable. Directory errors end that level's walk quietly
 * rather than throwing.
 */
#include "device/port_holder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Only all-digit names of at most ten characters count as process directories, so entries such as
// self or sys are skipped.
bool IsProcessNumber(const std::string& name) {
    return !name.empty() && name.size() <= 10 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Keeps a process's own name from bringing control characters into a message.
std::string Printable(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return std::iscntrl(c) != 0; }, '?');
    return text;
}
}  // namespace

std::string ProcessName(long pid, const std::string& procRoot) {
    std::ifstream in(procRoot + "/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return Printable(name);
}

std::optional<TPortHolder> FindOpenFileHolder(const std::string& devicePath, long selfPid,
                                              const std::string& procRoot) {
    std::error_code error;
    for (fs::directory_iterator process(procRoot + "/proc", error), end; !error && process != end;
         process.increment(error)) {
        const std::string name = process->path().filename().string();
        if (!IsProcessNumber(name) || std::stol(name) == selfPid) {
            continue;
        }
        // Another user's files cannot be listed: that holder stays unnamed.
        std::error_code fdError;
        for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end;
             fd.increment(fdError)) {
            std::error_code linkError;
            // A link that cannot be read yields an empty path and linkError, so it never matches.
            if (fs::read_symlink(fd->path(), linkError) == devicePath && !linkError) {
                const long pid = std::stol(name);
                return TPortHolder{ProcessName(pid, procRoot), pid};
            }
        }
    }
    return std::nullopt;
}
