#include "alarms/alarm_none.h"

#include "codecs/sensor_update.h"

TfrmAlrmNone::TfrmAlrmNone(TWarningBox warn, QWidget* parent)
    : TAlarmInfo(std::move(warn), parent) {
    setObjectName("TfrmAlrmNone");
    setAccessibleName("Alarm");
}

// A kind without channel alarms shows none and keeps the limits the sensor holds, so an
// Update without edits leaves them as they were; a setup built here has none.
void TfrmAlrmNone::ReadIntoSetup(TSensorSetup&) const {}

void TfrmAlrmNone::AddAlarmCommands(TCmdScript& script, int sensorVersion) const {
    TSensorSetup fresh;
    fresh.SensorKind = KindInfo();
    BuildReportBlock(fresh, script, sensorVersion);
}
