// Each program's identity matches its desktop entry, metainfo and icon as packaged, and
// gives its windows an icon even where no icon theme has it.
#include "frontend/program_identity.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>

namespace {

QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ProgramIdentity, MatchesThePackagedEntryMetainfoAndIcon) {
    for (const TProgramIdentity& identity : {kQuorvaneIdentity, kCarbelinIdentity}) {
        const QString id = identity.DesktopFileName;
        SCOPED_TRACE(id.toStdString());
        const QString entry = Read(QV_PACKAGING_DIR "/desktop/" + id + ".desktop");
        EXPECT_TRUE(entry.contains("\nIcon=" + QString(identity.IconName) + "\n"))
            << entry.toStdString();
        const QString metainfo = Read(QV_PACKAGING_DIR "/metainfo/" + id + ".metainfo.xml");
        EXPECT_TRUE(metainfo.contains("<id>" + id + "</id>")) << metainfo.toStdString();

        QIcon::setThemeSearchPaths({});
        SetProgramIdentity(identity);
        EXPECT_EQ(QGuiApplication::desktopFileName(), id);
        EXPECT_FALSE(QGuiApplication::windowIcon().pixmap(32, 32).isNull());
    }
}

}  // namespace
