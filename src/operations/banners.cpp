/*
 * Builds the one-line output-log banners that frame an operation: stars, the operation word and
 * its event, the local date and time, and sometimes the program version. Every banner calls
 * BannerTime when it is built, so the time shown is the moment it was made.
 */
#include "operations/banners.h"

#include <QDateTime>
#include <QLocale>

#include "core/product.h"

namespace {
const std::string kStars = "*************************";

std::string VersionText() {
    // The product's own version wins, and kProgramVersion is used only when that version is empty.
    return Product().Version.empty() ? kProgramVersion : Product().Version;
}
}  // namespace

std::string BannerTime() {
    const QDateTime now = QDateTime::currentDateTime();
    // The machine's locale decides the layout: a short date, a blank, then the long form of the
    // time.
    const QLocale locale = QLocale::system();
    return (locale.toString(now.date(), QLocale::ShortFormat) + " " +
            locale.toString(now.time(), QLocale::LongFormat))
        .toStdString();
}

std::string StartBanner(const std::string& operation) {
    return kStars + "  " + operation + " Start " + BannerTime() + "  Version " + VersionText() +
           "  " + kStars;
}

std::string FinishBanner(const std::string& operation) {
    return kStars + "  " + operation + " Finished " + BannerTime() + "  " + kStars;
}

std::string ErrorBanner(const std::string& operation, const std::string& error, bool withVersion) {
    std::string line = kStars + "  " + operation + " Error " + error + "  " + BannerTime();
    if (withVersion) {
        line += "  Version " + VersionText();
    }
    return line + "  " + kStars;
}

std::string EventBanner(const std::string& operation, const std::string& event, bool withVersion) {
    // An empty event adds nothing, so exactly one blank still stands between the operation and the
    // time.
    std::string line =
        kStars + "  " + operation + " " + (event.empty() ? "" : event + " ") + BannerTime();
    if (withVersion) {
        line += "  Version " + VersionText();
    }
    return line + "  " + kStars;
}

std::string TimedErrorBanner(const std::string& operation, const std::string& error) {
    // Unlike ErrorBanner, the time comes before the error text here, with a single blank between
    // them.
    return kStars + "  " + operation + " Error " + BannerTime() + " " + error + "  " + kStars;
}
