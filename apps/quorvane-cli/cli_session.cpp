/*
 * Routes each parsed command to its runner: batch, discover, element, list, provision, history and
 * doctor have their own, and every other command runs in a TCliSession. The session opens the
 * settings, builds the backend, reads the setup file for update and diff, then opens a
 * TCableSession on the backend's driver and hands off to one handler per command. Each handler
 * puts its report in out and the session's text in err, and returns an exit status, mostly through
 * Ended. A TProgressLine, fed through the observer given to the cable session, draws status and
 * step counts on standard error and is cleared before results are set.
 */
#include "cli_session.h"

#include "batch_command.h"
#include "discover_command.h"
#include "element_command.h"
#include "history_command.h"
#include "list_command.h"
#include "output_format.h"
#include "provision_command.h"
#include "sensor_records.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/folders.h"
#include "core/stop_signals.h"
#include "device/system_check.h"
#include "model/radio_type.h"
#include "model/setup_diff.h"
#include "model/setup_json.h"
#include "operations/cable_session.h"
#include "operations/query_operations.h"
#include "sim/backend.h"

namespace {

// The progress line on standard error while an operation runs, when that is a terminal.
class TProgressLine {
  public:
    // The line is drawn only when standard error is a terminal; otherwise Observer returns an
    // empty observer, so pipes and log files get no carriage-return noise.
    TProgressLine() : shown_(isatty(STDERR_FILENO) == 1) {}
    ~TProgressLine() { Clear(); }

    TOperationObserver Observer() {
        TOperationObserver observer;
        if (!shown_) {
            return observer;
        }
        // The callbacks capture this, so they write into this object's status and counters each
        // time the cable session reports.
        observer.Status = [this](const std::string& text) {
            status_ = text;
            Draw();
        };
        // A new count starts at step 1: ShowProgress(4) draws "1/4", and StepProgress stops at the
        // total, so extra steps keep showing "4/4".
        observer.ShowProgress = [this](int steps) {
            total_ = steps;
            done_ = 1;
            Draw();
        };
        observer.StepProgress = [this] {
            if (done_ < total_) {
                ++done_;
            }
            Draw();
        };
        return observer;
    }

    void Clear() {
        if (shown_ && drawn_) {
            // Carriage return plus erase-to-end-of-line wipes the drawn text; drawn_ keeps Clear
            // from erasing a line that was never drawn or is already gone.
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            drawn_ = false;
        }
    }

  private:
    void Draw() {
        std::fprintf(stderr, "\r\033[K%s", status_.c_str());
        // The count is added only after ShowProgress gave a total; before that, only the status
        // text shows.
        if (total_ > 0) {
            std::fprintf(stderr, " %d/%d", done_, total_);
        }
        std::fflush(stderr);
        drawn_ = true;
    }

    bool shown_;
    bool drawn_ = false;
    std::string status_;
    int total_ = 0;
    int done_ = 0;
};

// Everything one run of the tool holds.
class TCliSession {
  public:
    TCliSession(const TCliOptions& options, std::string& out, std::string& err)
        : options_(options), out_(out), err_(err), json_(PrintsJson(options.Format)) {}

    int Run() {
        // Settings come first: setup_ carries the RadioType that ReadCliSetupFile needs.
        const int opened = OpenCliSettings(options_, setup_, err_);
        if (opened != kExitOk) {
            return opened;
        }
        backend_ = MakeBackend(options_.Backend);
        // A backend that cannot be made, such as a bad port or scenario, ends the run as a usage
        // error before any cable work.
        if (!backend_.error.empty()) {
            err_ = backend_.error;
            return kExitUsage;
        }
        TSetupFile setupFile;
        if (options_.Command == "update" || options_.Command == "diff") {
            const int read =
                ReadCliSetupFile(options_.SetupFile, setup_.RadioType, setupFile, err_);
            if (read != kExitOk) {
                return read;
            }
        }
        // The setup file was read first, so a bad file ends the run before Open touches the cable.
        session_ = std::make_unique<TCableSession>(*backend_.driver, setup_);
        session_->SetObserver(progress_.Observer());
        const TSessionResult found = session_->Open();
        if (!found.Ok()) {
            return Ended(found);
        }
        if (options_.Command == "identify") {
            return Identify();
        }
        if (options_.Command == "retrieve") {
            return RetrieveAndPrint();
        }
        if (options_.Command == "status" || options_.Command == "info" ||
            options_.Command == "scan") {
            return Query();
        }
        if (options_.Command == "diff") {
            return Diff(setupFile);
        }
        // Every command not matched above, in practice update, reaches Update.
        return Update(setupFile);
    }

  private:
    // The exit status of an ended operation; its text goes to standard error.
    int Ended(const TSessionResult& result) {
        progress_.Clear();
        err_ = result.Text;
        // Refused results are prefixed with SetupFileName of the setup file, followed by ": " and
        // the session's text.
        if (result.End == TSessionEnd::Refused) {
            err_ = SetupFileName(options_.SetupFile) + ": " + result.Text;
        }
        return CliExitOf(result.End);
    }

    int Identify() {
        TSensorFacts facts;
        const TSessionResult result = session_->Identify(facts);
        if (!result.Ok()) {
            return Ended(result);
        }
        progress_.Clear();
        // The progress line is cleared before the report, so the two never share a terminal line.
        out_ = RecordOutput(IdentityRecord(facts, session_->DeviceType()), json_);
        err_ = result.Text;  // the radio type it answered on, when not the chosen one
        return kExitOk;
    }

    int RetrieveAndPrint() {
        TSensorSetup setup;
        const TSessionResult result = session_->Retrieve(setup);
        if (result.Ok()) {
            // Output is set only on success; Ended still runs on success to clear the progress
            // line, put the session's text in err and map its end to the exit status.
            out_ = SensorSetupToJson(setup, {.ShowSecrets = options_.ShowSecrets});
        }
        return Ended(result);
    }

    // Status, Info or the scan on the tool task.
    int Query() {
        const TQueryRequest request = session_->QueryRequest();
        const std::string& command = options_.Command;
        // Checked before anything is started, so a non-Wi-Fi radio type never begins a scan.
        if (command == "scan" && setup_.RadioType != rtWifi) {
            err_ = "scan needs a Wi-Fi radio";
            return kExitUsage;
        }
        TQueryOperations& queries = session_->Queries();
        // The same start is passed to RunQuery for status and info, so the session can start the
        // query again itself.
        const auto start = [&queries, &command](const TQueryRequest& request) {
            if (command == "status") {
                queries.StartStatus(request, false);
            } else if (command == "info") {
                queries.StartInfo(request);
            } else {
                queries.StartScan(request);
            }
        };
        start(request);
        // A reference to the queries' last outcome, bound before RunQuery so the session reads the
        // result of the run it waits for.
        const TQueryOutcome& outcome =
            command == "status" ? static_cast<const TQueryOutcome&>(queries.LastStatus())
            : command == "info" ? static_cast<const TQueryOutcome&>(queries.LastInfo())
                                : static_cast<const TQueryOutcome&>(queries.LastScan());
        // The scan is the Wi-Fi radio's: it is not run again on another radio type.
        const TSessionResult result =
            command == "status" ? session_->RunQuery(start, outcome, "Status")
            : command == "info" ? session_->RunQuery(start, outcome, "Info")
                                : session_->RunQuery(outcome, "scan");
        if (!result.Ok()) {
            return Ended(result);
        }
        progress_.Clear();
        err_ = result.Text;
        if (command == "status") {
            out_ = RecordOutput(StatusRecord(queries.LastStatus()), json_);
        } else if (command == "info") {
            out_ = RecordOutput(InfoRecord(queries.LastInfo()), json_);
        } else {
            // When the filtered list is empty, err opens with kNoNetworksFound before the
            // disconnect notice.
            const TNetworkList networks = FilterNetworks(queries.LastScan().Networks);
            out_ = ListOutput("networks", ScanColumns(), ScanRecords(networks), json_);
            // The radio left its network for the scan, as the dialog tells the user.
            err_ = std::string(networks.empty() ? kNoNetworksFound + std::string("\n") : "") +
                   "Device has been disconnected from the network.\n"
                   "To reconnect either power cycle or restart device.";
        }
        return kExitOk;
    }

    int Diff(const TSetupFile& setupFile) {
        TSensorSetup asRead;
        TUpdateRequest request;
        // The same checks as the Update: a difference the Update would refuse is no
        // difference it would make.
        const TSessionResult prepared = session_->PrepareUpdate(setupFile, asRead, request);
        if (!prepared.Ok()) {
            return Ended(prepared);
        }
        // The differences are computed against request.Setup as PrepareUpdate built it, not the
        // raw file.
        out_ = DifferencesText(DiffSetups(asRead, request.Setup));
        // Called for its effects only: clearing the progress line and putting the session's text
        // in err; its status is replaced below.
        Ended(prepared);
        // kExitDiffers whenever the differences text is not empty.
        return out_.empty() ? kExitOk : kExitDiffers;
    }

    int Update(const TSetupFile& setupFile) {
        TUpdateReport report;
        const TSessionResult result =
            session_->Update(setupFile, report, {.Verify = options_.Write.Verify});
        if (result.Ok()) {
            out_ = report.Message + "\n";
        }
        return Ended(result);
    }

    const TCliOptions& options_;
    std::string& out_;
    std::string& err_;
    const bool json_;  // the reports as JSON, else for people
    // Ctrl+C and SIGTERM end the operation between two exchanges: the radio gets its line
    // back, and the port and its lock are released on the way out.
    TStopSignals stopSignals_;
    TSessionSetup setup_;
    TBackend backend_;
    std::unique_ptr<TCableSession> session_;
    TProgressLine progress_;
};

}  // namespace

// Batch and provision get stdout itself, not the out string, so their output is written while they
// run.
int RunCliCommand(const TCliOptions& options, std::string& out, std::string& err,
                  const TCliStream& stream) {
    if (options.Command == "batch") {
        return RunBatchCommand(options, stdout, err);
    }
    if (options.Command == "discover") {
        return RunDiscoverCommand(options.Discover, PrintsJson(options.Format), out, err);
    }
    if (options.Command == "element") {
        return RunElementCommand(options, out, err, stream);
    }
    if (options.Command == "list") {
        return RunListCommand(options, out, err);
    }
    if (options.Command == "provision") {
        return RunProvisionCommand(options, stdout, err);
    }
    if (options.Command == "history") {
        return RunHistoryCommand(options, out, err);
    }
    if (options.Command == "doctor") {
        const std::vector<TSystemCheck> checks = RunSystemChecks(
            ThisSystem({ProductSetupFolder(kProductFolder), ProductDataFolder(kProductFolder)}));
        out = SystemCheckReport(checks);
        // The doctor command opens no cable: it checks the setup and data folders and fails if any
        // check fails.
        return AllChecksPassed(checks) ? kExitOk : kExitFailed;
    }
    TCliSession session(options, out, err);
    return session.Run();
}
