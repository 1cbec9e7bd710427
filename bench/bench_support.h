#pragma once

// What several benchmarks share: the wall clock and sensor-sim serving a pseudo-terminal.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>
#include <ctime>
#include <string>

// Milliseconds of the monotonic clock: real time, whatever Clock() says.
inline double WallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// sensor-sim --realtime on a new pseudo-terminal at `link`, stopped when this goes.
class TSimOnPty {
  public:
    TSimOnPty(const char* simExe, const char* scenario, const std::string& link) {
        const QString path = QString::fromStdString(link);
        sim_.start(simExe, {"--realtime", "--scenario", scenario, "--link", path});
        // The link appears once the program serves the terminal.
        for (int i = 0; i < 100 && !QFile::exists(path); ++i) {
            QThread::msleep(50);
        }
    }
    ~TSimOnPty() {
        sim_.terminate();
        sim_.waitForFinished(5000);
    }
    TSimOnPty(const TSimOnPty&) = delete;
    TSimOnPty& operator=(const TSimOnPty&) = delete;

    QProcess& Process() { return sim_; }

  private:
    QProcess sim_;
};
