#include "core/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// The logs and the report describe the user's sensors and network: readable by their owner
// only, whatever the umask, and a file left readable by others is tightened on the next write.
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

int OpenOwnerOnlyFd(const std::string& fileName, int flags) {
    const int fd = ::open(fileName.c_str(), flags | O_CREAT | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) {
        return -1;
    }
    constexpr mode_t kOthers = S_IRWXG | S_IRWXO;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && (status.st_mode & kOthers) != 0) {
        // Fails only on another user's file, which we may still append to as before.
        (void)::fchmod(fd, status.st_mode & 07777 & ~kOthers);
    }
    return fd;
}

std::FILE* OpenOwnerOnly(const std::string& fileName, bool append) {
    const int fd = OpenOwnerOnlyFd(fileName, O_WRONLY | (append ? O_APPEND : O_TRUNC));
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether the file's last line is cut: its end is not CR LF. A writer killed while the kernel
// copied a long line leaves one; the next line must not continue it.
bool EndsInCutLine(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size == 0) {
        return false;
    }
    char tail[2] = {0, 0};
    const off_t from = status.st_size >= 2 ? status.st_size - 2 : 0;
    const ssize_t n = ::pread(fd, tail, sizeof tail, from);
    return !(n == 2 && tail[0] == '\r' && tail[1] == '\n');
}

std::string MakeFolderOf(const fs::path& path) {
    std::error_code ec;
    if (path.has_parent_path() && !fs::exists(path.parent_path(), ec)) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            return "";
        }
    }
    return path.has_parent_path() ? path.parent_path().string() : ".";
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
    // Batch workers append to the same logs: a new file's header is written by one of them.
    static std::mutex appending;
    const std::lock_guard<std::mutex> lock(appending);
    if (MakeFolderOf(fs::path(fileName)).empty()) {
        return 0;
    }
    // One write of the whole line, and of the header with it when the file is new: a writer
    // killed at any moment adds all of it or nothing (but for the kernel's cut of a long
    // write), and writers in other processes never interleave their lines.
    const int fd = OpenOwnerOnlyFd(fileName, O_RDWR | O_APPEND);
    if (fd < 0) {
        return 0;
    }
    struct stat status {};
    const bool isNew = ::fstat(fd, &status) == 0 && status.st_size == 0;
    std::string text;
    if (isNew && !header.empty()) {
        text = header + "\r\n";
    } else if (EndsInCutLine(fd)) {
        text = "\r\n";
    }
    text += line + "\r\n";
    const bool written = WriteAll(fd, text);
    ::close(fd);
    return written ? 1 : 0;
}

int AppendRecord(const std::string& fileName, const std::string& record,
                 const std::string& header) {
    const std::string folder = MakeFolderOf(fs::path(fileName));
    if (folder.empty()) {
        return 0;
    }
    // Writers of other processes wait for each other on the folder, which no rename replaces.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::flock(folderFd, LOCK_EX) != 0) {
        if (folderFd >= 0) {
            ::close(folderFd);
        }
        return 0;
    }
    std::string text;
    std::error_code ec;
    if (fs::exists(fileName, ec)) {
        std::ifstream in(fileName, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            ::close(folderFd);
            return 0;
        }
    } else if (!header.empty()) {
        text = header + "\r\n";
    }
    if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)) {
        text += "\r\n";
    }
    text += record + "\r\n";
    const std::string partial = fileName + ".new-" + std::to_string(::getpid());
    const int fd = OpenOwnerOnlyFd(partial, O_WRONLY | O_TRUNC);
    bool written = fd >= 0 && WriteAll(fd, text);
    if (fd >= 0) {
        written = ::close(fd) == 0 && written;
    }
    written = written && ::rename(partial.c_str(), fileName.c_str()) == 0;
    if (!written) {
        ::unlink(partial.c_str());
    }
    ::close(folderFd);
    return written ? 1 : 0;
}
