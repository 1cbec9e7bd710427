#pragma once

#include <cstdio>
#include <string>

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
// line by line; safe from several threads. 1 on success, 0 on a file error.
int AppendLine(const std::string& fileName, const std::string& line, const std::string& header);

// Appends one record (and CR LF; it may hold line breaks) by writing the whole file anew
// and renaming it into place, so that a writer killed at any moment leaves the file with the
// record or without it, never part of one. Writers in other processes take turns. For files
// of records, which a reader takes apart record by record.
int AppendRecord(const std::string& fileName, const std::string& record, const std::string& header);
