#pragma once

#include <QWidget>

#include "element/chart_envelope.h"

class QCPGraph;
class QCustomPlot;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The Readings page: the time chart of the element's readings, the running list, the four
// statistics and the buttons that start, stop, clear and save.
class TReadingsPage : public QWidget {
    Q_OBJECT
  public:
    explicit TReadingsPage(QWidget* parent = nullptr);

    // Collecting shows a light blue chart and only "Stop"; otherwise light green and "Start".
    void SetRunning(bool running);
    // Empties list, chart and statistics; the vertical axis goes back to 0..1000.
    void Clear();
    // One reading: its chart point (elapsed days), its list line and the statistics shown.
    void AddReading(double elapsedDays, double value, const QString& listLine);
    void SetCurrent(int ppm);
    void SetMaximum(int ppm, int chartMaximum);
    void SetMinimum(int ppm);
    void SetAverage(int ppm);
    void SetSaveEnabled(bool enabled);

    QCustomPlot* Chart() const { return chart_; }
    int ChartPointCount() const { return pointCount_; }
    QString LabelText(const char* name) const;

    static constexpr unsigned kCollectingColour = 0xFFCF9F;  // light blue, as 0xBBGGRR
    static constexpr unsigned kIdleColour = 0xD7EDD7;        // light green

  signals:
    void StartClicked();
    void StopClicked();
    void ClearClicked();
    void SaveClicked();

  private:
    void Redraw();

    QCustomPlot* chart_ = nullptr;
    QCPGraph* series_ = nullptr;
    TChartEnvelope envelope_;
    int pointCount_ = 0;
    QPlainTextEdit* moReadings_ = nullptr;
    QLabel* lbCurrent_ = nullptr;
    QLabel* lbMax_ = nullptr;
    QLabel* lbMin_ = nullptr;
    QLabel* lbAve_ = nullptr;
    QPushButton* btStart_ = nullptr;
    QPushButton* btStop_ = nullptr;
    QPushButton* btClear_ = nullptr;
    QPushButton* btSave_ = nullptr;
};
