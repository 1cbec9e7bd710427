/*
 * Reads and writes one channel's alarm record as six keys of a settings section, all named with
 * the channel number as suffix. Values use the settings file's number locale.
 */
#include "alarms/alarm_section_keys.h"

#include "storage/ini_file.h"

// Channel 2 gives keys such as "AlarmHighEnable2" and "AlarmLowSpan2".
TAlarmSectionKeys::TAlarmSectionKeys(int channel) {
    const std::string n = std::to_string(channel);
    HighEnable = "AlarmHighEnable" + n;
    HighValue = "AlarmHighValue" + n;
    HighSpan = "AlarmHighSpan" + n;
    LowEnable = "AlarmLowEnable" + n;
    LowValue = "AlarmLowValue" + n;
    LowSpan = "AlarmLowSpan" + n;
}

// Missing keys read as a switched-off limit with value 0 and span 0.
TAlarmChannelInfo ReadSectionRecord(TIniFile& ini, const std::string& section, int channel) {
    const TAlarmSectionKeys keys(channel);
    TAlarmChannelInfo record;
    record.IONo = channel;
    record.HighEnable = ini.ReadBool(section, keys.HighEnable, false);
    record.HighValue = ini.ReadFloat(section, keys.HighValue, 0.0);
    record.HighSpan = ini.ReadInteger(section, keys.HighSpan, 0);
    record.LowEnable = ini.ReadBool(section, keys.LowEnable, false);
    record.LowValue = ini.ReadFloat(section, keys.LowValue, 0.0);
    record.LowSpan = ini.ReadInteger(section, keys.LowSpan, 0);
    return record;
}

std::string FormatSectionNumber(TIniFile& ini, double value, int decimals) {
    // A negative decimal count is clamped to zero, as in the edit formatting.
    return NumberLocale(ini.Locale())
        .toString(value, 'f', decimals < 0 ? 0 : decimals)
        .toStdString();
}

// Values are written with three more decimals than shown; with 2 decimals, 12.5 is written as
// 12.50000. Each write comes before the && on the earlier result, so every key is attempted even
// after a failure, and the result is true only if all six succeeded.
bool WriteSectionRecord(TIniFile& ini, const std::string& section, int channel,
                        const TAlarmChannelInfo& record, int decimals) {
    const TAlarmSectionKeys keys(channel);
    bool written = ini.WriteBool(section, keys.HighEnable, record.HighEnable);
    written = ini.WriteString(section, keys.HighValue,
                              FormatSectionNumber(ini, record.HighValue, decimals + 3)) &&
              written;
    written = ini.WriteInteger(section, keys.HighSpan, record.HighSpan) && written;
    written = ini.WriteBool(section, keys.LowEnable, record.LowEnable) && written;
    written = ini.WriteString(section, keys.LowValue,
                              FormatSectionNumber(ini, record.LowValue, decimals + 3)) &&
              written;
    return ini.WriteInteger(section, keys.LowSpan, record.LowSpan) && written;
}
