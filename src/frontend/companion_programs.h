#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <string>

// The programs Quorvane hands the cable to: Carbelin, installed beside Quorvane, and the
// radio vendor's configuration program XCTU, where its installer puts it.

// Carbelin's program file: "carbelin" beside Quorvane's own program file, else in the build
// tree's apps/carbelin beside apps/quorvane, else the first on the PATH; "" when none is.
std::string CarbelinPath();
// The same search for any program, from the given folder of the running program and PATH
// value. Only absolute PATH entries count: a relative one would find whatever lies in the
// current folder.
std::string FindCompanionProgram(const QString& name, const QString& ownFolder,
                                 const QString& searchPath);
// XCTU's launcher when one of its installation folders exists, else "".
std::string XctuPath();
// Where XCTU can be downloaded when it is not installed.
inline constexpr const char* kXctuDownloadPage = "https://hub.digi.com/support/products/xctu/";

// Starts a program (no arguments, the program's folder as its working folder) and waits for
// its end while the event loop runs; returns its exit code, or -1 when it could not start.
int RunProgramAndWait(const std::string& path);

// How the window starts programs and opens pages and folders; tests replace them.
struct TDesktopServices {
    std::function<std::string()> FindCarbelin = CarbelinPath;
    std::function<std::string()> FindXctu = XctuPath;
    std::function<int(const std::string& path)> RunProgram = RunProgramAndWait;
    std::function<bool(const QUrl& url)> OpenUrl;  // the desktop's handler when not set
};
