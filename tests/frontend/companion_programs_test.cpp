// Where Quorvane finds Carbelin: beside itself, in the build tree, or on the PATH.
#include "frontend/companion_programs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file at path, executable or not.
void MakeFile(const QString& path, bool executable) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    const auto readWrite = QFile::ReadOwner | QFile::WriteOwner;
    file.setPermissions(executable ? readWrite | QFile::ExeOwner : readWrite);
}

TEST(CompanionPrograms, CarbelinBesideInTheBuildTreeOrOnThePath) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, bool>> files;  // path below the root, executable
        QString searchPath;                           // "@" stands for the root
        QString found;                                // below the root, "" for none
    };
    const Case cases[] = {
        {"beside quorvane", {{"bin/carbelin", true}}, "", "bin/carbelin"},
        {"build tree",
         {{"build/apps/carbelin/carbelin", true}},
         "",
         "build/apps/carbelin/carbelin"},
        {"on the PATH", {{"other/carbelin", true}}, "/nonexistent:@/other", "other/carbelin"},
        {"beside wins over the PATH",
         {{"bin/carbelin", true}, {"other/carbelin", true}},
         "@/other",
         "bin/carbelin"},
        {"not executable", {{"bin/carbelin", false}, {"other/carbelin", false}}, "@/other", ""},
        {"a folder of that name", {{"other/carbelin/x", true}}, "@/other", ""},
        // A relative PATH entry would find whatever lies in the current folder.
        {"relative PATH entry", {{"carbelin", true}}, ".:other", ""},
        {"nowhere", {}, "@/other", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        for (const auto& [path, executable] : c.files) {
            MakeFile(root.filePath(path), executable);
        }
        QString ownFolder =
            root.filePath(QString(c.name) == "build tree" ? "build/apps/quorvane" : "bin");
        QDir().mkpath(ownFolder);
        const QString current = QDir::currentPath();
        QDir::setCurrent(root.path());
        const std::string found = FindCompanionProgram(
            "carbelin", ownFolder, QString(c.searchPath).replace("@", root.path()));
        QDir::setCurrent(current);
        EXPECT_EQ(found, c.found.isEmpty() ? "" : root.filePath(c.found).toStdString());
    }
}

}  // namespace
