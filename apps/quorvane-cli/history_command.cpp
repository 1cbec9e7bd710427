/*
 * Shows a sensor's history from Quorvane's data folder. RunHistoryCommand checks the serial, lists
 * the setup backups for it and reads its parameter-report entries. It prints both either as text
 * or as one compact JSON line. The two helpers turn backup file names and report timestamps into
 * ISO 8601 times for the JSON, giving an empty string when a name or stamp does not parse.
 */
#include "history_command.h"

#include "output_format.h"

#include <unistd.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_setup.h"
#include "core/folders.h"
#include "storage/report_history.h"
#include "storage/setup_backups.h"

namespace {

// "20261214-213005.json" or "20261214-213005-2.json" -> "2026-12-14T21:30:05".
QString BackupTime(const std::string& path) {
    // Takes the part after the last '/'; with no '/', rfind gives npos and npos + 1 is 0, so the
    // whole path is used.
    const std::string name = path.substr(path.rfind('/') + 1);
    // Only the first 15 characters are parsed, so a "-2" suffix and the ".json" ending do not
    // affect the time.
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(name.substr(0, 15)), "yyyyMMdd-HHmmss");
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

// The report's "mm/dd/yyyy,hh:nn:ss" -> ISO 8601; empty when it reads otherwise.
QString RecordTime(const std::string& timestamp) {
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(timestamp), "MM/dd/yyyy,hh:mm:ss");
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

}  // namespace

int RunHistoryCommand(const TCliOptions& options, std::string& out, std::string& err) {
    const std::string& serial = options.History.Serial;
    // The serial is checked before it is used to look up backups and report entries, and a bad one
    // is a usage error.
    if (!UsableAsBackupSerial(serial)) {
        err = "history: \"" + serial + "\" is no serial number (letters and digits only)";
        return kExitUsage;
    }
    const std::string dataFolder = ProductDataFolder(kProductFolder);
    const std::vector<std::string> backups = ListSetupBackups(dataFolder, serial);
    std::vector<TReportEntry> records;
    // Only reading the report can fail here; the backup listing is used as it is returned.
    err = ReadReportEntries(dataFolder, serial, records);
    if (!err.empty()) {
        return kExitFailed;
    }
    // Any format for which PrintsJson is false gets the plain-text listing.
    if (!PrintsJson(options.Format)) {
        out = "Backups of " + serial + (backups.empty() ? ": none\n" : ":\n");
        for (const std::string& backup : backups) {
            out += "  " + backup + "\n";
        }
        out +=
            "Records in the parameter report" + std::string(records.empty() ? ": none\n" : ":\n");
        for (const TReportEntry& record : records) {
            out += "  " + record.Timestamp + "  " + record.Operation + "\n";
        }
        return kExitOk;
    }
    QJsonArray backupArray;
    for (const std::string& backup : backups) {
        backupArray.append(
            QJsonObject{{"file", QString::fromStdString(backup)}, {"time", BackupTime(backup)}});
    }
    QJsonArray recordArray;
    for (const TReportEntry& record : records) {
        recordArray.append(QJsonObject{{"operation", QString::fromStdString(record.Operation)},
                                       {"time", RecordTime(record.Timestamp)}});
    }
    // The JSON carries a schema number of 1 next to the serial, backups and records.
    const QJsonObject history{{"schema", 1},
                              {"serial_number", QString::fromStdString(serial)},
                              {"backups", backupArray},
                              {"records", recordArray}};
    out = QJsonDocument(history).toJson(QJsonDocument::Compact).toStdString() + "\n";
    return kExitOk;
}
