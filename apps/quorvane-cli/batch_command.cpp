#include "batch_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>

#include "batch_table.h"
#include "cli_setup.h"
#include "core/safe_file.h"
#include "core/stop_signals.h"
#include "device/device_ids.h"
#include "device/serial_port_driver.h"
#include "model/setup_json.h"
#include "operations/batch_runner.h"
#include "output_format.h"
#include "sim/backend.h"

namespace {

// A serial number as the sensor reported it names its file only when it is plain letters
// and digits: it comes from outside and must not steer the path.
bool UsableAsFileName(const std::string& serial) {
    return !serial.empty() && serial.size() <= 15 &&
           std::all_of(serial.begin(), serial.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// Writes the text to path through a temporary file renamed over it, readable by its owner
// only (the setup names the network, and with --show-secrets holds its keys). "" or why not.
std::string WriteOwnerOnly(const std::string& path, const std::string& text) {
    return ReplaceFile(path, text, {.mode = 0600});
}

}  // namespace

std::vector<TBatchCable> TBatchBackends::Cables() const {
    std::vector<TBatchCable> cables;
    for (size_t i = 0; i < names.size(); ++i) {
        cables.push_back({names[i], backends[i].driver.get()});
    }
    return cables;
}

std::string MakeBackends(const TBatchOptions& batch, TBatchBackends& made) {
    const std::string programmer(DeviceSerialNumber(TDeviceType::UsbProgrammer));
    for (const std::string& path : batch.Ports) {
        TBackend backend;
        backend.driver = std::make_unique<TSerialPortDriver>(path, programmer);
        made.names.push_back(path);
        made.backends.push_back(std::move(backend));
    }
    if (batch.AllCables) {
        // Each cable under its own chip serial number, so detection tells its device kind;
        // FTDI adapters of other products are left alone.
        for (const TSerialPortDriver::TPortEntry& port : TSerialPortDriver::ListFtdiPorts()) {
            const bool ours = std::any_of(
                kDeviceSerialNumbers.begin() + 1, kDeviceSerialNumbers.end(),
                [&port](std::string_view serial) { return port.serialNumber == serial; });
            if (!ours) {
                continue;
            }
            TBackend backend;
            backend.driver = std::make_unique<TSerialPortDriver>(port.path, port.serialNumber);
            made.names.push_back(port.path);
            made.backends.push_back(std::move(backend));
        }
    }
    for (size_t i = 0; i < batch.Scenarios.size(); ++i) {
        TBackend backend = MakeBackend({.portPath = "", .scenario = batch.Scenarios[i]});
        if (!backend.error.empty()) {
            return backend.error;
        }
        made.names.push_back("virtual-" + std::to_string(i + 1));
        made.backends.push_back(std::move(backend));
    }
    return "";
}

namespace {

// Writes each retrieved setup to its file as the cables end, on the calling thread.
class TSetupFileWriter {
  public:
    explicit TSetupFileWriter(std::string folder) : folder_(std::move(folder)) {}

    // Returns the file written; a failure is put into the report.
    std::string Write(TBatchReport& report) {
        const std::string& serial = report.SerialNumber;
        if (!UsableAsFileName(serial)) {
            report.Result = {TSessionEnd::Failed,
                             "The sensor's serial number cannot name a file: setup not written"};
            return "";
        }
        if (!written_.insert(serial).second) {
            report.Result = {
                TSessionEnd::Failed,
                "Another sensor of this batch has serial number " + serial + ": setup not written"};
            return "";
        }
        const std::string path = folder_ + "/" + serial + ".json";
        const std::string error = WriteOwnerOnly(path, report.Output);
        if (!error.empty()) {
            report.Result = {TSessionEnd::Failed, error};
            return "";
        }
        return path;
    }

  private:
    std::string folder_;
    std::set<std::string> written_;
};

}  // namespace

int RunBatchCommand(const TCliOptions& options, std::FILE* out, std::string& err) {
    const TBatchOptions& batch = options.Batch;
    const bool update = batch.Operation == "update";
    TSessionSetup setup;
    int status = OpenCliSettings(options, setup, err);
    if (status != kExitOk) {
        return status;
    }
    TSetupFile setupFile;
    if (update) {
        status = ReadCliSetupFile(options.SetupFile, setup.RadioType, setupFile, err);
        if (status != kExitOk) {
            return status;
        }
    } else {
        struct stat folder {};
        if (::stat(batch.OutputFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
            ::access(batch.OutputFolder.c_str(), W_OK) != 0) {
            err = "Cannot write to the folder " + batch.OutputFolder;
            return kExitUsage;
        }
    }
    TBatchBackends backends;
    err = MakeBackends(batch, backends);
    if (!err.empty()) {
        return kExitUsage;
    }
    if (backends.names.empty()) {
        err = kNoDevice;
        return kExitNoDevice;
    }

    const TBatchJob job = [&](TCableSession& session, std::string& output) -> TSessionResult {
        if (!update) {
            TSensorSetup read;
            const TSessionResult result = session.Retrieve(read);
            if (result.Ok()) {
                output = SensorSetupToJson(read, {.ShowSecrets = options.ShowSecrets});
            }
            return result;
        }
        TUpdateReport report;
        TSessionResult result = session.Update(setupFile, report, {.Verify = options.Write.Verify});
        const std::string& message = report.Message;
        if (result.End == TSessionEnd::Refused) {
            result.Text = SetupFileName(options.SetupFile) + ": " + result.Text;
        } else if (result.Ok()) {
            // The Retrieve's warning, when there is one, after the "Configured!" text.
            result.Text = result.Text.empty() ? message : message + "\n" + result.Text;
        }
        return result;
    };
    // Every worker ends its operation between two exchanges and gives its radio the line back.
    const TStopSignals stopSignals;
    TBatchTable table(out, BatchViewFor(options.Format, out), backends.names);
    TSetupFileWriter writer(batch.OutputFolder);
    // A retrieve whose file could not be written failed too: the end reports are judged here.
    bool allOk = true;
    // A file refused for a sensor is the user's to mend, as for the single update.
    bool refused = false;
    RunBatch(backends.Cables(), setup, job, [&](const TBatchReport& report) {
        if (!update && report.Ended && report.Result.Ok()) {
            TBatchReport written = report;
            const std::string file = writer.Write(written);
            table.Show(written, file);
            allOk &= written.Result.Ok();
            return;
        }
        table.Show(report);
        if (report.Ended) {
            allOk &= report.Result.Ok();
            refused |= report.Result.End == TSessionEnd::Refused;
        }
    });
    if (StopSignal() != 0) {
        err = "Stopped: each sensor's outcome says what was written.";
        return StopExitStatus(StopSignal());
    }
    if (refused) {
        return kExitUsage;
    }
    return allOk ? kExitOk : kExitFailed;
}
