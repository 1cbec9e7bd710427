#pragma once

#include <array>
#include <cstdint>
#include <string>

// The records Carbelin's element operations exchange with their pages.

// Date-times are local wall-clock days since 1899-12-30 (the form the settings files and
// reports use); whole seconds since 1970-01-01 00:00 local go to the board.
using TElementDateTime = double;
inline constexpr TElementDateTime kNoNextCalibration = -10000.0;

// The element's adjustable parameters.
struct TAdjustParms {
    uint8_t SensorRange = 0;  // 0: 2000 ppm, 1: 5000 ppm, 2: 10000 ppm
    int32_t ClipMaxValue = 2000;
    bool BackgroundAutoCal = false;
    uint8_t AutoCalSettings = 0;  // 0 default values, 1 adjusted values
    int32_t AssumedBackground = 450;
    double AutoCalFrequency = 7.0;        // days
    double StartupAutoCalInterval = 1.0;  // days
    int32_t SignalFiltering = 32;         // 1 .. 64
    int32_t Altitude = 8192;              // compensation value of the altitude table
    int32_t OutsideLevel = 450;           // ppm
    uint8_t CalibrationMode = 0;          // carried with saved adjustment sets only

    bool operator==(const TAdjustParms&) const = default;
};

// Auto-calibration intervals that mean "default" (days): the page's "Default" choice and the
// decoding of the element's replies use the same pair.
inline constexpr double kDefaultStartupAutoCalInterval = 1.0;
inline constexpr double kDefaultAutoCalFrequency = 7.0;
inline constexpr int32_t kDefaultAssumedBackground = 450;

enum TCalibMethod : uint8_t {
    cmNone = 0,
    cmAmbientAir = 1,
    cmNitrogenZero = 2,
    cmCompareValue = 3,
};

// One calibration request.
struct TCalibCommand {
    uint8_t Method = cmAmbientAir;
    int32_t AmbientLevel = 450;  // ppm, method 1
    int32_t CompareValue = 0;    // ppm, method 3
};

// One calibration record as the board keeps it in four memory blocks.
struct TSensCalibInfo {
    bool Valid = false;
    uint8_t AutoCal = 0;
    uint8_t CalMethod = cmNone;
    TElementDateTime CalibratedAt = 0.0;
    TElementDateTime NextCalibration = kNoNextCalibration;
    int32_t CalValue = 0;      // ppm; 0 for nitrogen
    std::string CalibratedBy;  // at most 90 characters

    bool operator==(const TSensCalibInfo&) const = default;
};

// The two records the board keeps.
inline constexpr int kAdjustmentRecord = 1;
inline constexpr int kCalibrationRecord = 2;

struct TInfoParms {
    std::string SensorSerialNumber;
    std::string SensorFWVer;
    std::string RadioFWVer;
    std::string ElementFWVer;
};

// Altitude choices: the feet shown and the compensation value sent with "S".
struct TAltitudeRow {
    const char* Feet;
    int32_t Value;
};
inline constexpr std::array<TAltitudeRow, 23> kAltitudeTable{{
    {"-1000", 7889}, {"-500", 8041},  {"0", 8192},      {"500", 8344},   {"1000", 8495},
    {"1500", 8635},  {"2000", 8774},  {"2500", 8913},   {"3000", 9052},  {"3500", 9187},
    {"4000", 9322},  {"4500", 9454},  {"5000", 9585},   {"5500", 9781},  {"6000", 9940},
    {"6500", 10102}, {"7000", 10266}, {"7500", 10433},  {"8000", 10602}, {"8500", 10775},
    {"9000", 10950}, {"9500", 11128}, {"10000", 11308},
}};

// The range in ppm of a SensorRange code (1: 5000, 2: 10000, anything else 2000).
int32_t RangePpm(uint8_t sensorRange);
