#include "core/output_file.h"

#include "core/safe_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::FILE* OpenOwnerOnly(const std::string& fileName, bool append) {
    std::string error;
    const int fd = OpenForAppend(fileName, error);
    if (fd < 0) {
        return nullptr;
    }
    if (!append && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "ab");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

// A file opened to append to, held under an exclusive lock against writers of this and
// other processes. A write that fails (a full disk) takes back what of it got in, so the
// file never ends in half a line.
class TLockedAppend {
  public:
    TLockedAppend(const std::string& fileName, std::string& error)
        : fileName_(fileName), fd_(OpenForAppend(fileName, error)) {
        if (fd_ < 0) {
            return;
        }
        struct stat status {};
        if (::flock(fd_, LOCK_EX) != 0 || ::fstat(fd_, &status) != 0) {
            error = WriteErrorText(fileName, errno);
            ::close(fd_);
            fd_ = -1;
            return;
        }
        size_ = status.st_size;
    }
    ~TLockedAppend() {
        if (fd_ >= 0) {
            ::close(fd_);  // releases the lock
        }
    }
    TLockedAppend(const TLockedAppend&) = delete;
    TLockedAppend& operator=(const TLockedAppend&) = delete;

    int Fd() const { return fd_; }
    off_t Size() const { return size_; }

    // Whether the file name still leads to the file held (a rotation may have moved it).
    bool StillNamed() const {
        struct stat held {};
        struct stat named {};
        return ::fstat(fd_, &held) == 0 && ::lstat(fileName_.c_str(), &named) == 0 &&
               held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    std::string TruncateTo(off_t size) {
        if (::ftruncate(fd_, size) != 0) {
            return WriteErrorText(fileName_, errno);
        }
        size_ = size;
        return "";
    }

    std::string Write(const std::string& text) const {
        const std::string error = WriteAllTo(fd_, text, fileName_);
        if (!error.empty()) {
            (void)::ftruncate(fd_, size_);
        }
        return error;
    }

  private:
    std::string fileName_;
    int fd_ = -1;
    off_t size_ = 0;
};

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

// Where the last whole line of the file ends (after its CR LF), 0 when it has none.
off_t EndOfLastWholeLine(int fd, off_t size) {
    constexpr off_t kChunk = 4096;
    char chunk[kChunk + 1];
    off_t to = size;
    while (to > 0) {
        const off_t from = to > kChunk ? to - kChunk : 0;
        // One byte of overlap, so that a CR LF across two chunks is seen.
        const off_t readTo = to < size ? to + 1 : to;
        const ssize_t n = ::pread(fd, chunk, static_cast<size_t>(readTo - from), from);
        if (n <= 0) {
            return 0;
        }
        for (ssize_t i = n - 1; i >= 1; --i) {
            if (chunk[i] == '\n' && chunk[i - 1] == '\r') {
                return from + i + 1;
            }
        }
        to = from;
    }
    return 0;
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

std::string AppendWholeLine(const std::string& fileName, const std::string& line,
                            const std::string& header) {
    if (MakeFolderOf(fs::path(fileName)).empty()) {
        return "Cannot write " + fileName + ": its folder cannot be made";
    }
    std::string error;
    const TLockedAppend file(fileName, error);
    if (!error.empty()) {
        return error;
    }
    // One write of the whole line, and of the header with it when the file is new: a writer
    // killed at any moment adds all of it or nothing (but for the kernel's cut of a long
    // write), and writers in other processes never interleave their lines.
    std::string text;
    if (file.Size() == 0 && !header.empty()) {
        text = header + "\r\n";
    } else if (EndsInCutLine(file.Fd())) {
        text = "\r\n";
    }
    return file.Write(text + line + "\r\n");
}

std::string AppendLogLine(const std::string& fileName, const std::string& line,
                          const TLogRotation& rotation) {
    if (MakeFolderOf(fs::path(fileName)).empty()) {
        return "Cannot write " + fileName + ": its folder cannot be made";
    }
    const std::string text = line + "\r\n";
    // Each round either writes or finds the name moved on; a bounded number of rounds keeps
    // a writer from chasing other writers' rotations for ever.
    constexpr int kRounds = 8;
    std::string rotateError;
    for (int round = 1;; ++round) {
        std::string error;
        const TLockedAppend file(fileName, error);
        if (!error.empty()) {
            return error;
        }
        const bool lastRound = round == kRounds;
        if (!lastRound && !file.StillNamed()) {
            continue;
        }
        const bool full = rotation.maxBytes > 0 && file.Size() > 0 &&
                          file.Size() + static_cast<off_t>(text.size()) > rotation.maxBytes;
        if (!lastRound && full && rotateError.empty()) {
            // A line cut by a killed writer is ended first: the older files hold whole lines.
            if (EndsInCutLine(file.Fd())) {
                (void)file.Write("\r\n");
            }
            rotateError = ShiftLogFiles(fileName, rotation.keptFiles);
            if (rotateError.empty()) {
                continue;
            }
        }
        // Nothing of the line is lost when the log cannot be moved aside.
        const std::string cut = EndsInCutLine(file.Fd()) ? "\r\n" : "";
        error = file.Write(cut + text);
        return !error.empty() ? error : rotateError;
    }
}

int AppendLine(const std::string& fileName, const std::string& line, const std::string& header) {
    return AppendWholeLine(fileName, line, header).empty() ? 1 : 0;
}

std::string AppendRecord(const std::string& fileName, const std::string& record,
                         const std::string& header) {
    if (record.find_first_of("\r\n") != std::string::npos) {
        return "Cannot write " + fileName + ": a record is one line";
    }
    if (MakeFolderOf(fs::path(fileName)).empty()) {
        return "Cannot write " + fileName + ": its folder cannot be made";
    }
    std::string error;
    TLockedAppend file(fileName, error);
    if (!error.empty()) {
        return error;
    }
    // A record cut by a writer killed amid its write is taken away, and with it a header cut
    // before its first record: the file is whole records again before this one is added.
    const std::string headLines = header.empty() ? "" : header + "\r\n";
    if (EndsInCutLine(file.Fd())) {
        off_t wholeEnd = EndOfLastWholeLine(file.Fd(), file.Size());
        if (wholeEnd < static_cast<off_t>(headLines.size())) {
            wholeEnd = 0;
        }
        error = file.TruncateTo(wholeEnd);
        if (!error.empty()) {
            return error;
        }
    }
    return file.Write((file.Size() == 0 ? headLines : "") + record + "\r\n");
}
