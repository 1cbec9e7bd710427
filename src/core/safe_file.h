#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

// The one way the programs open, replace and read their own files. The data and settings
// folders may be shared with other users, so a name there is never trusted: no write goes
// through a symbolic link or into a file with other hard links, temporary files get private
// names (mkstemp), a FIFO or device where a regular file belongs is refused instead of
// waited on, and no read is unbounded. Errors are texts naming the file, empty on success.

// Opens a regular file to append to, creating it (owner-only) when it is missing; a file
// that others may read or write is made its owner's alone. The descriptor (O_APPEND,
// close-on-exec), or -1 with the reason in error.
int OpenForAppend(const std::string& fileName, std::string& error);

struct TReplaceOptions {
    mode_t mode = 0600;  // of the new content, whatever the umask
};

// Replaces a file's content as a whole: the new content goes to a private temporary file
// beside it, which Commit renames over the old one, so that a writer killed at any moment
// leaves the old content or the new, and a full disk leaves the old. A name that is a
// symbolic link, or anything but a regular file, is refused and left as it is. Without a
// Commit the temporary file is removed.
class TFileReplacement {
  public:
    TFileReplacement(std::string fileName, const TReplaceOptions& options = {});
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Each "" or why the file cannot be replaced; after a failure the rest do nothing and
    // return the first error.
    const std::string& Error() const { return error_; }
    const std::string& Write(const std::string& text);
    const std::string& Commit();

  private:
    std::string fileName_;
    std::string temporary_;
    int fd_ = -1;
    std::string error_;
};

// The whole content at once, through a TFileReplacement.
std::string ReplaceFile(const std::string& fileName, const std::string& content,
                        const TReplaceOptions& options = {});

// Reads a whole regular file of at most maxBytes into content. A missing file is an error
// too; callers that allow one look first (FileExists).
std::string ReadRegularFile(const std::string& fileName, size_t maxBytes, std::string& content);

// Reads a regular file of any size line by line (the line end taken off), holding one line
// at a time: a line longer than maxLineBytes is passed cut to that length. Stops early when
// each returns false. "" or why the file cannot be read.
std::string ReadLines(const std::string& fileName, size_t maxLineBytes,
                      const std::function<bool(const std::string& line)>& each);

// Whether the name exists at all (a dangling link counts: it must not be written through).
bool FileExists(const std::string& fileName);

// Writes all of text to the descriptor, going on after signals. "" or the reason.
std::string WriteAllTo(int fd, const std::string& text, const std::string& fileName);

// The text for a failed write (ENOSPC and EDQUOT say that the disk is full).
std::string WriteErrorText(const std::string& fileName, int errorNumber);
