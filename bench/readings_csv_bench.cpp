// Exports 1,000,000 readings (a collection of more than eleven days at one a second) to a CSV
// file and prints how long the export took, in the C locale and in a decimal-comma locale.
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "element/readings_csv.h"

namespace {
constexpr int kRows = 1000000;
constexpr double kSecond = 1.0 / 86400.0;
}  // namespace

int main() {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::vector<TReadingPoint> points;
    points.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        points.push_back({(i + 1) * kSecond, 400.0 + (i * 37 % 2000)});
    }
    const QString path = folder.filePath("readings.csv");
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        const TReadingsCsvFormat format("10B4A2E1", locale);
        const double start = WallMs();
        const std::string error = WriteReadingsCsv(path.toStdString(), format, points);
        const double elapsed = WallMs() - start;
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("CSV export of %d rows (%s): %.0f ms, %lld bytes (target: under 1000 ms)\n",
                    kRows, locale.name().toStdString().c_str(), elapsed,
                    static_cast<long long>(QFileInfo(path).size()));
    }
    return 0;
}
