#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a raw channel count of one engineering-unit code means.
struct TEngrEnum {
    std::string Name;  // long name
    std::string ShortName;
    int32_t Code = 0;
    int32_t RawMin = 0;
    double EngrMin = 0.0;
    int32_t RawMax = 0;
    double EngrMax = 0.0;
    double Scale = 1.0;
    double Offset = 0.0;
    std::string Units;  // UTF-8
    int32_t Decimals = 0;
    bool IsTemperature = false;
    uint8_t TempUnit = 0;  // kCelsius or kFahrenheit for temperature entries
    // Capabilities of the extended kinds 13 and 15.
    bool IODefinable = false;
    bool EngrScalable = false;
    bool UnitsEditable = false;
    bool DecimalsEditable = false;
};

inline constexpr uint8_t kCelsius = 1;
inline constexpr uint8_t kFahrenheit = 2;

// The program's own entries, in their fixed order.
const std::vector<TEngrEnum>& BuiltInEngrTable();

// The working table: the built-in entries followed by those of the enumerated-units file.
class TEngrTable {
  public:
    static constexpr int kCapacity = 100;

    TEngrTable() : entries_(BuiltInEngrTable()) {}

    const std::vector<TEngrEnum>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Full() const { return Count() >= kCapacity; }
    // The first entry with the code, else entry 0.
    const TEngrEnum& Find(int32_t code) const;
    // Replaces every entry with the same code, then appends when there is room.
    void Merge(const TEngrEnum& entry);
    void Reset() { entries_ = BuiltInEngrTable(); }

  private:
    std::vector<TEngrEnum> entries_;
};

// The process-wide working table that every lookup sees.
TEngrTable& WorkingEngrTable();
const TEngrEnum& FindEngrEnum(int32_t code);

// The temperature display unit (kCelsius or kFahrenheit; kFahrenheit initially).
int TempDisplayUnit();
void SetTempDisplayUnit(int unit);

// The user conversion of an extended temperature channel, indexed by display unit 0 .. 2.
struct TExTempInfo {
    double Scale = 1.0;
    double Offset = 0.0;
    int32_t Decimals = 1;
    std::string Units;
};
// Index 1 Celsius, 2 Fahrenheit; the units begin with character code 5, where the
// sensor's display shows its degree sign. Indexes outside 0 .. 2 give index 0.
TExTempInfo ExTempInfo(int index);

// Engineering value <-> raw count by the entry of a code.
int16_t EngrToRaw(int32_t code, double value);
double RawToEngr(int32_t code, double raw);
double ScaleValue(double offset, double scale, double raw);
double UnscaleValue(double offset, double scale, double value);

double CelsiusToFahrenheit(double x);
double FahrenheitToCelsius(double x);
// A value of a temperature entry in the display unit, and back; other entries unchanged.
double ToDisplayTemperature(int32_t code, double x);
double FromDisplayTemperature(int32_t code, double x);
// "°C" or "°F" by the display unit for temperature entries, else the entry's units.
std::string DisplayUnits(int32_t code);

// Alarm spans, probe poll time and CCX period are kept in units of 15 s.
int SpanToCode(int seconds);
int CodeToSpan(int code);
