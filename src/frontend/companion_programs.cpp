#include "frontend/companion_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

std::string CarbelinPath() {
    return (QCoreApplication::applicationDirPath() + "/carbelin").toStdString();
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
