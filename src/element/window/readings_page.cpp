/*
 * Builds the Readings page and keeps its chart, reading list and statistic labels in step with
 * what the owner feeds it. The owner calls SetRunning when collection starts or stops, Clear
 * before a run, AddReading for each reading and the Set* methods for the statistics. The page
 * itself only forwards its four button clicks as signals. Chart points go through envelope_ first,
 * and only the tail the envelope reports as changed is rewritten in the graph, so each reading
 * does not rebuild the whole series.
 */
#include "element/window/readings_page.h"

#include <qcustomplot.h>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/palette_colours.h"
#include "frontend/plot_palette.h"

namespace {
// Top of the vertical axis before any maximum arrives, and again after Clear; SetMaximum replaces
// it.
constexpr double kInitialMaximum = 1000.0;

// Unpacks a colour stored as 0xBBGGRR, the order used by kCollectingColour and kIdleColour:
// 0xD7EDD7 gives red 0xD7, green 0xED and blue 0xD7.
QColor FromBgr(unsigned bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Adds one statistics row at the given grid row: caption, right-aligned value, then a fixed "ppm"
// unit. Only the value label is returned, for the caller to fill. Its accessible name is the
// caption without colon or surrounding blanks, so "Current: " becomes "Current".
QLabel* StatisticLabel(QWidget* parent, const char* name, const char* caption, QGridLayout* grid,
                       int row) {
    auto* value = new QLabel(parent);
    value->setObjectName(name);
    value->setMinimumWidth(60);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(value);
    value->setAccessibleName(QString(caption).remove(':').trimmed());
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(new QLabel("ppm", parent), row, 2);
    return value;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}
}  // namespace

TReadingsPage::TReadingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsReadings");
    auto* layout = new QVBoxLayout(this);

    chart_ = new QCustomPlot(this);
    chart_->setObjectName("chReadings");
    chart_->setAccessibleName("CO2 Readings");
    chart_->setMinimumHeight(300);
    // A new top row in the plot layout carries the title above the axis rectangle.
    chart_->plotLayout()->insertRow(0);
    chart_->plotLayout()->addElement(0, 0, new QCPTextElement(chart_, "CO2 Readings"));
    chart_->yAxis->setLabel("ppm");
    chart_->yAxis->setRange(0, kInitialMaximum);
    // Elapsed time as minutes and seconds, from date-time differences in days.
    auto ticker = QSharedPointer<QCPAxisTickerTime>::create();
    ticker->setTimeFormat("%m:%s");
    chart_->xAxis->setTicker(ticker);
    series_ = chart_->addGraph();
    series_->setName("Average CO2");
    series_->setPen(QPen(Qt::red));
    series_->setScatterStyle(QCPScatterStyle::ssNone);
    // The chart has one series only, so neither the series nor the legend is shown.
    series_->removeFromLegend();
    chart_->legend->setVisible(false);
    FollowPalette(*chart_, palette());
    // Stretch factor 1 gives the chart all spare height; the lower row keeps its natural size.
    layout->addWidget(chart_, 1);

    auto* lower = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    auto* heading = new QLabel("mm:ss     ppm", this);
    moReadings_ = new QPlainTextEdit(this);
    moReadings_->setObjectName("moReadings");
    moReadings_->setReadOnly(true);
    moReadings_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    moReadings_->setMaximumWidth(220);
    heading->setBuddy(moReadings_);
    listColumn->addWidget(heading);
    listColumn->addWidget(moReadings_);
    lower->addLayout(listColumn);

    auto* statistics = new QGridLayout;
    lbCurrent_ = StatisticLabel(this, "lbCurrent", "Current: ", statistics, 0);
    lbMax_ = StatisticLabel(this, "lbMax", "Max:", statistics, 1);
    lbMin_ = StatisticLabel(this, "lbMin", "Min:", statistics, 2);
    lbAve_ = StatisticLabel(this, "lbAve", "Ave:", statistics, 3);
    // An empty stretching row below the four statistics keeps them at the top of their column.
    statistics->setRowStretch(4, 1);
    lower->addLayout(statistics);

    auto* buttons = new QVBoxLayout;
    btStart_ = Button(this, "btStart", "&Start");
    btStop_ = Button(this, "btStop", "S&top");
    btClear_ = Button(this, "btClear", "C&lear");
    btSave_ = Button(this, "btSaveReadings", "Save Readings To &File");
    for (QPushButton* button : {btStart_, btStop_, btClear_, btSave_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    lower->addLayout(buttons);
    layout->addLayout(lower);

    connect(btStart_, &QPushButton::clicked, this, &TReadingsPage::StartClicked);
    connect(btStop_, &QPushButton::clicked, this, &TReadingsPage::StopClicked);
    connect(btClear_, &QPushButton::clicked, this, &TReadingsPage::ClearClicked);
    connect(btSave_, &QPushButton::clicked, this, &TReadingsPage::SaveClicked);
    // Must stay last: SetRunning needs chart_ and both the Start and Stop buttons to exist. The
    // page starts idle, with Start enabled.
    SetRunning(false);
}

void TReadingsPage::SetRunning(bool running) {
    btStart_->setEnabled(!running);
    btStop_->setEnabled(running);
    // The colours as tints of the theme's base, so the axes stay readable on a dark theme.
    chart_->setBackground(
        TintedBase(palette(), FromBgr(running ? kCollectingColour : kIdleColour), 1.0));
    // A queued replot waits for the event loop, so several changes made in one pass are drawn
    // once.
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TReadingsPage::Clear() {
    moReadings_->clear();
    envelope_.Clear();
    // pointCount_ counts AddReading calls since the last Clear, not graph points, which the
    // envelope may merge.
    pointCount_ = 0;
    series_->data()->clear();
    chart_->yAxis->setRange(0, kInitialMaximum);
    chart_->xAxis->setRange(0, 1.0 / 1440.0);
    for (QLabel* label : {lbCurrent_, lbMax_, lbMin_, lbAve_}) {
        label->clear();
    }
    SetSaveEnabled(false);
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TReadingsPage::AddReading(double elapsedDays, double value, const QString& listLine) {
    // The chart's time axis counts seconds.
    const double seconds = elapsedDays * 86400.0;
    envelope_.Add(seconds, value);
    const auto& keys = envelope_.Keys();
    const auto& values = envelope_.Values();
    // The envelope may revise its tail, so the graph drops every point from FirstChanged on and
    // adds them again. Example: with five keys and FirstChanged 3, removeAfter(keys[2]) keeps keys
    // 0 to 2, and keys 3 and 4 are added again; FirstChanged 0 rebuilds the whole series.
    const size_t first = envelope_.FirstChanged();
    auto data = series_->data();
    if (first == 0) {
        data->clear();
    } else {
        data->removeAfter(keys[first - 1]);
    }
    for (size_t i = first; i < keys.size(); ++i) {
        series_->addData(keys[i], values[i]);
    }
    ++pointCount_;
    // The time axis is at least a minute wide: a reading at 0.0005 days (43.2 s) gives a range of
    // 0 to 60, and one at 0.002 days (172.8 s) gives 0 to 172.8.
    chart_->xAxis->setRange(0, std::max(seconds, 60.0));
    moReadings_->appendPlainText(listLine);
    Redraw();
}

void TReadingsPage::Redraw() {
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TReadingsPage::SetCurrent(int ppm) {
    lbCurrent_->setText(QString::number(ppm));
}

void TReadingsPage::SetMaximum(int ppm, int chartMaximum) {
    lbMax_->setText(QString::number(ppm));
    // The axis top is the caller's chartMaximum, independent of the ppm value shown in the label.
    chart_->yAxis->setRange(0, chartMaximum);
}

void TReadingsPage::SetMinimum(int ppm) {
    lbMin_->setText(QString::number(ppm));
}

void TReadingsPage::SetAverage(int ppm) {
    lbAve_->setText(QString::number(ppm));
}

void TReadingsPage::SetSaveEnabled(bool enabled) {
    btSave_->setEnabled(enabled);
}

QString TReadingsPage::LabelText(const char* name) const {
    // Looks up any descendant label by object name, such as "lbMax"; an unknown name gives an
    // empty string.
    auto* label = findChild<QLabel*>(name);
    return label ? label->text() : QString();
}
