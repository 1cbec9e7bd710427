#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a reporting command prints, built once and shown two ways: as JSON for programs (one
// schema, its version in "schema" at the top) and as "key: value" lines or an aligned table
// for people. Keys are snake_case and mean the same in every command; a unit is part of the
// key ("rssi_dbm"); a value that is not known is null (shown as nothing).

inline constexpr int kOutputSchemaVersion = 1;

class TOutputRecord {
  public:
    // A text from the sensor, the radio or the network: single bytes (Latin-1), shown
    // trimmed, with any control character inside turned into a blank.
    TOutputRecord& Text(const std::string& key, const std::string& latin1);
    // A text already in UTF-8 (a description, a message of our own); trimmed likewise.
    TOutputRecord& Utf8(const std::string& key, const std::string& utf8);
    // A text, or null when there is none.
    TOutputRecord& OptionalText(const std::string& key, const std::optional<std::string>& utf8);
    TOutputRecord& Number(const std::string& key, std::optional<double> value);
    TOutputRecord& Integer(const std::string& key, std::optional<int64_t> value);
    TOutputRecord& Bool(const std::string& key, bool value);
    // An enumeration: its name under key, its number under key + "_code" (for programs: the
    // lines for people show the name).
    // A null name: the number has none (a channel without a unit).
    TOutputRecord& Enum(const std::string& key, const std::optional<std::string>& name, int code);

    QJsonObject Json() const;
    // The text of one value as a person reads it: "yes"/"no", numbers shortest, null empty.
    static std::string ValueText(const QJsonValue& value);
    // "key: value" lines, the values in one column.
    std::string Lines() const;

  private:
    struct TField {
        std::string Key;
        QJsonValue Value;
        bool ForPeople = true;
    };
    TOutputRecord& Add(const std::string& key, QJsonValue value, bool forPeople = true);

    std::vector<TField> fields_;
};

// A column of a table for people: the record's key and its heading.
struct TOutputColumn {
    std::string Key;
    std::string Heading;
};

// An aligned table of records for people: a heading line, then one line per record, the
// columns two blanks apart.
std::string OutputTable(const std::vector<TOutputColumn>& columns,
                        const std::vector<TOutputRecord>& rows);

// The document of a command: {"schema": 1, ...the record's fields}, indented or on one line
// (a JSON line of a stream).
std::string OutputDocument(const TOutputRecord& record, bool oneLine = false);
// {"schema": 1, "<listKey>": [rows]}.
std::string OutputListDocument(const std::string& listKey, const std::vector<TOutputRecord>& rows);

// Values as the radio and the decoders show them, read back into the schema's forms; each
// gives nullopt for a text that does not hold one (an empty text, "na", "none", "failed").

// Six pairs of hexadecimal digits, with ":", "-" or nothing between them: upper case
// joined by ":".
std::optional<std::string> MacAddressValue(const std::string& text);
// "MM/dd/yyyy" as ISO 8601 "yyyy-MM-dd".
std::optional<std::string> IsoDateValue(const std::string& text);
// "MM/dd/yyyy hh:mm:ss" in local time as ISO 8601 with the local offset.
std::optional<std::string> IsoLocalDateTimeValue(const std::string& text);
// The number a text starts with ("-48 dBm", "99.760%", "6").
std::optional<double> LeadingNumberValue(const std::string& text);
// A dotted IPv4 address other than 0.0.0.0 (which the radio shows for none).
std::optional<std::string> Ipv4AddressValue(const std::string& text);
