// A full day of readings on Carbelin's Readings page: one reading a second, each appended to
// the chart and the list and drawn at once, as the readings timer does. Prints the cost of
// the first and the last 1,000 appends.
#include <qcustomplot.h>
#include <QApplication>
#include <QString>
#include <cmath>
#include <cstdio>

#include "bench_support.h"
#include "element/window/readings_page.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    TReadingsPage page;
    page.resize(652, 600);
    page.show();
    page.SetRunning(true);

    constexpr int kDay = 86400;
    constexpr int kWindow = 1000;
    double firstMs = 0.0;
    double lastMs = 0.0;
    double worstMs = 0.0;
    const double startMs = WallMs();
    for (int second = 1; second <= kDay; ++second) {
        const double ppm = 600.0 + 150.0 * std::sin(second / 3600.0) + (second % 7) * 3.0;
        const double beforeMs = WallMs();
        page.AddReading(second / 86400.0, ppm,
                        QString::asprintf("%02d:%02d   %3.0f", second / 60 % 60, second % 60, ppm));
        page.Chart()->replot(QCustomPlot::rpImmediateRefresh);
        const double costMs = WallMs() - beforeMs;
        worstMs = std::max(worstMs, costMs);
        if (second <= kWindow) {
            firstMs += costMs;
        } else if (second > kDay - kWindow) {
            lastMs += costMs;
        }
    }
    const double first = firstMs / kWindow;
    const double last = lastMs / kWindow;
    std::printf("readings appended and drawn: %d in %.1f s\n", kDay, (WallMs() - startMs) / 1e3);
    std::printf("first %d appends: %.3f ms each\n", kWindow, first);
    std::printf(
        "last %d appends:  %.3f ms each (%.2fx the first; target within 1.5x, "
        "under 2 ms)\n",
        kWindow, last, last / first);
    std::printf("slowest append: %.3f ms\n", worstMs);
    return 0;
}
