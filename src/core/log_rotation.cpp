/*
 * Names a log's older copies and renames them, moving each numbered file up one before the log
 * itself becomes number 1.
 */
#include "core/log_rotation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

std::string RotatedLogName(const std::string& fileName, int n) {
    const std::filesystem::path path(fileName);
    const std::string number = "." + std::to_string(n);
    if (!path.has_extension() || path.stem().empty()) {
        return fileName + number;
    }
    std::filesystem::path rotated = path;
    rotated.replace_filename(path.stem().string() + number + path.extension().string());
    return rotated.string();
}

std::string ShiftLogFiles(const std::string& fileName, int keptFiles) {
    // A count below 1 still keeps one older file.
    const int kept = keptFiles < 1 ? 1 : keptFiles;
    // The highest number goes first, so no rename lands on a file not yet moved: with 3 kept, .2
    // becomes .3, then .1 becomes .2; a missing file is skipped.
    for (int n = kept - 1; n >= 1; --n) {
        const std::string from = RotatedLogName(fileName, n);
        if (std::rename(from.c_str(), RotatedLogName(fileName, n + 1).c_str()) != 0 &&
            errno != ENOENT) {
            return "Cannot move " + from + " aside: " + std::strerror(errno);
        }
    }
    if (std::rename(fileName.c_str(), RotatedLogName(fileName, 1).c_str()) != 0) {
        return "Cannot move " + fileName + " aside: " + std::strerror(errno);
    }
    return "";
}
