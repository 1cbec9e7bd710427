/*
 * Registers the desktop entry name and sets the application-wide icon, preferring the theme's icon
 * over the built-in resource.
 */
#include "frontend/program_identity.h"

#include <QGuiApplication>
#include <QIcon>

void SetProgramIdentity(const TProgramIdentity& identity) {
    QGuiApplication::setDesktopFileName(identity.DesktopFileName);
    const QString icon = identity.IconName;
    QGuiApplication::setWindowIcon(QIcon::fromTheme(icon, QIcon(":/icons/" + icon + ".svg")));
}
