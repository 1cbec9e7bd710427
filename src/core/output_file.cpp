#include "core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// The logs and the report describe the user's sensors and network: readable by their owner
// only, whatever the umask, and a file left readable by others is tightened on the next write.
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::FILE* OpenOwnerOnly(const std::string& fileName, bool append) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(fileName.c_str(), flags, kOwnerOnly);
    if (fd < 0) {
        return nullptr;
    }
    constexpr mode_t kOthers = S_IRWXG | S_IRWXO;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && (status.st_mode & kOthers) != 0) {
        // Fails only on another user's file, which we may still append to as before.
        (void)::fchmod(fd, status.st_mode & 07777 & ~kOthers);
    }
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}
}  // namespace

TOutputFile::~TOutputFile() {
    Close();
}

int TOutputFile::Open(const std::string& fileName, bool append, const std::string& header,
                      bool overwrite) {
    Close();
    std::error_code ec;
    const fs::path path(fileName);
    if (path.has_parent_path() && !fs::exists(path.parent_path(), ec)) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            return 0;
        }
    }
    const bool exists = fs::exists(path, ec);
    if (ec) {
        return 0;
    }
    bool writeHeader = false;
    if (!exists || (!append && overwrite)) {
        file_ = OpenOwnerOnly(fileName, false);
        writeHeader = !header.empty();
    } else if (append) {
        file_ = OpenOwnerOnly(fileName, true);
    } else {
        return 255;
    }
    if (file_ == nullptr) {
        return 0;
    }
    if (writeHeader) {
        WriteLine(header);
    }
    return 1;
}

void TOutputFile::WriteLine(const std::string& text) {
    if (file_ == nullptr) {
        return;
    }
    // One write of the whole line: in append mode it lands after whatever another writer
    // appended, never inside it.
    const std::string line = text + "\r\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

int TOutputFile::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return 1;
}

int AppendLine(const std::string& fileName, const std::string& line, const std::string& header) {
    // Batch workers append to the same logs and report: one line (and a new file's header)
    // at a time, so that no line is split and no header is written twice.
    static std::mutex appending;
    const std::lock_guard<std::mutex> lock(appending);
    TOutputFile writer;
    int result = writer.Open(fileName, true, header, false);
    if (result > 0) {
        writer.WriteLine(line);
        result = writer.Close();
    }
    return result;
}
