/*
 * Builds report records as ordered lists of keys and JSON values, then renders them as JSON
 * documents stamped with the schema version, as aligned key-value lines, or as a table. Every
 * typed adder goes through Add, which keeps insertion order and marks whether a field appears in
 * the lines for people. Json() turns the list into an object, where a repeated key keeps its last
 * value. The readers at the end turn radio and decoder texts into the schema's forms, or nullopt.
 */
#include "operations/output_record.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

#include "core/address.h"
#include "core/text_utils.h"

namespace {

// Trimmed, and a control character left inside (a line end of a reply, a stray byte) is a
// blank: a report's text is one line.
QString OneLine(QString text) {
    // C0 controls, DEL and the C1 range 0x80 to 0x9F become blanks; other characters, such as
    // accented letters, stay.
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F ||
            (c.unicode() >= 0x80 && c.unicode() < 0xA0)) {
            c = u' ';
        }
    }
    return text.trimmed();
}

QString Latin1(const std::string& text) {
    // Each byte becomes the code point of the same value, so any byte sequence converts without
    // failure.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonObject WithSchema(QJsonObject object) {
    object.insert("schema", kOutputSchemaVersion);
    return object;
}

}  // namespace

TOutputRecord& TOutputRecord::Add(const std::string& key, QJsonValue value, bool forPeople) {
    fields_.push_back({key, std::move(value), forPeople});
    return *this;
}

TOutputRecord& TOutputRecord::Text(const std::string& key, const std::string& latin1) {
    return Add(key, OneLine(Latin1(latin1)));
}

TOutputRecord& TOutputRecord::Utf8(const std::string& key, const std::string& utf8) {
    return Add(key, OneLine(QString::fromStdString(utf8)));
}

TOutputRecord& TOutputRecord::OptionalText(const std::string& key,
                                           const std::optional<std::string>& utf8) {
    return utf8 ? Utf8(key, *utf8) : Add(key, QJsonValue::Null);
}

TOutputRecord& TOutputRecord::Number(const std::string& key, std::optional<double> value) {
    return Add(key, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
}

TOutputRecord& TOutputRecord::Integer(const std::string& key, std::optional<int64_t> value) {
    return Add(key, value ? QJsonValue(static_cast<qint64>(*value)) : QJsonValue(QJsonValue::Null));
}

TOutputRecord& TOutputRecord::Bool(const std::string& key, bool value) {
    return Add(key, value);
}

TOutputRecord& TOutputRecord::Enum(const std::string& key, const std::optional<std::string>& name,
                                   int code) {
    OptionalText(key, name);
    // The code is added with forPeople false, so Lines() shows only the name while the JSON
    // carries both.
    return Add(key + "_code", code, false);
}

QJsonObject TOutputRecord::Json() const {
    QJsonObject object;
    for (const TField& field : fields_) {
        object.insert(QString::fromStdString(field.Key), field.Value);
    }
    return object;
}

std::string TOutputRecord::ValueText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool() ? "yes" : "no";
        case QJsonValue::Double:
            // Up to 15 significant digits in the shortest form, so 19200.0 prints as 19200 and 0.1
            // as 0.1.
            return QString::number(value.toDouble(), 'g', 15).toStdString();
        case QJsonValue::String:
            return value.toString().toStdString();
        default:
            return "";
    }
}

std::string TOutputRecord::Lines() const {
    size_t width = 0;
    for (const TField& field : fields_) {
        // The key column is as wide as the longest key shown to people; hidden fields do not widen
        // it.
        width = std::max(width, field.ForPeople ? field.Key.size() : 0);
    }
    std::string lines;
    for (const TField& field : fields_) {
        if (!field.ForPeople) {
            continue;
        }
        const std::string text = EscapeControls(ValueText(field.Value));
        // Each key is padded to the width plus one blank: with width 8, the key "rssi_dbm" gets
        // one blank and "ssid" gets five.
        lines += field.Key + ":" + std::string(width - field.Key.size() + 1, ' ') + text;
        // No blank at the end of a line whose value is empty.
        while (!lines.empty() && lines.back() == ' ') {
            lines.pop_back();
        }
        lines += "\n";
    }
    return lines;
}

std::string OutputTable(const std::vector<TOutputColumn>& columns,
                        const std::vector<TOutputRecord>& rows) {
    std::vector<std::vector<std::string>> cells;
    std::vector<size_t> widths;
    for (const TOutputColumn& column : columns) {
        // Each column starts as wide as its heading and grows to fit its widest cell.
        widths.push_back(column.Heading.size());
    }
    for (const TOutputRecord& row : rows) {
        const QJsonObject object = row.Json();
        std::vector<std::string> line;
        for (size_t i = 0; i < columns.size(); ++i) {
            line.push_back(EscapeControls(
                TOutputRecord::ValueText(object.value(QString::fromStdString(columns[i].Key)))));
            widths[i] = std::max(widths[i], line.back().size());
        }
        cells.push_back(std::move(line));
    }
    const auto lineOf = [&widths](const std::vector<std::string>& values) {
        std::string line;
        for (size_t i = 0; i < values.size(); ++i) {
            line += values[i];
            if (i + 1 < values.size()) {
                // Every column but the last is padded to its width plus two blanks; the last gets
                // none, and trailing blanks left by empty cells are removed below.
                line += std::string(widths[i] - values[i].size() + 2, ' ');
            }
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        return line + "\n";
    };
    std::vector<std::string> headings;
    for (const TOutputColumn& column : columns) {
        headings.push_back(column.Heading);
    }
    std::string table = lineOf(headings);
    for (const auto& line : cells) {
        table += lineOf(line);
    }
    return table;
}

std::string OutputDocument(const TOutputRecord& record, bool oneLine) {
    return QJsonDocument(WithSchema(record.Json()))
        .toJson(oneLine ? QJsonDocument::Compact : QJsonDocument::Indented)
        .toStdString();
}

std::string OutputListDocument(const std::string& listKey, const std::vector<TOutputRecord>& rows) {
    QJsonArray array;
    for (const TOutputRecord& row : rows) {
        array.append(row.Json());
    }
    QJsonObject object;
    object.insert(QString::fromStdString(listKey), array);
    return QJsonDocument(WithSchema(object)).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<std::string> MacAddressValue(const std::string& text) {
    // The second group captures the separator, and each \2 requires that same separator between
    // every pair, so mixing ":" and "-" fails; the six pairs are groups 1 and 3 to 7.
    static const QRegularExpression kMac(
        "^([0-9A-Fa-f]{2})([:-]?)([0-9A-Fa-f]{2})\\2([0-9A-Fa-f]{2})\\2([0-9A-Fa-f]{2})\\2"
        "([0-9A-Fa-f]{2})\\2([0-9A-Fa-f]{2})$");
    const QRegularExpressionMatch match = kMac.match(Latin1(Trim(text)));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QStringList pairs;
    for (int i : {1, 3, 4, 5, 6, 7}) {
        pairs << match.captured(i).toUpper();
    }
    return pairs.join(':').toStdString();
}

std::optional<std::string> IsoDateValue(const std::string& text) {
    // A text that does not fit the pattern, or that names no real date, gives an invalid QDate and
    // so nullopt.
    const QDate date = QDate::fromString(Latin1(Trim(text)), "MM/dd/yyyy");
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date.toString(Qt::ISODate).toStdString();
}

std::optional<std::string> IsoLocalDateTimeValue(const std::string& text) {
    QDateTime time = QDateTime::fromString(Latin1(Trim(text)), "MM/dd/yyyy hh:mm:ss");
    if (!time.isValid()) {
        return std::nullopt;
    }
    // With its offset, so a reader elsewhere knows the moment.
    time = time.toOffsetFromUtc(time.offsetFromUtc());
    return time.toString(Qt::ISODate).toStdString();
}

std::optional<double> LeadingNumberValue(const std::string& text) {
    // Anchored only at the start, so "-48 dBm" reads -48 and "99.760%" reads 99.76; a lone dot or
    // an exponent ends the number.
    static const QRegularExpression kNumber("^[-+]?[0-9]+(\\.[0-9]+)?");
    const QRegularExpressionMatch match = kNumber.match(Latin1(Trim(text)));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(0).toDouble();
}

std::optional<std::string> Ipv4AddressValue(const std::string& text) {
    const std::string address = Trim(text);
    if (!IsValidIp(address) || IpToNumber(address) == 0) {
        return std::nullopt;
    }
    return address;
}
