/*
 * Gives each test its own temporary folder, removed by its QTemporaryDir member when the object
 * goes, with helpers to build paths inside it and read whole files.
 */
#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

// A temporary folder for a test's files, removed afterwards.
class TempFolder {
public:
    std::string Path() const { return dir_.path().toStdString(); }
    std::string File(const std::string& name) const { return Path() + "/" + name; }

    // Reads in binary so CR LF line ends come back as written; a file that cannot be opened reads
    // as an empty string.
    static std::string Read(const std::string& fileName) {
        std::ifstream in(fileName, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

private:
    QTemporaryDir dir_;
};
