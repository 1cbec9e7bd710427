#pragma once

#include <string>

#include "model/sensor_setup.h"

class TIniFile;

// The six alarm keys of one channel in a saved sensor setup section.
struct TAlarmSectionKeys {
    explicit TAlarmSectionKeys(int channel);
    std::string HighEnable, HighValue, HighSpan, LowEnable, LowValue, LowSpan;
};

// The channel's record as the section holds it (missing keys read as off, 0).
TAlarmChannelInfo ReadSectionRecord(TIniFile& ini, const std::string& section, int channel);
// Writes the channel's six keys; values in fixed-point with decimals + 3 places.
bool WriteSectionRecord(TIniFile& ini, const std::string& section, int channel,
                        const TAlarmChannelInfo& record, int decimals);
// A value as the section's locale writes it, with a fixed number of decimals.
std::string FormatSectionNumber(TIniFile& ini, double value, int decimals);
