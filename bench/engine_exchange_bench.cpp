// A typical identification plus a dozen sensor and radio commands, run by the command engine
// against the virtual sensor in real time (bytes paced at the line rate, the sensor's own
// latencies). Prints the wall time, the part of it that the bytes on the line and the
// sensor's latencies alone account for, and the CPU time the process spent.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "core/clock.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Sits between the cable and the sensor and notes when the line is busy: host bytes on the
// way, the sensor working on a command, its reply bytes on the way back.
class TLineMeter final : public IVirtualPeer, public IVirtualLine {
  public:
    explicit TLineMeter(IVirtualPeer& sensor) : sensor_(sensor) {}

    void Attach(IVirtualLine* line) override {
        line_ = line;
        sensor_.Attach(this);
    }
    void Detach() override {
        sensor_.Detach();
        line_ = nullptr;
    }
    void Receive(const std::string& bytes, int64_t atMs) override {
        const double end = static_cast<double>(atMs);
        intervals_.emplace_back(end - ByteMs() * static_cast<double>(bytes.size()), end);
        lastCommandEndMs_ = end;
        bytesOut_ += bytes.size();
        sensor_.Receive(bytes, atMs);
    }
    void BaudChanged(uint32_t baud) override { sensor_.BaudChanged(baud); }
    void Break(bool on, int64_t atMs) override { sensor_.Break(on, atMs); }
    void Advance(int64_t nowMs) override { sensor_.Advance(nowMs); }

    void Send(const std::string& bytes, int64_t startMs) override {
        // From the end of the command to the reply's last byte: latency plus bytes.
        const double start = std::max(static_cast<double>(startMs), replyEndMs_);
        replyEndMs_ = start + ByteMs() * static_cast<double>(bytes.size());
        intervals_.emplace_back(std::min(lastCommandEndMs_, start), replyEndMs_);
        bytesIn_ += bytes.size();
        if (line_ != nullptr) {
            line_->Send(bytes, startMs);
        }
    }
    uint32_t Baud() const override { return line_ != nullptr ? line_->Baud() : 19200; }

    // Length of the union of the busy intervals.
    double BusyMs() const {
        std::vector<std::pair<double, double>> sorted = intervals_;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        double coveredTo = -1e18;
        for (const auto& [from, to] : sorted) {
            const double begin = std::max(from, coveredTo);
            if (to > begin) {
                total += to - begin;
            }
            coveredTo = std::max(coveredTo, to);
        }
        return total;
    }
    size_t BytesOut() const { return bytesOut_; }
    size_t BytesIn() const { return bytesIn_; }

  private:
    double ByteMs() const { return 10.0 * 1000.0 / static_cast<double>(Baud()); }

    IVirtualPeer& sensor_;
    IVirtualLine* line_ = nullptr;
    std::vector<std::pair<double, double>> intervals_;
    double lastCommandEndMs_ = 0;
    double replyEndMs_ = 0;
    size_t bytesOut_ = 0;
    size_t bytesIn_ = 0;
};

TCmdScript TypicalScript() {
    TCmdScript script;
    script.push_back(NewCmdInfo("!2SENSOR", false, TCmdKind::Directive, 0, 0));
    for (const char* command : {"%%A0", "%%A2", "%%D1", "%%A4", "%%A6", "%%E0"}) {
        script.push_back(NewCmdInfo(command, false, TCmdKind::Sensor, 0, 250));
    }
    script.push_back(NewCmdInfo("!2MODEM", false, TCmdKind::Directive, 0, 0));
    for (const char* command :
         {"get ip", "get dns", "get opt", "get wlan", "get sys", "get comm"}) {
        script.push_back(NewCmdInfo(command, true, TCmdKind::Radio, 0, 500));
    }
    return script;
}

}  // namespace

int main() {
    TScenario scenario;
    if (const std::string error = LoadScenario("wifi-temperature", scenario); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TVirtualSensor sensor(scenario);
    TLineMeter meter(sensor);
    TVirtualFtdiDriver driver;
    driver.PlugIn("FTQV0001", &meter);
    TMediaUSB media(driver);
    if (media.Open(0) != 1) {
        std::fprintf(stderr, "the virtual cable did not open\n");
        return 1;
    }
    std::unique_ptr<TModemTask> radio = NewRadioTask(1, media);
    radio->readVersionOnFind = true;
    TCmdRespTask task(media);
    task.SetRadioTask(radio.get());
    task.Reset(true);
    task.radioTries = 4;
    task.readSensorVersionFirst = true;
    std::string outcome;
    task.OnBuildScript = [](TCmdRespTask& t) { t.SetScript(TypicalScript()); };
    task.OnTaskError = [&](TCmdRespTask&, const std::string& e) { outcome = e; };
    task.OnTaskFinished = [&](TCmdRespTask&) { outcome = "finished"; };

    const double wallStart = WallMs();
    const double cpuStart = ProcessCpuMs();
    int steps = 0;
    while (task.State() != TCmdRespTask::TState::Ended) {
        bool done = false;
        task.Step(done);
        ++steps;
    }
    const double wall = WallMs() - wallStart;
    const double cpu = ProcessCpuMs() - cpuStart;
    const double busy = meter.BusyMs();

    std::printf("engine exchange against the virtual sensor (wifi-temperature, 19200 bit/s)\n");
    std::printf("  outcome               %s (%d steps, %zu replies)\n", outcome.c_str(), steps,
                task.Responses().size());
    std::printf("  bytes                 %zu out, %zu in\n", meter.BytesOut(), meter.BytesIn());
    std::printf("  wall time             %8.1f ms\n", wall);
    std::printf("  bytes and latencies   %8.1f ms (line time and the sensor's answer delays)\n",
                busy);
    std::printf("  protocol waits        %8.1f ms (time-outs, pauses, guard times)\n", wall - busy);
    std::printf("  process CPU time      %8.1f ms (%.1f %% of wall time)\n", cpu,
                wall > 0 ? 100.0 * cpu / wall : 0.0);
    return outcome == "finished" ? 0 : 1;
}
