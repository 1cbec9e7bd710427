#pragma once

#include "alarms/alarm_info.h"

// The alarm page of kinds without channel alarms: an empty page whose setup has every
// limit switched off.
class TfrmAlrmNone : public TAlarmInfo {
    Q_OBJECT
  public:
    explicit TfrmAlrmNone(TWarningBox warn, QWidget* parent = nullptr);

    void ReadIntoSetup(TSensorSetup& setup) const override;
    // The reporting-options block of a setup read from this page.
    void AddAlarmCommands(TCmdScript& script, int sensorVersion) const override;
};
