/*
 * Draws the connect-time test as a QCustomPlot bar chart in a margin-free layout. AddCycle and
 * AddFailedCycle append one cycle's bars, move the average line so it spans up to that cycle, grow
 * the y range to fit, and queue one replot through Redraw. Clear empties every series and restores
 * the starting ranges. The y range only grows between Clears, and lastAverage_ lets a failed cycle
 * carry the line forward at the last known average.
 */
#include "frontend/pages/connect_time_chart.h"

#include <qcustomplot.h>
#include <QVBoxLayout>
#include <algorithm>

#include "frontend/plot_palette.h"

namespace {
// Cycles sit one x-unit apart, so 0.6-wide bars leave a gap between neighbours.
constexpr double kBarWidth = 0.6;
constexpr double kMinimumTopSeconds = 5.0;
// Room above the highest bar for the legend.
constexpr double kHeadroom = 1.45;
}  // namespace

TConnectTimeChart::TConnectTimeChart(QWidget* parent)
    : QWidget(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    setAccessibleName("Connect Time chart");
    setMinimumHeight(180);

    plot_->yAxis->setLabel("Connect Time (sec)");
    plot_->xAxis->setLabel("# of Connections");
    connectTimes_ = new QCPBars(plot_->xAxis, plot_->yAxis);
    connectTimes_->setName("Connect Times");
    connectTimes_->setBrush(Qt::red);
    connectTimes_->setPen(QPen(Qt::darkRed));
    connectTimes_->setWidth(kBarWidth);
    packetTimes_ = new QCPBars(plot_->xAxis, plot_->yAxis);
    packetTimes_->setName("UPDPacketTime");
    packetTimes_->setBrush(Qt::yellow);
    packetTimes_->setPen(QPen(Qt::darkYellow));
    packetTimes_->setWidth(kBarWidth);
    // Packet bars are stacked on the connect bars, so a cycle's total height is connect time plus
    // packet time.
    packetTimes_->moveAbove(connectTimes_);
    failed_ = new QCPBars(plot_->xAxis, plot_->yAxis);
    failed_->setName("Failed");
    failed_->setBrush(Qt::gray);
    failed_->setPen(QPen(Qt::darkGray));
    failed_->setWidth(kBarWidth);
    average_ = plot_->addGraph();
    average_->setName("Ave");
    average_->setPen(QPen(Qt::darkGreen, 2));
    plot_->legend->setVisible(true);
    // The grey bar stays out of the legend; the red and yellow bars and the average line stay in
    // it.
    failed_->removeFromLegend();  // a failed cycle explains itself
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    FollowPalette(*plot_, palette());
    ResetBackground();
    // Tick labels drawn as text, not as cached images: the raster engine's image blend read
    // past the end of a cached label's pixels on some processors and took the window down.
    plot_->setPlottingHint(QCP::phCacheLabels, false);
    Clear();
}

void TConnectTimeChart::Clear() {
    connectTimes_->data()->clear();
    packetTimes_->data()->clear();
    failed_->data()->clear();
    average_->data()->clear();
    cycles_ = 0;
    lastAverage_ = 0;
    // The axes start at x 0..10 and y 0..5 seconds until cycles need more.
    plot_->xAxis->setRange(0, 10);
    plot_->yAxis->setRange(0, kMinimumTopSeconds);
    plot_->replot();
}

void TConnectTimeChart::AddCycle(int cycle, double connectSeconds, double packetSeconds,
                                 double average) {
    connectTimes_->addData(cycle, connectSeconds);
    packetTimes_->addData(cycle, packetSeconds);
    lastAverage_ = average;
    DrawAverage(cycle, average);
    plot_->yAxis->setRange(
        0, std::max({plot_->yAxis->range().upper, (connectSeconds + packetSeconds) * kHeadroom}));
    Redraw(cycle);
}

void TConnectTimeChart::AddFailedCycle(int cycle, double barSeconds) {
    failed_->addData(cycle, barSeconds);
    // A failed cycle brings no new average, so the line only extends to this cycle at the last
    // average.
    DrawAverage(cycle, lastAverage_);
    plot_->yAxis->setRange(0, std::max(plot_->yAxis->range().upper, barSeconds * kHeadroom));
    Redraw(cycle);
}

void TConnectTimeChart::DrawAverage(int cycle, double average) {
    // The line spans every cycle at the current average: two points replace the old line.
    if (lastAverage_ == 0 && average == 0) {
        return;
    }
    // Two points, from x = 1 to this cycle and both at the average, replace the whole series.
    average_->setData({1.0, static_cast<double>(cycle)}, {average, average}, true);
}

void TConnectTimeChart::Redraw(int cycle) {
    cycles_ = cycle;
    // For example, cycle 14 gives 0..15, leaving room past the last bar; below 10 cycles the axis
    // keeps 0..10.
    plot_->xAxis->setRange(0, std::max(10, cycle + 1));
    // A queued replot folds several requests in one event-loop pass into a single redraw.
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TConnectTimeChart::SetBackground(const QColor& colour) {
    plot_->setBackground(colour);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TConnectTimeChart::ResetBackground() {
    plot_->setBackground(palette().color(QPalette::Window));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}
