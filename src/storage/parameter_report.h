#pragma once

#include <QLocale>
#include <string>

#include "model/result_records.h"
#include "model/sensor_setup.h"

// The cumulative parameter report, "SensorParameters.txt" in the data folder: one record per
// line, each a member of one top-level object that is never closed (a reader appends "}").

inline constexpr const char* kParameterReportFile = "SensorParameters.txt";

// Builds one record's text: quoted names (a double quote inside doubled), ": " after a name,
// "," between members, floats in the locale's decimal form.
class TJSON_Encode {
  public:
    explicit TJSON_Encode(const QLocale& locale = QLocale()) : locale_(locale) {}

    // An empty name starts the text with "{".
    void BeginObject(const std::string& name);
    void EndObject(bool last);
    void BeginArray(const std::string& name);
    void EndArray(bool last);
    void BeginElement();
    void EndElement(bool last);
    void AddString(const std::string& name, const std::string& value, bool last = false);
    void AddInteger(const std::string& name, int64_t value, bool last = false);
    // Fixed-point with d decimals; exponent form when the integer part has more than p digits.
    void AddFloat(const std::string& name, int p, int d, double value, bool last = false);
    void AddBool(const std::string& name, bool value, bool last = false);
    void AddNull(const std::string& name, bool last = false);

    const std::string& Text() const { return text_; }

  private:
    void Name(const std::string& name);
    void Separator(bool last);

    QLocale locale_;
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
                        const TReportFacts& facts, const std::string& timestamp,
                        const QLocale& locale = QLocale());
std::string WifiStatusRecord(const TWifiStatusInfo& status, const TReportFacts& facts,
                             const std::string& timestamp, const QLocale& locale = QLocale());
std::string DigiStatusRecord(const TDigiStatusInfo& status, const TReportFacts& facts,
                             const std::string& timestamp, const QLocale& locale = QLocale());
std::string InfoRecord(const TSensorInfo& info, const TReportFacts& facts,
                       const std::string& timestamp, const QLocale& locale = QLocale());
std::string ContactDestRecord(const TContactDestInfo& result, const TReportFacts& facts,
                              const std::string& timestamp, const QLocale& locale = QLocale());
std::string ConnectTimeTestRecord(const TConnectTimeTestInfo& result, const TReportFacts& facts,
                                  const std::string& timestamp, const QLocale& locale = QLocale());

// The current local time as records name it.
std::string ReportTimestamp();

// Appends the record as one line ("," + record) to the report in the folder, creating the
// file (owner-only) with its two header lines; a file that cannot be written is skipped.
void AppendReportRecord(const std::string& dataFolder, const std::string& record);
