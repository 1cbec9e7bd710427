/*
 * Runs the provisioning station: it reads the settings, the site's setup file and the optional
 * per-sensor table, and refuses the run before any cable is opened if one of them fails. It then
 * loops, listing the cables present, forgetting those that were pulled and handing the ones not
 * yet handled to RunBatch with a job that identifies the sensor, picks its setup and writes it
 * with verification. Each ended report appends one line to the audit log and counts as done or
 * failed. The loop ends after one pass with --once or virtual scenarios, or on a stop signal;
 * otherwise it waits for a device node to change.
 */
#include "provision_command.h"

#include <unistd.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include "batch_command.h"
#include "batch_table.h"
#include "cli_setup.h"
#include "core/clock.h"
#include "core/safe_file.h"
#include "core/stop_signals.h"
#include "device/device_node_watch.h"
#include "operations/per_sensor_table.h"
#include "storage/setup_backups.h"

namespace {

// Joined onto the data folder when --audit gives no file.
constexpr const char* kAuditFile = "ProvisionAudit.jsonl";
// A per-sensor table of a site holds some hundreds of rows.
constexpr size_t kMaxTableBytes = 4 * 1024 * 1024;
// Caps the second, raw read of the site's setup file, whose JSON text the per-sensor table is read
// against.
constexpr size_t kMaxSetupFileBytes = 1024 * 1024;
// How often a station without a working inotify watch looks for new cables.
constexpr int kIdleLookMs = 500;

// Keeps the texts' order in the array.
QJsonArray Strings(const std::vector<std::string>& texts) {
    QJsonArray array;
    for (const std::string& text : texts) {
        array.append(QString::fromStdString(text));
    }
    return array;
}

// The setup files of the run: the site's, and each listed sensor's, all checked before any
// cable is opened.
struct TStationSetups {
    // The setup used for a sensor with no row of its own.
    TSetupFile Site;
    // Filled only when a per-sensor table is given; keyed by the serial number the sensor reports.
    std::map<std::string, TSetupFile> BySerial;
};

// Without a per-sensor table the status of the site file's read is all. With one, the site file is
// read again as raw text, since ReadPerSensorTable takes it with the CSV and yields one JSON setup
// per serial; each is then checked by ReadSetupFile. A file that cannot be read, a bad table or
// one sensor's failing setup all return kExitUsage, so the whole run stops.
int ReadStationSetups(const TCliOptions& options, int radioType, TStationSetups& setups,
                      std::string& err) {
    const int read = ReadCliSetupFile(options.SetupFile, radioType, setups.Site, err);
    if (read != kExitOk || options.Provision.PerSensorFile.empty()) {
        return read;
    }
    std::string siteJson;
    std::string csv;
    err = ReadRegularFile(options.SetupFile, kMaxSetupFileBytes, siteJson);
    if (err.empty()) {
        err = ReadRegularFile(options.Provision.PerSensorFile, kMaxTableBytes, csv);
    }
    if (!err.empty()) {
        return kExitUsage;
    }
    TPerSensorTable table;
    const std::string tableError = ReadPerSensorTable(csv, siteJson, table);
    if (!tableError.empty()) {
        err = options.Provision.PerSensorFile + ": " + tableError;
        return kExitUsage;
    }
    for (const auto& [serial, json] : table.SetupBySerial) {
        // operator[] creates the entry that ReadSetupFile fills; a failing serial still returns at
        // once.
        const TSetupRuleFailure failure = ReadSetupFile(json, radioType, setups.BySerial[serial]);
        if (failure.Failed()) {
            err = options.Provision.PerSensorFile + ": sensor " + serial + ": " +
                  FailureText(failure);
            return kExitUsage;
        }
    }
    return kExitOk;
}

// What one sensor's attempt leaves for its audit line, handed from its worker.
std::string AuditDetails(const std::string& kind, const TUpdateReport& report, bool skipped) {
    // Compact JSON so that TAuditLog::Append can parse it back from the report's Output.
    return QJsonDocument(QJsonObject{{"kind", QString::fromStdString(kind)},
                                     {"skipped", skipped},
                                     {"verified_fields", Strings(report.VerifiedFields)},
                                     {"differing_fields", Strings(report.DifferingFields)},
                                     {"backup_file", QString::fromStdString(report.BackupFile)}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// The append-only audit log: one JSON line per attempt, owner-only, never through a link.
class TAuditLog {
  public:
    explicit TAuditLog(std::string path) : path_(std::move(path)) {}

    // Parses the job's AuditDetails out of report.Output and adds the cable, serial, time and
    // outcome. Skipped is tested first because a skipped sensor ends with a Done result that
    // counts as Ok. Returns an error text, empty when the line was written.
    std::string Append(const std::string& cable, const TBatchReport& report) {
        QJsonObject line =
            QJsonDocument::fromJson(QByteArray::fromStdString(report.Output)).object();
        const bool skipped = line["skipped"].toBool();
        line.remove("skipped");
        line["schema"] = 1;
        line["time"] = QDateTime::currentDateTime().toString(Qt::ISODate);
        line["cable"] = QString::fromStdString(cable);
        line["serial_number"] = QString::fromStdString(report.SerialNumber);
        line["outcome"] = skipped                                     ? "skipped"
                          : report.Result.Ok()                        ? "configured_and_verified"
                          : report.Result.End == TSessionEnd::Refused ? "refused"
                                                                      : "failed";
        // simplified() folds the job's joined "\n" message onto the one line the file keeps per
        // attempt.
        line["message"] = QString::fromStdString(report.Result.Text).simplified();
        std::string error;
        // Opened for each line and closed after it, so no descriptor is held between attempts.
        const int fd = OpenForAppend(path_, error);
        if (fd < 0) {
            return error;
        }
        error = WriteAllTo(
            fd, QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + "\n", path_);
        ::close(fd);
        return error;
    }

  private:
    std::string path_;
};

}  // namespace

int RunProvisionCommand(const TCliOptions& options, std::FILE* out, std::string& err) {
    TSessionSetup setup;
    int status = OpenCliSettings(options, setup, err);
    if (status != kExitOk) {
        return status;
    }
    TStationSetups setups;
    status = ReadStationSetups(options, setup.RadioType, setups, err);
    if (status != kExitOk) {
        return status;
    }
    // Virtual scenarios make one pass only (see the break below), with no listing of real cables.
    const bool simulated = !options.Batch.Scenarios.empty();
    TAuditLog audit(options.Provision.AuditFile.empty() ? setup.DataFolder + "/" + kAuditFile
                                                        : options.Provision.AuditFile);
    // Runs once per fresh cable inside RunBatch; output always receives the audit details, even
    // when identifying fails and the report is still empty.
    const TBatchJob job = [&](TCableSession& session, std::string& output) -> TSessionResult {
        TSensorFacts facts;
        TUpdateReport report;
        const TSessionResult identified = session.Identify(facts);
        const std::string kind = SensorKindName(facts.Identity);
        if (!identified.Ok()) {
            output = AuditDetails(kind, report, false);
            return identified;
        }
        const auto listed = setups.BySerial.find(facts.SerialNumber);
        const bool inTable = listed != setups.BySerial.end();
        // A sensor is skipped only when a table was given and --unlisted is not apply; without a
        // table every sensor gets the site's setup.
        if (!inTable && !options.Provision.PerSensorFile.empty() &&
            !options.Provision.ApplyToUnlisted) {
            output = AuditDetails(kind, report, true);
            // Done makes the result Ok, so a skipped sensor counts among done.
            return {TSessionEnd::Done, "Skipped: not in the per-sensor table"};
        }
        TSessionResult result =
            session.Update(inTable ? listed->second : setups.Site, report, {.Verify = true});
        if (result.Ok()) {
            // On success the update's own message comes first, followed by the session's text when
            // it has any.
            result.Text =
                result.Text.empty() ? report.Message : report.Message + "\n" + result.Text;
        }
        output = AuditDetails(kind, report, false);
        return result;
    };

    const TStopSignals stopSignals;
    TDeviceNodeWatch watch;
    // Cables handled since they appeared: done again only once they went and came back (a
    // pulled cable, or a sensor the technician plugs in again after a failure).
    std::set<std::string> handled;
    // Takes up the first look's change so that the waiting loop below waits for a real one.
    watch.Changed();  // the first look always reports a change
    int done = 0;
    int failed = 0;
    bool refused = false;
    // Each pass builds the list of cables afresh.
    while (StopSignal() == 0) {
        TBatchBackends backends;
        TBatchOptions source;
        source.Scenarios = options.Batch.Scenarios;
        source.AllCables = !simulated;
        err = MakeBackends(source, backends);
        if (!err.empty()) {
            return kExitUsage;
        }
        std::set<std::string> present(backends.names.begin(), backends.names.end());
        // A cable gone from the list is forgotten, so one plugged in again is configured again.
        std::erase_if(handled,
                      [&present](const std::string& cable) { return !present.contains(cable); });
        // Only unhandled cables go to the batch; the listing's other backends are dropped at the
        // end of the pass.
        TBatchBackends fresh;
        for (size_t i = 0; i < backends.names.size(); ++i) {
            if (!handled.contains(backends.names[i])) {
                fresh.names.push_back(backends.names[i]);
                fresh.backends.push_back(std::move(backends.backends[i]));
            }
        }
        if (!fresh.names.empty()) {
            const TBatchView view = BatchViewFor(options.Format, out);
            TBatchTable table(out, view, fresh.names);
            // Every report updates the table; only ended reports are audited and counted.
            RunBatch(fresh.Cables(), setup, job, [&](const TBatchReport& report) {
                table.Show(report);
                if (!report.Ended) {
                    return;
                }
                // report.Cable is an index into fresh.names, since the batch was given fresh's
                // cables.
                const std::string& cable = fresh.names[report.Cable];
                handled.insert(cable);
                const std::string auditError = audit.Append(cable, report);
                if (!auditError.empty()) {
                    std::fprintf(stderr, "quorvane-cli: %s\n", auditError.c_str());
                }
                if (report.Result.Ok()) {
                    ++done;
                } else {
                    ++failed;
                    // Once set, refused stays set for the rest of the run.
                    refused |= report.Result.End == TSessionEnd::Refused;
                }
            });
            if (view == TBatchView::Live) {
                // done and failed accumulate over every pass, so these are running totals.
                std::fprintf(out, "Done: %d, failed: %d\n", done, failed);
                std::fflush(out);
            }
        }
        if (options.Provision.Once || simulated) {
            break;
        }
        // Waits for a device node to come or go; no port listing while nothing changes.
        while (StopSignal() == 0 && !watch.Changed()) {
            // Checks every 100 ms while the watch works and every 500 ms otherwise, and ends on a
            // stop signal.
            Clock().SleepMs(watch.Valid() ? 100 : kIdleLookMs);
        }
    }
    const std::string summary = "Provisioned: " + std::to_string(done) + " configured and " +
                                "verified or skipped, " + std::to_string(failed) + " failed.";
    // A stop wins over a refusal or a failure in the exit status.
    if (StopSignal() != 0) {
        err = "Stopped: each sensor's outcome says what was written.\n" + summary;
        return StopExitStatus(StopSignal());
    }
    err = summary;
    // A refusal returns kExitUsage even when other sensors failed: with 3 done, 1 failed and 1
    // refused, failed is 2 and the status is still kExitUsage.
    if (refused) {
        return kExitUsage;
    }
    return failed == 0 ? kExitOk : kExitFailed;
}
