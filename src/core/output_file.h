#pragma once

#include <cstdio>
#include <string>

#include "core/log_rotation.h"

// Appends lines to a text file. Used by the output log, the update log and the report.
class TOutputFile {
  public:
    TOutputFile() = default;
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // 1 when opened (created with the header, appended to, or overwritten);
    // 255 when the file exists and neither append nor overwrite is set; 0 on a file error.
    int Open(const std::string& fileName, bool append, const std::string& header, bool overwrite);
    // Writes the text and CR LF; errors are ignored.
    void WriteLine(const std::string& text);
    int Close();
    bool IsOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
};

// Appends one line (and CR LF), with the header first when the file is new, in a single
// write; a line cut by a killed writer is ended before the new one. For logs, which grow
// line by line; safe from several threads and processes. Never through a link or into
// anything but a regular file (core/safe_file.h); a write that fails leaves nothing of the
// line behind. "" on success, else why the line is not there.
std::string AppendWholeLine(const std::string& fileName, const std::string& line,
                            const std::string& header);
// The same for a log that is moved aside when the line would take it past rotation.maxBytes
// (a line longer than that still goes into a fresh file whole). The move happens under the
// log's lock; a writer that got the lock on a file moved aside meanwhile opens the new one,
// so writers in several processes share one rotation and no line lands in an older file.
// When the log cannot be moved aside, the line still goes into it and the reason is returned.
std::string AppendLogLine(const std::string& fileName, const std::string& line,
                          const TLogRotation& rotation);
// AppendWholeLine, 1 on success and 0 on a file error, for callers with nobody to tell.
int AppendLine(const std::string& fileName, const std::string& line, const std::string& header);

// Appends one record, a line without CR or LF, to a file of records (after the header when
// the file is new). Only the new line is written, so appending costs the same however long
// the file is. A record that a writer killed amid its write left cut is taken away first;
// a write that fails leaves the file as it was. Writers in other processes and threads take
// turns. "" on success, else why the record is not there.
std::string AppendRecord(const std::string& fileName, const std::string& record,
                         const std::string& header);
