// A full Retrieve and a full Update of a Wi-Fi temperature sensor, run by the operations the
// window and quorvane-cli use, against sensor-sim --realtime on a pseudo-terminal through the
// serial backend. Beside each wall time it prints the lower bound: the same operation run in
// virtual time against the in-process virtual sensor, where only the bytes at 19200 bit/s,
// the sensor's reply latencies and the waits and time-outs the protocol prescribes take time.
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/serial_port_driver.h"
#include "device/virtual_ftdi_driver.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "model/radio_type.h"
#include "operations/sensor_operations.h"
#include "operations/task_runner.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {

// The same scenario drives the in-process virtual sensor in RunVirtual and sensor-sim in main, so
// the lower bound and the wall time are taken against the same sensor.
constexpr const char* kScenario = "wifi-temperature";
// Line rate in bit/s that Print uses to turn the counted bytes into transfer time.
constexpr double kLineRate = 19200.0;

// User plus system CPU time in milliseconds; with RUSAGE_CHILDREN getrusage counts only children
// that have ended and been waited for, so sensor-sim must be stopped before its figure is read.
double CpuMs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto ms = [](const timeval& tv) {
        // For example, 1 s and 250000 us give 1000 + 250 = 1250 ms.
        return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The medium with a count of the bytes that crossed the line.
class TCountingMedia final : public TMedia {
  public:
    // Errors raised by the wrapped medium are raised again from this wrapper, so whoever listens
    // on the wrapper still receives them.
    explicit TCountingMedia(TMedia& inner) : inner_(inner) {
        inner_.SetOnError(
            [this](const TD2XXUSB* sender, const std::string& text) { RaiseError(sender, text); });
    }
    int Probe() override { return inner_.Probe(); }
    int SetBaud(int baud) override { return inner_.SetBaud(baud); }
    int ValidDeviceIndex(int index) override { return inner_.ValidDeviceIndex(index); }
    int FindDevice(const std::string& serial) override { return inner_.FindDevice(serial); }
    int Open(int index) override { return inner_.Open(index); }
    int Close() override { return inner_.Close(); }
    // Only a positive count is added, so a failed write leaves the tally as it was.
    int Write(const std::string& bytes) override {
        const int written = inner_.Write(bytes);
        bytes_ += written > 0 ? written : 0;
        return written;
    }
    // The tally grows by the bytes actually got, not by the result code; reads and writes add up
    // into one count.
    int Read(std::string& buffer, int count, int& got) override {
        const int result = inner_.Read(buffer, count, got);
        bytes_ += got > 0 ? got : 0;
        return result;
    }
    int PurgeRx() override { return inner_.PurgeRx(); }
    int RxCount() override { return inner_.RxCount(); }
    int SetTimeouts(int readMs, int writeMs) override {
        return inner_.SetTimeouts(readMs, writeMs);
    }

    long Bytes() const { return bytes_; }
    // Measure resets the count before each operation, so Bytes covers one operation only.
    void ResetCount() { bytes_ = 0; }

  private:
    TMedia& inner_;
    long bytes_ = 0;
};

// Figures of one operation: ms is in whatever clock Measure was given, and ok holds exactly when
// error is empty.
struct TFigures {
    double ms = 0;
    long bytes = 0;
    double cpuMs = 0;
    bool ok = false;
    std::string error;
};

// The two command tasks and the operations over one medium.
class TBench {
  public:
    // SelectRadioTask must fill radio_ for Wi-Fi before both command tasks are handed the same
    // radio task.
    explicit TBench(TMedia& media) : media_(media) {
        SelectRadioTask(radio_, rtWifi, media_, {&retrieveTask_, &updateTask_});
        retrieveTask_.SetRadioTask(radio_.get());
        updateTask_.SetRadioTask(radio_.get());
    }

    // Keeps the setup read, even when the Retrieve fails, for Update to write back, so Retrieve
    // must run before Update on the same bench.
    TFigures Retrieve(const std::function<double()>& now, TCountingMedia& counter) {
        return Measure(now, counter, [this] {
            TRetrieveRequest request;
            request.RadioType = rtWifi;
            operations_.StartRetrieve(request);
            RunTaskToEnd(retrieveTask_);
            const TRetrieveOutcome& outcome = operations_.LastRetrieve();
            setup_ = outcome.Setup;
            return outcome.Succeeded ? std::string() : outcome.Error;
        });
    }

    // Writes the retrieved setup back with a 600 transmit period and a new SSID; a refusal is
    // returned as the error without running the task, so ok is false.
    TFigures Update(const std::function<double()>& now, TCountingMedia& counter) {
        return Measure(now, counter, [this] {
            TUpdateRequest request;
            request.RadioType = rtWifi;
            request.Setup = setup_;
            request.Setup.TransmitPeriod = 600;
            request.Setup.Network.SSID = "Line 2 West";
            request.DataFolder = QDir::tempPath().toStdString();
            const std::string refused = operations_.StartUpdate(request);
            if (!refused.empty()) {
                return refused;
            }
            RunTaskToEnd(updateTask_);
            const TUpdateOutcome& outcome = operations_.LastUpdate();
            return outcome.Succeeded ? std::string() : outcome.Error;
        });
    }

  private:
    // Resets the byte count, then reads CPU time and the given clock around run; CPU covers this
    // whole process, bytes cover both directions.
    TFigures Measure(const std::function<double()>& now, TCountingMedia& counter,
                     const std::function<std::string()>& run) {
        TFigures figures;
        counter.ResetCount();
        const double cpu0 = CpuMs(RUSAGE_SELF);
        const double t0 = now();
        figures.error = run();
        figures.ms = now() - t0;
        figures.cpuMs = CpuMs(RUSAGE_SELF) - cpu0;
        figures.bytes = counter.Bytes();
        figures.ok = figures.error.empty();
        return figures;
    }

    // The order of these members matters: media_ is set before the tasks are built over it, and
    // operations_ is built after both tasks.
    TMedia& media_;
    TCmdRespTask retrieveTask_{media_};
    TCmdRespTask updateTask_{media_};
    std::unique_ptr<TModemTask> radio_;
    TSensorOperations operations_{retrieveTask_, updateTask_};
    TSensorSetup setup_;
};

// Both operations in virtual time against the in-process sensor.
std::pair<TFigures, TFigures> RunVirtual() {
    VirtualClock clock(100000);
    // The now lambda below reads this clock, so both lower-bound figures are in virtual
    // milliseconds.
    ScopedClock scoped(clock);
    TScenario scenario;
    LoadScenario(kScenario, scenario);
    TVirtualSensor sensor(scenario);
    TVirtualFtdiDriver driver;
    // The sensor is plugged in under the serial number of the USB programmer, the same one the
    // serial driver uses in RunReal.
    driver.PlugIn(std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), &sensor);
    TMediaUSB usb(driver);
    TCountingMedia media(usb);
    media.Open(0);
    TBench bench(media);
    const auto now = [&clock] { return static_cast<double>(clock.NowMs()); };
    TFigures retrieve = bench.Retrieve(now, media);
    TFigures update = bench.Update(now, media);
    return {retrieve, update};
}

// Both operations in real time against sensor-sim on a pseudo-terminal.
std::pair<TFigures, TFigures> RunReal(const std::string& link) {
    // The serial backend on the pseudo-terminal link, announcing the same programmer serial number
    // as the virtual run.
    TSerialPortDriver driver(link, std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)));
    TMediaUSB usb(driver);
    TCountingMedia media(usb);
    // Open reports success as 1; on failure both figures carry the error, so both rows of the
    // table show it.
    if (media.Open(0) != 1) {
        TFigures failed;
        failed.error = "cannot open " + link;
        return {failed, failed};
    }
    // Reads take what the line holds at once (as quorvane-cli does).
    media.SetTimeouts(20, 1000);
    TBench bench(media);
    TFigures retrieve = bench.Retrieve(WallMs, media);
    TFigures update = bench.Update(WallMs, media);
    return {retrieve, update};
}

// When either run failed, prints the real error followed by the bound's error instead of the
// figures.
void Print(const char* name, const TFigures& bound, const TFigures& real) {
    if (!real.ok || !bound.ok) {
        std::printf("%-9s failed: %s%s\n", name, real.error.c_str(), bound.error.c_str());
        return;
    }
    // Ten bits per byte on the line: for example, 1920 bytes take 1920 × 10 × 1000 / 19200 = 1000
    // ms.
    const double bytesMs = static_cast<double>(real.bytes) * 10.0 * 1000.0 / kLineRate;
    // The ratio is wall time over lower bound; 1.000 would mean the real run lost no time beyond
    // the bound.
    std::printf("%-9s %7ld %11.0f %13.0f %11.0f %7.3f %9.1f\n", name, real.bytes, bytesMs, bound.ms,
                real.ms, real.ms / bound.ms, real.cpuMs);
}

}  // namespace

int main(int argc, char* argv[]) {
    // The figures alone on the terminal: no debugger traces.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        }
    });
    QCoreApplication application(argc, argv);
    // Debug logging off, like the message handler above, so only the table reaches the terminal.
    SetLoggingOn(false);
    QTemporaryDir folder;
    // The pseudo-terminal link lives inside the temporary folder and goes when the folder does.
    const std::string link = folder.filePath("ttyQV").toStdString();
    // The lower bound is taken first, before sensor-sim is started, so the two runs never share
    // the processor.
    const auto [boundRetrieve, boundUpdate] = RunVirtual();
    std::pair<TFigures, TFigures> real;
    {
        // Stopped before its CPU time is read below.
        TSimOnPty sim(SENSOR_SIM_EXE, kScenario, link);
        real = RunReal(link);
    }
    const auto& [realRetrieve, realUpdate] = real;

    std::printf(
        "Retrieve and Update of a Wi-Fi temperature sensor (%s), sensor-sim --realtime "
        "on a pseudo-terminal\n",
        kScenario);
    std::printf("%-9s %7s %11s %13s %11s %7s %9s\n", "operation", "bytes", "bytes ms",
                "lower bnd ms", "wall ms", "ratio", "cpu ms");
    Print("Retrieve", boundRetrieve, realRetrieve);
    Print("Update", boundUpdate, realUpdate);
    std::printf(
        "(lower bound: bytes at 19200 bit/s, the sensor's latencies and the waits the "
        "protocol prescribes; sensor-sim used %.0f ms of CPU)\n",
        CpuMs(RUSAGE_CHILDREN));
    // The exit code depends only on the two real operations; a failed lower bound is printed but
    // does not fail the run.
    return realRetrieve.ok && realUpdate.ok ? 0 : 1;
}
