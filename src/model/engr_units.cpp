/*
 * Holds the built-in engineering-unit entries and a working table looked up by code; each entry
 * maps a raw count to a value as raw times Scale plus Offset. The conversion functions look their
 * code up in the working table. Temperature display converts between an entry's own unit and one
 * process-wide display unit kept in a global, so changing that unit affects every later caller.
 */
#include "model/engr_units.h"

#include <cmath>

namespace {
constexpr const char* kDegC =
    "\xC2\xB0"
    "C";
constexpr const char* kDegF =
    "\xC2\xB0"
    "F";

// A non-zero tempUnit marks the entry as a temperature; capable sets all four editability flags
// together.
TEngrEnum Entry(const char* name, const char* shortName, int32_t code, int32_t rawMin,
                double engrMin, int32_t rawMax, double engrMax, double scale, double offset,
                const char* units, int32_t decimals, uint8_t tempUnit = 0, bool capable = false) {
    TEngrEnum e;
    e.Name = name;
    e.ShortName = shortName;
    e.Code = code;
    e.RawMin = rawMin;
    e.EngrMin = engrMin;
    e.RawMax = rawMax;
    e.EngrMax = engrMax;
    e.Scale = scale;
    e.Offset = offset;
    e.Units = units;
    e.Decimals = decimals;
    e.IsTemperature = tempUnit != 0;
    e.TempUnit = tempUnit;
    e.IODefinable = e.EngrScalable = e.UnitsEditable = e.DecimalsEditable = capable;
    return e;
}

std::vector<TEngrEnum> MakeBuiltIn() {
    constexpr uint8_t C = kCelsius;
    constexpr uint8_t F = kFahrenheit;
    // Arguments: names, code, raw and engineering minimum, raw and engineering maximum, scale,
    // offset, units, decimals, then the optional temperature unit and capability. For code 63, raw
    // 0 gives -40 and raw 4095 gives 0.030525031 × 4095 - 40 ≈ 85.
    return {
        Entry("Analog", "Analog", 0, 0, 0, 4095, 100, 0.024420024, 0, "%", 2),
        Entry("Temperature", "Temp", 63, 0, -40, 4095, 85, 0.030525031, -40, kDegC, 1, C),
        Entry("Temperature", "Temp", 62, 0, -40, 4095, 185, 0.054945055, -40, kDegF, 1, F),
        Entry("Humidity", "Humid", 61, 0, 0, 4095, 100, 0.024420024, 0, "%RH", 0),
        Entry("Temperature", "Temp", 60, 0, -200, 4095, 200, 0.097680098, -200, kDegC, 1, C),
        Entry("CO2", "CO2", 59, 0, 0, 32767, 32767, 1.0, 0, "ppm CO2", 0),
        Entry("O2", "O2", 58, 0, 0, 4095, 25, 0.006105006, 0, "% O2", 2),
        Entry("Temperature", "Temp", 57, 0, -55, 4095, 150, 0.05006105, -55, kDegC, 1, C),
        Entry("Current", "Current", 56, 0, 0, 4095, 20, 0.004884005, 0, "Amps", 1),
        Entry("Current", "Current", 55, 0, 0, 4095, 300, 0.073260073, 0, "Amps", 3),
        Entry("Vibration", "Vibr", 54, 0, 0, 4095, 6000, 1.465201465, 0, "mg", 1),
        Entry("Vibration", "Vibr", 53, 0, 0, 4095, 1000, 0.244200244, 0, "mips", 1),
        Entry("Analog", "Analog", 52, 745, 0, 3722, 100, 0.033590863, -25.03, "%", 1),
        Entry("Pressure", "Press", 51, -32767, -546.116, 32767, 546.116, 0.016666646, 0, "Pascal",
              1),
        Entry("Leak Detector", "Leak", 50, 0, 0, 4095, 100, 0.024420024, 0, "%", 0),
        Entry("Temperature", "Temp", 70, -32768, -2048, 32767, 2048, 0.062500954, 0, kDegC, 1, C),
        Entry("Temperature", "Temp", 45, 0, -200, 32767, 200, 0.0122074, -200, kDegC, 1, C),
        Entry("1V", "1V", 44, 0, 0, 32767, 1.25, 0.000038148, 0, "V", 2, 0, true),
        Entry("5V", "5V", 43, 0, 0, 32767, 5.5, 0.000167852, 0, "V", 2, 0, true),
        Entry("10V", "10V", 42, 0, 0, 32767, 10.5, 0.000320444, 0, "V", 2, 0, true),
        Entry("20mA", "20mA", 41, 0, 0, 32767, 22, 0.000671407, 0, "mA", 2, 0, true),
        Entry("Humidity", "Humid", 40, 0, 0, 32767, 100, 0.00305185, 0, "%RH", 0),
        Entry("Temperature", "Temp", 39, 0, -200, 32767, 200, 0.0122074, -200, kDegC, 1, C),
        Entry("SW Closure", "SW", 38, 0, 0, 1, 1, 1.0, 0, "SW", 0),
        Entry("Analog 5V", "Analog5V", 32, 0, 0, 4095, 5, 0.001221001, 0, "V", 2),
        Entry("Analog 20mA", "Analog20ma", 31, 0, 0, 4095, 20, 0.004884004, 0, "mA", 2),
        Entry("Analog 10V", "Analog10V", 30, 0, 0, 4095, 10, 0.002332002, 0, "V", 2),
        Entry("Dew Point", "DewPt", 29, 0, -40, 4095, 85, 0.030525031, -40, kDegC, 1, C),
    };
}

// Starts in Fahrenheit; SetTempDisplayUnit changes it for all later conversions.
int gTempDisplayUnit = kFahrenheit;
}  // namespace

const std::vector<TEngrEnum>& BuiltInEngrTable() {
    // Built once on the first call and kept for the life of the process.
    static const std::vector<TEngrEnum> table = MakeBuiltIn();
    return table;
}

const TEngrEnum& TEngrTable::Find(int32_t code) const {
    for (const TEngrEnum& e : entries_) {
        // The first entry with the code wins; an unknown code gets the table's first entry
        // instead.
        if (e.Code == code) {
            return e;
        }
    }
    return entries_.front();
}

void TEngrTable::Merge(const TEngrEnum& entry) {
    for (TEngrEnum& e : entries_) {
        // Every entry with the same code is overwritten in place.
        if (e.Code == entry.Code) {
            e = entry;
        }
    }
    // Appending depends only on Full(), not on whether a code matched above.
    if (!Full()) {
        entries_.push_back(entry);
    }
}

TEngrTable& WorkingEngrTable() {
    static TEngrTable table;
    return table;
}

const TEngrEnum& FindEngrEnum(int32_t code) {
    return WorkingEngrTable().Find(code);
}

int TempDisplayUnit() {
    return gTempDisplayUnit;
}
void SetTempDisplayUnit(int unit) {
    gTempDisplayUnit = unit;
}

TExTempInfo ExTempInfo(int index) {
    // The 1.8 and 32 here match CelsiusToFahrenheit; an unknown index gets 1, 0 and no unit text.
    switch (index) {
        case kCelsius:
            return {1.0, 0.0, 1, std::string("\x05") + "C"};
        case kFahrenheit:
            return {1.8, 32.0, 1, std::string("\x05") + "F"};
        default:
            return {1.0, 0.0, 1, ""};
    }
}

int16_t EngrToRaw(int32_t code, double value) {
    const TEngrEnum& e = FindEngrEnum(code);
    // Half away from zero, so that raw -> engineering -> raw is the identity for negative
    // counts too (half up would move -10.0 degC from FF60 to FF61 on every write).
    const double raw = std::round((value - e.Offset) / e.Scale);
    // A value far outside the channel's range must not overflow the 16-bit count.
    if (!(raw >= INT16_MIN)) {
        // The negated test also catches NaN, which is not above 0 and so gives INT16_MIN.
        return raw > 0 ? INT16_MAX : INT16_MIN;
    }
    // Example for code 63: 25.0 gives (25 + 40) / 0.030525031 ≈ 2129.4, rounded to 2129.
    return raw > INT16_MAX ? INT16_MAX : static_cast<int16_t>(raw);
}

double RawToEngr(int32_t code, double raw) {
    const TEngrEnum& e = FindEngrEnum(code);
    // No clamping: a raw value outside RawMin..RawMax yields a value outside the engineering
    // range.
    return raw * e.Scale + e.Offset;
}

double ScaleValue(double offset, double scale, double raw) {
    return raw * scale + offset;
}
double UnscaleValue(double offset, double scale, double value) {
    return (value - offset) / scale;
}

double CelsiusToFahrenheit(double x) {
    return x * 1.8 + 32;
}
double FahrenheitToCelsius(double x) {
    return (x - 32) / 1.8;
}

double ToDisplayTemperature(int32_t code, double x) {
    const TEngrEnum& e = FindEngrEnum(code);
    if (!e.IsTemperature) {
        return x;
    }
    // Only a mismatch converts: a Celsius entry shown in Fahrenheit turns 20 into 68, while
    // matching units pass x through.
    if (e.TempUnit == kCelsius && gTempDisplayUnit == kFahrenheit) {
        return CelsiusToFahrenheit(x);
    }
    if (e.TempUnit == kFahrenheit && gTempDisplayUnit == kCelsius) {
        return FahrenheitToCelsius(x);
    }
    return x;
}

double FromDisplayTemperature(int32_t code, double x) {
    const TEngrEnum& e = FindEngrEnum(code);
    if (!e.IsTemperature) {
        return x;
    }
    // The inverse of ToDisplayTemperature: 68 typed for a Celsius entry under a Fahrenheit display
    // becomes 20.
    if (e.TempUnit == kCelsius && gTempDisplayUnit == kFahrenheit) {
        return FahrenheitToCelsius(x);
    }
    if (e.TempUnit == kFahrenheit && gTempDisplayUnit == kCelsius) {
        return CelsiusToFahrenheit(x);
    }
    return x;
}

std::string DisplayUnits(int32_t code) {
    const TEngrEnum& e = FindEngrEnum(code);
    if (e.IsTemperature) {
        // Temperature entries take their unit text from the display setting, not from the entry;
        // any other display unit value falls back to the entry's units.
        if (gTempDisplayUnit == kCelsius) {
            return kDegC;
        }
        if (gTempDisplayUnit == kFahrenheit) {
            return kDegF;
        }
    }
    return e.Units;
}

int SpanToCode(int seconds) {
    // Spans are coded in 15-second steps, truncating: 44 s gives code 2, which maps back to 30 s.
    return seconds / 15;
}
int CodeToSpan(int code) {
    return code * 15;
}
