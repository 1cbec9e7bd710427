#pragma once

#include <QColor>
#include <QWidget>

class QCustomPlot;
class QCPBars;
class QCPGraph;

// The connect-time test's chart: per cycle a red bar of the connect time with the yellow
// packet time stacked on it (a failed cycle: one grey bar), and the running average as a green
// line across all cycles. Each cycle appends its bars and redraws once; the history stays.
class TConnectTimeChart : public QWidget {
    Q_OBJECT
  public:
    explicit TConnectTimeChart(QWidget* parent = nullptr);

    void Clear();
    void AddCycle(int cycle, double connectSeconds, double packetSeconds, double average);
    void AddFailedCycle(int cycle, double barSeconds);
    // The test's running colour, or the group's own when it stops.
    void SetBackground(const QColor& colour);
    void ResetBackground();

    int CycleCount() const { return cycles_; }
    QCustomPlot* Plot() const { return plot_; }

  private:
    void DrawAverage(int cycle, double average);
    void Redraw(int cycle);

    QCustomPlot* plot_;
    QCPBars* connectTimes_;
    QCPBars* packetTimes_;
    QCPBars* failed_;
    QCPGraph* average_;
    int cycles_ = 0;
    double lastAverage_ = 0;
};
