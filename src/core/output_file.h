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

// Opens the file for appending, writes one line and closes it again. Safe from several
// threads: lines are appended whole, one after the other.
// Returns the result of Open (or of Close after a write).
int AppendLine(const std::string& fileName, const std::string& line, const std::string& header);
