#include "storage/report_history.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/safe_file.h"
#include "storage/parameter_report.h"

namespace {

// A record holds a setup and its texts: far below this.
constexpr size_t kLongestRecord = 1 << 20;

}  // namespace

std::string ReadReportEntries(const std::string& dataFolder, const std::string& serial,
                              std::vector<TReportEntry>& entries) {
    entries.clear();
    const std::string file = dataFolder + "/" + kParameterReportFile;
    if (!FileExists(file)) {
        return "";
    }
    // Looked for as text first: most lines are other sensors' and are never parsed.
    const std::string member = "\"SerialNumber\": \"" + serial + "\"";
    return ReadLines(file, kLongestRecord, [&](const std::string& line) {
        if (line.size() < 2 || line[0] != ',' || line.find(member) == std::string::npos) {
            return true;
        }
        const QJsonObject wrapper =
            QJsonDocument::fromJson(QByteArray::fromStdString("{" + line.substr(1) + "}")).object();
        if (wrapper.size() != 1) {
            return true;  // a record a killed writer cut
        }
        const QJsonObject record = wrapper.begin()->toObject();
        if (record["SerialNumber"].toString().toStdString() != serial) {
            return true;
        }
        entries.push_back({record["Operation"].toString().toStdString(),
                           record["Timestamp"].toString().toStdString()});
        return true;
    });
}
