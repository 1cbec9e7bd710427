#include "alarms/alarm_none.h"

#include "model/codecs/sensor_update.h"

TfrmAlrmNone::TfrmAlrmNone(TWarningBox warn, QWidget* parent)
    : TAlarmInfo(std::move(warn), parent) {
    setObjectName("TfrmAlrmNone");
    setAccessibleName("Alarm");
}

void TfrmAlrmNone::ReadIntoSetup(TSensorSetup& setup) const {
    for (TAlarmChannelInfo& channel : setup.AlarmChannelInfo) {
        channel.HighEnable = false;
        channel.LowEnable = false;
    }
}

void TfrmAlrmNone::AddAlarmCommands(TCmdScript& script, int sensorVersion) const {
    TSensorSetup fresh;
    fresh.SensorKind = KindInfo();
    ReadIntoSetup(fresh);
    BuildReportBlock(fresh, script, sensorVersion);
}
