// A batch Update on many cables (32, or the number given as the argument) against one Update on
// one: as many sensor-sim --realtime instances on
// pseudo-terminals (Wi-Fi temperature sensors with serial numbers of their own), reached
// through the serial backend as quorvane-cli batch update --ports reaches them. Prints the
// wall times, their ratio and the CPU this process used while each ran.
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/debug_log.h"
#include "device/device_ids.h"
#include "device/serial_port_driver.h"
#include "model/radio_type.h"
#include "operations/batch_runner.h"
#include "sim/scenario.h"

namespace {

constexpr int kDefaultCables = 32;
constexpr int kMostCables = 60;  // serial numbers of their own up to here
// The edits each Update applies: the transmit period and the network SSID.
constexpr const char* kEdits = R"({"TransmitPeriod": 600, "Network": {"SSID": "Line 2 West"}})";

// This process's user plus system CPU from getrusage, in ms; for example, 1 s and 250000 µs give
// 1250 ms.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time of other processes (the sensor-sims), from /proc/PID/stat: user + system.
double ProcessesCpuMs(const std::vector<qint64>& pids) {
    double ms = 0;
    // Milliseconds per clock tick; at 100 ticks a second, a tick is 10 ms.
    const double tickMs = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const qint64 pid : pids) {
        QFile stat(QString("/proc/%1/stat").arg(pid));
        // A process whose stat can no longer be opened adds nothing.
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The fields after the command name, which is in parentheses and may hold blanks.
        const QByteArray line = stat.readAll();
        // The +2 skips ")" and the blank after it, so index 0 is field 3 (state) and indices 11
        // and 12 are fields 14 and 15, utime and stime.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) {
            ms += (fields[11].toDouble() + fields[12].toDouble()) * tickMs;
        }
    }
    return ms;
}

// A scenario file for sensor-sim: the temperature preset with the serial number n.
std::string ScenarioFile(const QTemporaryDir& folder, int n) {
    TScenario scenario;
    LoadScenario("wifi-temperature", scenario);
    char serial[9];
    // Eight characters: "E1A2B3" and two hex digits of 0x10 + 4n. With n = 0 this gives E1A2B310
    // and with n = 59 E1A2B3FC. At n = 60 the value 0x100 needs three digits, and sizeof serial
    // cuts it to E1A2B310 again, which is why kMostCables is 60.
    std::snprintf(serial, sizeof serial, "E1A2B3%02X", 0x10 + 4 * n);
    std::string boardId = scenario.boardId;
    // Overwrites the eight characters from position 2 of the preset's boardId; the file records
    // only the base and that boardId.
    boardId.replace(2, 8, serial);
    const std::string path = folder.filePath(QString("sensor%1.json").arg(n)).toStdString();
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(R"({"base": "wifi-temperature", "boardId": ")" + boardId +
                                         "\"}"));
    return path;
}

// Figures of one run: wall time, this process's CPU, the sims' CPU, the number of cables whose
// Update succeeded, and the text of the first failure.
struct TFigures {
    double wallMs = 0;
    double cpuMs = 0;
    double simCpuMs = 0;
    int succeeded = 0;
    std::string firstError;
};

TFigures UpdateOn(const std::vector<std::string>& links, const TSessionSetup& setup,
                  const TSetupFile& file, const std::vector<qint64>& simPids) {
    const std::string programmer(DeviceSerialNumber(TDeviceType::UsbProgrammer));
    std::vector<std::unique_ptr<TSerialPortDriver>> drivers;
    std::vector<TBatchCable> cables;
    for (const std::string& link : links) {
        // drivers owns each driver while cables hold raw pointers, so drivers must outlive
        // RunBatch.
        drivers.push_back(std::make_unique<TSerialPortDriver>(link, programmer));
        cables.push_back({link, drivers.back().get()});
    }
    TFigures figures;
    // The baselines are read after the drivers are built, so only the batch itself is measured.
    const double cpu0 = CpuMs();
    const double simCpu0 = ProcessesCpuMs(simPids);
    const double t0 = WallMs();
    const std::vector<TBatchReport> ends =
        RunBatch(cables, setup, [&file](TCableSession& session, std::string&) {
            std::string message;
            return session.Update(file, message);
        });
    figures.wallMs = WallMs() - t0;
    figures.cpuMs = CpuMs() - cpu0;
    figures.simCpuMs = ProcessesCpuMs(simPids) - simCpu0;
    for (const TBatchReport& end : ends) {
        if (end.Result.Ok()) {
            ++figures.succeeded;
        } else if (figures.firstError.empty()) {
            figures.firstError = end.Result.Text;
        }
    }
    return figures;
}

// The cpu/core column is cpuMs over wallMs as a percentage; for example, 300 ms of CPU over 1200
// ms of wall time prints 25.0 %.
void Print(const char* name, const TFigures& figures, size_t cables) {
    std::printf("%-22s %3d/%-3zu %9.0f %9.0f %8.1f %% %12.0f\n", name, figures.succeeded, cables,
                figures.wallMs, figures.cpuMs, 100.0 * figures.cpuMs / figures.wallMs,
                figures.simCpuMs);
    if (!figures.firstError.empty()) {
        std::printf("  first failure: %s\n", figures.firstError.c_str());
    }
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
    // atoi gives 0 for text that is not a number, and the range check then refuses it.
    const int cableCount = argc > 1 ? std::atoi(argv[1]) : kDefaultCables;
    if (cableCount < 1 || cableCount > kMostCables) {
        std::fprintf(stderr, "usage: bench_batch_update [CABLES], 1 to %d (default %d)\n",
                     kMostCables, kDefaultCables);
        return 2;
    }
    // Holds the log, the scenario files and the terminal links, and removes them when it goes out
    // of scope at the end of main.
    QTemporaryDir folder;
    // The output log on, as quorvane-cli writes it by default.
    SetLogPath(folder.filePath("OutputLog.txt").toStdString());
    SetLoggingOn(true);

    TSessionSetup setup;
    setup.RadioType = rtWifi;
    setup.DataFolder = folder.path().toStdString();
    ReadAsTheSensorHolds(setup.Settings);
    TSetupFile file;
    // The edits are parsed as a setup file for Wi-Fi; a refusal ends the benchmark before any sim
    // starts.
    if (ReadSetupFile(kEdits, setup.RadioType, file).Failed()) {
        std::fprintf(stderr, "the setup file is refused\n");
        return 1;
    }

    std::vector<std::unique_ptr<TSimOnPty>> sims;
    std::vector<std::string> links;
    for (int n = 0; n < cableCount; ++n) {
        // Links are named ttyQV0, ttyQV1 and so on, one per cable.
        links.push_back(folder.filePath(QString("ttyQV%1").arg(n)).toStdString());
        const std::string scenario = ScenarioFile(folder, n);
        // Starts one sensor-sim process per cable, each with its own serial number and link.
        sims.push_back(std::make_unique<TSimOnPty>(SENSOR_SIM_EXE, scenario.c_str(), links.back()));
    }
    std::vector<qint64> pids;
    for (const auto& sim : sims) {
        pids.push_back(sim->Process().processId());
    }
    // The single-cable run uses link 0, which is used again in the batch, so the ratio compares
    // equal sensors.
    const TFigures one = UpdateOn({links[0]}, setup, file, {pids[0]});
    const TFigures all = UpdateOn(links, setup, file, pids);

    std::printf(
        "Update of a Wi-Fi temperature sensor, sensor-sim --realtime on pseudo-terminals\n");
    std::printf("%-22s %7s %9s %9s %10s %12s\n", "run", "ok", "wall ms", "cpu ms", "cpu/core",
                "sim cpu ms");
    Print("one Update on 1 cable", one, 1);
    const std::string batchName = "batch Update, " + std::to_string(cableCount) + " cables";
    Print(batchName.c_str(), all, links.size());
    // For example, 1100 ms over 1000 ms prints 1.100, which meets the target.
    std::printf("wall time ratio %d cables / 1 cable: %.3f (target <= 1.1)\n", cableCount,
                all.wallMs / one.wallMs);
    std::printf(
        "(cpu: this process, user + system, and its share of one core over the wall time; sim "
        "cpu: the sensor-sims it talked to)\n");
    // Returns 0 only when both runs succeeded on every cable.
    return one.succeeded == 1 && all.succeeded == cableCount ? 0 : 1;
}
