#include "core/output_file.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TOutputFile::~TOutputFile() { Close(); }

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
        file_ = std::fopen(fileName.c_str(), "wb");
        writeHeader = !header.empty();
    } else if (append) {
        file_ = std::fopen(fileName.c_str(), "ab");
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
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
}

int TOutputFile::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return 1;
}

int AppendLine(const std::string& fileName, const std::string& line, const std::string& header) {
    TOutputFile writer;
    int result = writer.Open(fileName, true, header, false);
    if (result > 0) {
        writer.WriteLine(line);
        result = writer.Close();
    }
    return result;
}
