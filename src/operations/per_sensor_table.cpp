/*
 * Turns a CSV table of per-sensor values into one JSON setup per serial number, each built from
 * the site's setup with that row's cells written over it. ReadPerSensorTable walks the text line
 * by line, splits each line with SplitCsvLine and trims the fields. The first non-blank line is
 * the header, checked against kColumns. Each later row is checked and laid over a fresh copy of
 * the site object through SetPath. The first problem found ends the read with a message naming the
 * line; an empty return means every row was accepted.
 */
#include "operations/per_sensor_table.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

#include "storage/setup_backups.h"

namespace {

// A column of the table: the setup field it fills (a path of the setup's JSON form) and
// whether it is a number there.
struct TColumn {
    const char* path;
    bool number;
};

// The keys are the header names a table may use besides "serial"; any other header is refused.
// Each value tells which setup field the cell fills and whether the cell must be a whole number.
const std::map<std::string, TColumn> kColumns = {
    {"name", {"IDUser", false}},
    {"location", {"IDLocation", false}},
    {"static_ip", {"Network.StaticIP", false}},
    {"subnet_mask", {"Network.SubnetMask", false}},
    {"gateway", {"Network.Gateway", false}},
    {"dns", {"Network.DNS", false}},
    {"destination", {"Network.Destination", false}},
    {"destination_port", {"Network.DestinationPort", false}},
    {"ssid", {"Network.SSID", false}},
    {"transmit_period", {"TransmitPeriod", true}},
};

// One CSV line's fields: separated by commas, a field in double quotes may hold commas and
// doubled quotes. "" or why the line is not CSV.
std::string SplitCsvLine(const std::string& line, std::vector<std::string>& fields) {
    // Starting with one empty field means an empty line gives one empty field, and "a," gives two
    // fields: "a" and "".
    fields.assign(1, "");
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, so "a""b" gives a"b.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else {
            fields.back() += c;
        }
    }
    // Text after a closing quote is appended to the same field, so "ab"cd gives abcd; only a quote
    // left open is an error.
    return quoted ? "a quoted field is not closed" : "";
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    // When first is npos the text is only blanks; otherwise last is valid too. Example: " ab "
    // gives first 1 and last 2, so substr(1, 2) is "ab".
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Sets the field at the dotted path of the JSON object.
void SetPath(QJsonObject& root, const std::string& path, const QJsonValue& value) {
    // Example: "Network.StaticIP" sets StaticIP inside the "Network" object. If "Network" is
    // missing or not an object, toObject gives an empty one, which is then created. QJsonObject is
    // a value, so the changed inner copy must be written back or the change is lost.
    const size_t dot = path.find('.');
    if (dot == std::string::npos) {
        root[QString::fromStdString(path)] = value;
        return;
    }
    const QString head = QString::fromStdString(path.substr(0, dot));
    QJsonObject inner = root[head].toObject();
    SetPath(inner, path.substr(dot + 1), value);
    root[head] = inner;
}

// A whole decimal number without sign, nothing else.
bool ReadWholeNumber(const std::string& text, int& number) {
    // At most nine digits keeps std::stoi inside int range: 999999999 fits, while ten digits could
    // pass 2147483647. A sign, blanks or an empty cell are refused.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    number = std::stoi(text);
    return true;
}

}  // namespace

std::string ReadPerSensorTable(const std::string& csv, const std::string& siteJson,
                               TPerSensorTable& table) {
    // Rows are stored as they are accepted, so after an error the table holds the rows before the
    // failing line.
    table = {};
    // Text that is not a JSON object gives an empty object, and the rows are then laid over
    // nothing.
    const QJsonObject site = QJsonDocument::fromJson(QByteArray::fromStdString(siteJson)).object();
    std::vector<std::string> header;
    size_t serialColumn = 0;
    // Blank lines are counted too, so the line numbers in messages match those of the file.
    int lineNumber = 0;
    size_t start = 0;
    while (start < csv.size()) {
        size_t end = csv.find('\n', start);
        if (end == std::string::npos) {
            end = csv.size();
        }
        std::string line = csv.substr(start, end - start);
        // On the last line without a newline, end is csv.size() and start passes it, which ends
        // the loop; a trailing newline adds no extra line.
        start = end + 1;
        ++lineNumber;
        // Lines ending in CRLF lose the carriage return here, before the blank test and the split.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (Trimmed(line).empty()) {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        std::vector<std::string> fields;
        std::string error = SplitCsvLine(line, fields);
        if (!error.empty()) {
            return where + error;
        }
        for (std::string& field : fields) {
            field = Trimmed(field);
        }
        if (header.empty()) {
            header = fields;
            bool hasSerial = false;
            for (size_t i = 0; i < header.size(); ++i) {
                // Each name is compared with those before it, so the second occurrence of a name
                // is the one reported.
                for (size_t j = 0; j < i; ++j) {
                    if (header[j] == header[i]) {
                        return where + "the column \"" + header[i] + "\" is named twice";
                    }
                }
                if (header[i] == "serial") {
                    hasSerial = true;
                    serialColumn = i;
                } else if (!kColumns.contains(header[i])) {
                    return where + "unknown column \"" + header[i] + "\"";
                }
            }
            if (!hasSerial) {
                return where + "no column \"serial\"";
            }
            continue;
        }
        // Every row must have exactly as many fields as the header; a trailing comma counts as one
        // more field.
        if (fields.size() != header.size()) {
            return where + std::to_string(fields.size()) + " fields where the header names " +
                   std::to_string(header.size());
        }
        const std::string& serial = fields[serialColumn];
        if (!UsableAsBackupSerial(serial)) {
            return where + "\"" + serial + "\" is no serial number (letters and digits only)";
        }
        if (table.SetupBySerial.contains(serial)) {
            return where + "the serial number " + serial + " is given twice";
        }
        // Each row starts from its own copy of the site object, so one row's values never reach
        // the next.
        QJsonObject setup = site;
        for (size_t i = 0; i < header.size(); ++i) {
            if (i == serialColumn) {
                continue;
            }
            const TColumn& column = kColumns.at(header[i]);
            if (column.number) {
                int number = 0;
                // Example: "300" gives 300; "5 min", "-1" and an empty cell are refused.
                if (!ReadWholeNumber(fields[i], number)) {
                    return where + column.path + ": \"" + fields[i] + "\" is no whole number";
                }
                SetPath(setup, column.path, number);
            } else {
                // Texts are single bytes on the sensor: Latin-1 in the setup's JSON form.
                SetPath(setup, column.path, QString::fromUtf8(fields[i].c_str()));
            }
            // An empty static_ip cell sets Network.IsDynamic to true and writes an empty StaticIP;
            // any address sets it to false.
            if (header[i] == "static_ip") {
                SetPath(setup, "Network.IsDynamic", fields[i].empty());
            }
        }
        table.SetupBySerial[serial] =
            QJsonDocument(setup).toJson(QJsonDocument::Compact).toStdString();
    }
    // Only a text with no non-blank line ends here; a header without rows returns "" with an empty
    // table.
    if (header.empty()) {
        return "the table is empty: it needs a header line naming \"serial\"";
    }
    return "";
}
