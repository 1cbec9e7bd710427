/*
 * Maps TAdjustParms to and from one INI section per named set through TIniFile, under the key
 * names below. Load reads each key with its own default: the integers and the boolean through the
 * INI layer, the two intervals through ReadDecimal. Save checks the name with IniNameError, then
 * writes every key inside a TIniWriteBatch and reports whether Commit succeeded. Decimals are
 * written in the C locale's shortest form.
 */
#include "element/adjustment_sets.h"

#include <QLocale>

#include "core/text_utils.h"
#include "storage/ini_file.h"

namespace {
// These key texts are the file format: renaming one makes existing files load that field's
// default.
constexpr const char* kSensorRange = "SensorRange";
constexpr const char* kBackgroundAutoCal = "BackgroundAutoCal";
constexpr const char* kAutoCalSettings = "AutoCalSettings";
constexpr const char* kAssumedBackground = "AssumedBackground";
constexpr const char* kAutoCalFrequency = "AutoCalFrequency";
constexpr const char* kStartupAutoCalInterval = "StartupAutoCalInterval";
constexpr const char* kSignalFiltering = "SignalFiltering";
constexpr const char* kAltitude = "Altitude";
constexpr const char* kOutsideLevel = "OutsideLevel";
constexpr const char* kCalibrationMode = "CalibrationMode";

std::string PointDecimal(double value) {
    // FloatingPointShortest gives the fewest digits that read back as the same double: 0.5 stays
    // "0.5" and 2.0 becomes "2".
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest).toStdString();
}
}  // namespace

std::vector<std::string> TAdjustmentSets::Names() {
    return file_.ReadSections();
}

double TAdjustmentSets::ReadDecimal(const std::string& name, const char* key) {
    // The C locale is tried first, so "1.5" reads as 1.5; only when that fails does the INI
    // layer's own parser try. A missing key or unreadable text gives 0.0, not an error.
    const std::string text = Trim(file_.ReadString(name, key, ""));
    double value = 0.0;
    if (ParseLocaleNumber(QLocale::c(), text, value) || file_.ParseFloat(text, value)) {
        return value;
    }
    return 0.0;
}

bool TAdjustmentSets::Load(const std::string& name, TAdjustParms& parms) {
    if (!file_.SectionExists(name)) {
        return false;
    }
    // The cast keeps the low 8 bits, so 300 in the file loads as 44.
    parms.SensorRange = static_cast<uint8_t>(file_.ReadInteger(name, kSensorRange, 0));
    parms.BackgroundAutoCal = file_.ReadBool(name, kBackgroundAutoCal, false);
    parms.AutoCalSettings = static_cast<uint8_t>(file_.ReadInteger(name, kAutoCalSettings, 0));
    parms.AssumedBackground = file_.ReadInteger(name, kAssumedBackground, 0);
    parms.AutoCalFrequency = ReadDecimal(name, kAutoCalFrequency);
    parms.StartupAutoCalInterval = ReadDecimal(name, kStartupAutoCalInterval);
    // Unlike the other keys, these three fall back to non-zero defaults when they are absent.
    parms.SignalFiltering = file_.ReadInteger(name, kSignalFiltering, 32);
    parms.Altitude = file_.ReadInteger(name, kAltitude, 500);
    parms.OutsideLevel = file_.ReadInteger(name, kOutsideLevel, 450);
    parms.CalibrationMode = static_cast<uint8_t>(file_.ReadInteger(name, kCalibrationMode, 0));
    return true;
}

std::string TAdjustmentSets::Save(const std::string& name, const TAdjustParms& parms) {
    // The name is checked before any write, so a refused name leaves the file untouched.
    const std::string nameError = IniNameError(name);
    if (!nameError.empty()) {
        return nameError;
    }
    TIniWriteBatch batch(file_);
    file_.WriteInteger(name, kSensorRange, parms.SensorRange);
    file_.WriteBool(name, kBackgroundAutoCal, parms.BackgroundAutoCal);
    file_.WriteInteger(name, kAutoCalSettings, parms.AutoCalSettings);
    file_.WriteInteger(name, kAssumedBackground, parms.AssumedBackground);
    file_.WriteString(name, kAutoCalFrequency, PointDecimal(parms.AutoCalFrequency));
    file_.WriteString(name, kStartupAutoCalInterval, PointDecimal(parms.StartupAutoCalInterval));
    file_.WriteInteger(name, kSignalFiltering, parms.SignalFiltering);
    file_.WriteInteger(name, kAltitude, parms.Altitude);
    file_.WriteInteger(name, kOutsideLevel, parms.OutsideLevel);
    file_.WriteInteger(name, kCalibrationMode, parms.CalibrationMode);
    // Commit reports whether the batched writes reached the file; the error text names that file.
    if (!batch.Commit()) {
        return "Cannot write " + file_.FileName();
    }
    return {};
}

bool TAdjustmentSets::Delete(const std::string& name) {
    // The INI layer decides the result for a set that does not exist.
    return file_.EraseSection(name);
}
