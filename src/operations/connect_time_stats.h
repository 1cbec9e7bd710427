#pragma once

#include <string>
#include <vector>

// The running figures of a connect-time test: every cycle's connect and packet times for the
// chart and the report, and the average, minimum and maximum of the totals of the cycles that
// succeeded (seconds).
class TConnectTimeStats {
  public:
    struct TCycle {
        int Number = 0;          // 1, 2, ... over all cycles
        bool Succeeded = false;  // a failed cycle is drawn as kFailedBarSeconds
        double ConnectSeconds = 0;
        double PacketSeconds = 0;
    };

    void Clear();
    // A joined cycle; its total (connect + packet) enters the statistics.
    const TCycle& AddSuccess(double connectSeconds, double packetSeconds);
    // A cycle that never joined or whose packet went unanswered.
    const TCycle& AddFailure();

    int AllCycles() const { return allCycles_; }
    int Successes() const { return successes_; }
    double Average() const { return average_; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    const std::vector<TCycle>& Cycles() const { return cycles_; }

    // The height of a failed cycle's bar.
    static constexpr double kFailedBarSeconds = 15.0;

  private:
    std::vector<TCycle> cycles_;
    int allCycles_ = 0;
    int successes_ = 0;
    double average_ = 0;
    double minimum_ = 0;
    double maximum_ = 0;
};

// " %3.2f" as the labels show a time.
std::string ConnectTimeLabel(double seconds);
