#include "core/safe_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

std::string CannotWrite(const std::string& fileName, const std::string& reason) {
    return "Cannot write " + fileName + ": " + reason;
}

std::string CannotRead(const std::string& fileName, const std::string& reason) {
    return "Cannot read " + fileName + ": " + reason;
}

const char* const kSymbolicLink = "it is a symbolic link";
const char* const kNotRegular = "it is not a regular file";

// Why an existing name must not be written: "" when it is a regular file.
std::string KindRefusal(const struct stat& status) {
    if (S_ISLNK(status.st_mode)) {
        return kSymbolicLink;
    }
    return S_ISREG(status.st_mode) ? "" : kNotRegular;
}

// A hidden name beside the file, to be completed by mkstemp.
std::string TemporaryTemplate(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    return (slash == std::string::npos ? folder + "/" : folder) + "." + base + ".XXXXXX";
}

}  // namespace

std::string WriteErrorText(const std::string& fileName, int errorNumber) {
    if (errorNumber == ENOSPC || errorNumber == EDQUOT) {
        return CannotWrite(fileName, "the disk is full");
    }
    return CannotWrite(fileName, std::strerror(errorNumber));
}

std::string WriteAllTo(int fd, const std::string& text, const std::string& fileName) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return WriteErrorText(fileName, errno);
        }
        if (n == 0) {
            return WriteErrorText(fileName, ENOSPC);
        }
        done += static_cast<size_t>(n);
    }
    return "";
}

bool FileExists(const std::string& fileName) {
    struct stat status {};
    return ::lstat(fileName.c_str(), &status) == 0;
}

int OpenForAppend(const std::string& fileName, std::string& error) {
    // Not blocking: opening a FIFO would wait for a reader.
    const int fd =
        ::open(fileName.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
               S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // The kernel's own guards (a link or FIFO of another user in a shared folder) refuse
        // with "permission denied": the name's kind says more.
        const int openError = errno;
        struct stat status {};
        const std::string refusal =
            ::lstat(fileName.c_str(), &status) == 0 ? KindRefusal(status) : "";
        error =
            !refusal.empty() ? CannotWrite(fileName, refusal) : WriteErrorText(fileName, openError);
        return -1;
    }
    struct stat status {};
    std::string refusal;
    if (::fstat(fd, &status) != 0) {
        refusal = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        refusal = kNotRegular;
    } else if (status.st_nlink > 1) {
        // A hard link planted in a shared folder would make us write another user's file.
        refusal = "it has other hard links";
    }
    if (!refusal.empty()) {
        ::close(fd);
        error = CannotWrite(fileName, refusal);
        return -1;
    }
    (void)::fcntl(fd, F_SETFL, O_APPEND);
    if ((status.st_mode & kOthers) != 0) {
        // Fails only on another user's file, which we may still append to as before.
        (void)::fchmod(fd, status.st_mode & 07777 & ~kOthers);
    }
    error.clear();
    return fd;
}

TFileReplacement::TFileReplacement(std::string fileName, const TReplaceOptions& options)
    : fileName_(std::move(fileName)) {
    struct stat status {};
    if (::lstat(fileName_.c_str(), &status) == 0) {
        const std::string refusal = KindRefusal(status);
        if (!refusal.empty()) {
            error_ = CannotWrite(fileName_, refusal);
            return;
        }
    }
    // A private name in the same folder (created exclusively, owner-only), so the rename
    // stays on one file system and no name another user planted is ever opened.
    temporary_ = TemporaryTemplate(fileName_);
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = WriteErrorText(fileName_, errno);
        temporary_.clear();
        return;
    }
    if (::fchmod(fd_, options.mode) != 0) {
        error_ = WriteErrorText(fileName_, errno);
    }
}

TFileReplacement::~TFileReplacement() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

const std::string& TFileReplacement::Write(const std::string& text) {
    if (error_.empty()) {
        error_ = fd_ >= 0 ? WriteAllTo(fd_, text, fileName_) : CannotWrite(fileName_, "closed");
    }
    return error_;
}

const std::string& TFileReplacement::Commit() {
    if (!error_.empty() || fd_ < 0) {
        return Write("");
    }
    // A file system that allocates late reports a full disk only here.
    if (::fsync(fd_) != 0) {
        error_ = WriteErrorText(fileName_, errno);
    }
    if (::close(fd_) != 0 && error_.empty()) {
        error_ = WriteErrorText(fileName_, errno);
    }
    fd_ = -1;
    if (error_.empty() && ::rename(temporary_.c_str(), fileName_.c_str()) != 0) {
        error_ = WriteErrorText(fileName_, errno);
    }
    if (error_.empty()) {
        temporary_.clear();  // it is the file now
    }
    return error_;
}

std::string ReplaceFile(const std::string& fileName, const std::string& content,
                        const TReplaceOptions& options) {
    TFileReplacement replacement(fileName, options);
    replacement.Write(content);
    return replacement.Commit();
}

namespace {
// Opens a file for reading that must be a regular one: a device or a FIFO would be read
// without end or never. fd is -1 when the open failed; the error says why it cannot be read.
std::string OpenRegularForReading(const std::string& fileName, int& fd, struct stat& status) {
    fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return CannotRead(fileName, std::strerror(errno));
    }
    if (::fstat(fd, &status) != 0) {
        return CannotRead(fileName, std::strerror(errno));
    }
    return S_ISREG(status.st_mode) ? "" : CannotRead(fileName, kNotRegular);
}
}  // namespace

std::string ReadRegularFile(const std::string& fileName, size_t maxBytes, std::string& content) {
    content.clear();
    int fd = -1;
    struct stat status {};
    std::string error = OpenRegularForReading(fileName, fd, status);
    if (fd < 0) {
        return error;
    }
    if (error.empty() && static_cast<unsigned long long>(status.st_size) > maxBytes) {
        error = CannotRead(fileName, "it is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // The file may grow while it is read: never more than the bound.
    char buffer[65536];
    while (error.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = CannotRead(fileName, std::strerror(errno));
        } else if (n == 0) {
            break;
        } else if (content.size() + static_cast<size_t>(n) > maxBytes) {
            error =
                CannotRead(fileName, "it is larger than " + std::to_string(maxBytes) + " bytes");
        } else {
            content.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (!error.empty()) {
        content.clear();
    }
    return error;
}

std::string ReadLines(const std::string& fileName, size_t maxLineBytes,
                      const std::function<bool(const std::string& line)>& each) {
    int fd = -1;
    struct stat status {};
    std::string error = OpenRegularForReading(fileName, fd, status);
    if (fd < 0) {
        return error;
    }
    std::string line;
    bool wanted = true;
    char buffer[65536];
    while (error.empty() && wanted) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = CannotRead(fileName, std::strerror(errno));
            break;
        }
        if (n == 0) {
            break;
        }
        for (ssize_t i = 0; i < n && wanted; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                wanted = each(line);
                line.clear();
            } else if (line.size() < maxLineBytes) {
                line += c;
            }
        }
    }
    if (error.empty() && wanted && !line.empty()) {
        each(line);
    }
    ::close(fd);
    return error;
}
