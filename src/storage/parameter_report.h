#pragma once

#include <cstdint>
#include <string>

#include "model/result_records.h"
#include "model/sensor_setup.h"

// The cumulative parameter report, "SensorParameters.txt" in the data folder: one record per
// line, each a member of one top-level object that is never closed (a reader appends "}").

inline constexpr const char* kParameterReportFile = "SensorParameters.txt";

// Builds one record's text as JSON: names and strings escaped as JSON escapes them, ": "
// after a name, "," between members, numbers with a point and no group separators whatever
// the user's locale, so that every record is read back by any JSON reader.
class TJSON_Encode {
  public:
    // An empty name starts the text with "{".
    void BeginObject(const std::string& name);
    void EndObject(bool last);
    void BeginArray(const std::string& name);
    void EndArray(bool last);
    void BeginElement();
    void EndElement(bool last);
    // A single-byte text (the sensor's and the radio's texts, Latin-1 as in setup files).
    void AddString(const std::string& name, const std::string& value, bool last = false);
    // A text held as UTF-8 (the sensor and channel descriptions).
    void AddUtf8String(const std::string& name, const std::string& value, bool last = false);
    void AddInteger(const std::string& name, int64_t value, bool last = false);
    // Fixed-point with d decimals; exponent form when the integer part has more than p digits;
    // null for a value that is not a number.
    void AddFloat(const std::string& name, int p, int d, double value, bool last = false);
    void AddBool(const std::string& name, bool value, bool last = false);
    void AddNull(const std::string& name, bool last = false);

    const std::string& Text() const { return text_; }

  private:
    void Name(const std::string& name);
    void Separator(bool last);

    std::string text_;
};

// The texts of the sensor that every record names.
struct TReportFacts {
    std::string SensorVersion;  // the identity reply as read
    std::string RadioVersion;
    std::string MacAddress;
    std::string SerialNumber;
};

enum class TReportOperation { Update = 0, Retrieve = 1 };

// The records, each for the time stamp given ("mm/dd/yyyy,hh:nn:ss").
std::string SetupRecord(TReportOperation operation, const TSensorSetup& setup,
                        const TReportFacts& facts, const std::string& timestamp);
std::string WifiStatusRecord(const TWifiStatusInfo& status, const TReportFacts& facts,
                             const std::string& timestamp);
std::string DigiStatusRecord(const TDigiStatusInfo& status, const TReportFacts& facts,
                             const std::string& timestamp);
std::string InfoRecord(const TSensorInfo& info, const TReportFacts& facts,
                       const std::string& timestamp);
std::string ContactDestRecord(const TContactDestInfo& result, const TReportFacts& facts,
                              const std::string& timestamp);
std::string ConnectTimeTestRecord(const TConnectTimeTestInfo& result, const TReportFacts& facts,
                                  const std::string& timestamp);

// The current local time as records name it.
std::string ReportTimestamp();

// Appends the record as one line ("," + record) to the report in the folder, creating the
// file (owner-only) with its two header lines. "" when written, else why it was not (the
// operation it records goes on; its owner says that the history misses it).
std::string AppendReportRecord(const std::string& dataFolder, const std::string& record);
