#include "frontend/about_text.h"

#include <QtGlobal>

namespace {
// The programs' licence (they link a GPL-3+ plotting library); the package's copyright file
// holds its full text.
const char* const kLicence =
    "Licence: GNU General Public License, version 3 or later (see the package's copyright file)";
}  // namespace

QString AboutDetails(const TAboutFacts& facts) {
    QString qt = QString("Qt %1").arg(qVersion());
    if (qt != QString("Qt " QT_VERSION_STR)) {
        qt += " (built with " QT_VERSION_STR ")";
    }
    return QString("%1\n%2\n\nLog: %3\nData folder: %4\nSetup folder: %5")
        .arg(kLicence, qt, QString::fromStdString(facts.LogFile),
             QString::fromStdString(facts.DataFolder), QString::fromStdString(facts.SetupFolder));
}
