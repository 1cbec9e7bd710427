#include "frontend/companion_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace {
bool IsProgram(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}
}  // namespace

std::string FindCompanionProgram(const QString& name, const QString& ownFolder,
                                 const QString& searchPath) {
    // Beside this program (installed), then the build tree (apps/<name>/<name> beside the
    // folder this program was built in), then the PATH.
    for (const QString& candidate :
         {ownFolder + "/" + name, ownFolder + "/../" + name + "/" + name}) {
        if (IsProgram(candidate)) {
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath()).toStdString();
        }
    }
    for (const QString& folder : searchPath.split(':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder) && IsProgram(folder + "/" + name)) {
            return QDir::cleanPath(folder + "/" + name).toStdString();
        }
    }
    return "";
}

std::string CarbelinPath() {
    return FindCompanionProgram("carbelin", QCoreApplication::applicationDirPath(),
                                QString::fromLocal8Bit(qgetenv("PATH")));
}

std::string XctuPath() {
    // The installer's folder for all users, then the one in the user's home.
    for (const QString& folder :
         {QString("/opt/Digi/XCTU-NG"), QDir::homePath() + "/Digi/XCTU-NG"}) {
        if (QFileInfo(folder).isDir()) {
            return (folder + "/app").toStdString();
        }
    }
    return "";
}

int RunProgramAndWait(const std::string& path) {
    const QString program = QString::fromStdString(path);
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    // The program may talk on its own console; nothing is read from it.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    int exitCode = -1;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, [&](int code, QProcess::ExitStatus) {
        exitCode = code;
        loop.quit();
    });
    process.start();
    if (!process.waitForStarted(-1)) {
        return -1;
    }
    // The window keeps painting while the program runs; its input is disabled meanwhile.
    loop.exec();
    return exitCode;
}
