/*
 * Runs the element commands with Carbelin's settings and output log. TElementSession opens those
 * settings, makes the backend, finds the cable, and links a radio task into a command task before
 * choosing Info or Readings. Both operations start a script on the task, drive it to its end with
 * RunOperation, and send every failure through Fail, which closes an open pass-through, logs an
 * error banner and sets err. radio_ and task_ point at objects local to Run and are set only while
 * Info or Readings runs.
 */
#include "element_command.h"

#include "output_format.h"
#include "sensor_records.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/folders.h"
#include "core/stop_signals.h"
#include "device/media_usb.h"
#include "element/element_cmd_resp_task.h"
#include "element/element_messages.h"
#include "element/element_operation.h"
#include "element/element_script.h"
#include "element/element_time.h"
#include "element/ex_wifi_modem_task.h"
#include "element/readings_collection.h"
#include "element/readings_csv.h"
#include "operations/banners.h"
#include "operations/cable_search.h"
#include "operations/task_runner.h"
#include "sim/backend.h"
#include "storage/carbelin_settings.h"

namespace {

constexpr const char* kProductFolder = "Carbelin";
constexpr const char* kSettingsFile = "Carbelin.INI";
// Ticks are measured from the start time, not from the end of the previous tick, so a slow read
// does not push later ticks back.
constexpr int kTickMs = 1000;
// How often a wait for the next tick looks whether the user asked to stop.
constexpr int kStopPollMs = 100;
// Turns elapsed milliseconds into days for the element's time arithmetic: 43,200,000 ms adds 0.5.
constexpr double kMsPerDay = 86400000.0;

class TElementSession {
  public:
    TElementSession(const TCliOptions& options, std::string& out, std::string& err,
                    const TCliStream& stream)
        : options_(options), out_(out), err_(err), stream_(stream) {}

    int Run() {
        const std::string setupFolder = ProductSetupFolder(kProductFolder);
        SetLogPath(ProductDataFolder(kProductFolder) + "/OutputLog.txt");
        TCarbelinSettings settings(setupFolder, setupFolder + "/" + kSettingsFile);
        const std::string opened = settings.OpenSettings();
        if (!opened.empty()) {
            err_ = opened;
            return kExitFailed;
        }
        if (!settings.DamageNote().empty()) {
            std::fprintf(stderr, "quorvane-cli: %s\n", settings.DamageNote().c_str());
        }
        SetLoggingOn(settings.ReadDebugLog());
        // A backend that cannot be made is a usage error, and this happens before any cable
        // search.
        TBackend backend = MakeBackend(options_.Backend);
        if (!backend.error.empty()) {
            err_ = backend.error;
            return kExitUsage;
        }
        TMediaUSB media(*backend.driver);
        const TCableSearch search = FindCable(media, settings.ReadBaud());
        if (!search.Found) {
            // When no cable is found, the open failure is reported if there is one; otherwise the
            // generic kNoDevice text is used.
            err_ = search.OpenFailure.empty() ? kNoDevice : search.OpenFailure;
            return kExitNoDevice;
        }
        TExWifiModemTask radio(media);
        TElementCmdRespTask task(media);
        task.SetRadioTask(&radio);
        radio_ = &radio;
        task_ = &task;
        // Any action other than "info" runs Readings.
        const int status = options_.Element.Action == "info" ? Info() : Readings();
        // The pointers are cleared before radio and task go out of scope at the end of Run.
        radio_ = nullptr;
        task_ = nullptr;
        media.Close();
        return status;
    }

  private:
    // Runs a started operation to its end; the error text, empty when it finished.
    // The task's error, none when it finished.
    TError RunOperation() {
        // The error callback is removed and the finished callback does nothing, so the result is
        // read from task_->Error() once RunTaskToEnd returns.
        task_->OnTaskError = nullptr;
        task_->OnTaskFinished = [](TCmdRespTask&) {};
        RunTaskToEnd(*task_);
        return task_->Error();
    }

    // The stop after an operation: an open pass-through is closed.
    void StopTask() {
        if (task_->PassThroughOpen()) {
            task_->SetRadioMode(false);
        }
    }

    // The log receives the raw error text in a banner, while err receives the text that
    // ExplainTaskError makes from the same error.
    int Fail(const std::string& operation, const TError& error) {
        StopTask();
        LogMessage(ErrorBanner(operation, error.Text(), false));
        err_ = ExplainTaskError(error);
        return kExitFailed;
    }

    int Info() {
        const std::string operation = "InfoRetrieve";
        LogMessage(StartBanner(operation));
        StartElementOperation(
            *task_,
            [](TCmdScript& script) {
                script = InfoOperationScript();
                return std::string();
            },
            true);
        const TError error = RunOperation();
        if (error.Failed()) {
            return Fail(operation, error);
        }
        TInfoParms info;
        const std::string decoded = task_->DecodeInfoParms(info);
        if (!decoded.empty()) {
            // A decoding failure is wrapped with OtherError so that it takes the same Fail path as
            // a task error.
            return Fail(operation, OtherError(decoded));
        }
        LogMessage(FinishBanner(operation));
        out_ = RecordOutput(ElementInfoRecord(info), PrintsJson(options_.Format));
        return kExitOk;
    }

    int Readings() {
        const std::string operation = "Readings";
        LogMessage(StartBanner(operation));
        StartElementOperation(*task_, [](TCmdScript& script) {
            BuildReadingsScript(script);
            return std::string();
        });
        const TError error = RunOperation();
        if (error.Failed()) {
            return Fail(operation, error);
        }
        // Ctrl+C and SIGTERM end the collection at the next look, so the pass-through is
        // closed and the file written.
        const TStopSignals stopSignals;
        // startMs and startTime are taken together, so elapsed clock time can be mapped onto the
        // element's time.
        const int64_t startMs = Clock().NowMs();
        const TElementDateTime startTime = ElementNow();
        TReadingsCollection readings;
        readings.Reset(startTime);
        readings.Start(task_->SensorId());
        const TReadingsCsvFormat format(readings.SerialNumber());
        const bool toFile = !options_.Element.CsvFile.empty();
        // When writing to a file, nothing is streamed; the file is written only after the loop.
        if (!toFile) {
            stream_(format.Header());
        }
        std::string failure;
        // Runs at most Seconds ticks. With Seconds 10, ticks fall due 1000 through 10000 ms after
        // start; with 0 or fewer, no tick runs.
        for (int tick = 1; tick <= options_.Element.Seconds && failure.empty(); ++tick) {
            // A stop request leaves the loop with no failure, so the file is still written and the
            // exit is kExitOk.
            if (!WaitUntil(startMs + static_cast<int64_t>(tick) * kTickMs)) {
                break;
            }
            std::string received;
            failure = radio_->ReadAvailable(received);
            if (!failure.empty()) {
                break;
            }
            // The reading's time comes from the actual elapsed time: 2500 ms after start adds
            // 2500/86400000 of a day.
            const TElementDateTime now = startTime + (Clock().NowMs() - startMs) / kMsPerDay;
            const TReadingTick result = readings.Tick(received, now);
            if (result == TReadingTick::Failed) {
                failure = readings.Error();
            } else if (result == TReadingTick::Reading && !toFile) {
                const auto& points = readings.Points();
                std::string rows;
                // Only the last NewReadings points are streamed. With 5 points of which 2 are new,
                // rows start at index 3.
                for (size_t i = points.size() - static_cast<size_t>(readings.NewReadings());
                     i < points.size(); ++i) {
                    format.AppendRow(points[i], rows);
                }
                stream_(rows);
            }
        }
        // The pass-through is closed on every way out of the loop before the file is written.
        StopTask();
        const std::string written =
            toFile ? WriteReadingsCsv(options_.Element.CsvFile, format, readings.Points()) : "";
        if (!failure.empty()) {
            return Fail(operation, OtherError(failure));
        }
        if (!written.empty()) {
            err_ = written;
            return kExitFailed;
        }
        LogMessage(FinishBanner(operation));
        return kExitOk;
    }

    // Waits on the clock until the given tick; false when the user asked to stop.
    static bool WaitUntil(int64_t dueMs) {
        // Sleeps in steps of at most kStopPollMs. A 350 ms wait becomes 100, 100, 100 and 50 ms,
        // with a stop check before each step.
        for (int64_t now = Clock().NowMs(); now < dueMs; now = Clock().NowMs()) {
            if (StopSignal() != 0) {
                return false;
            }
            Clock().SleepMs(std::min<int64_t>(kStopPollMs, dueMs - now));
        }
        // This checks again after the last sleep, so a stop that arrives during it is not missed.
        return StopSignal() == 0;
    }

    const TCliOptions& options_;
    std::string& out_;
    std::string& err_;
    const TCliStream& stream_;
    TExWifiModemTask* radio_ = nullptr;
    TElementCmdRespTask* task_ = nullptr;
};

}  // namespace

TOutputRecord ElementInfoRecord(const TInfoParms& info) {
    TOutputRecord record;
    record.Text("serial_number", info.SensorSerialNumber);
    record.Text("sensor_version", info.SensorFWVer);
    // radio_version holds the number that RadioVersionNumber takes from the line, while
    // radio_version_full keeps the whole text.
    record.OptionalText("radio_version", RadioVersionNumber(info.RadioFWVer));
    // The radio's whole version line, without the line end it was read with.
    record.OptionalText("radio_version_full", TextOrNull(info.RadioFWVer));
    record.OptionalText("element_version", TextOrNull(info.ElementFWVer));
    return record;
}

int RunElementCommand(const TCliOptions& options, std::string& out, std::string& err,
                      const TCliStream& stream) {
    TElementSession session(options, out, err, stream);
    return session.Run();
}
