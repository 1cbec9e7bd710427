/*
 * Holds the warning box and, once InitForKind runs, the kind and a pointer to the window's setup.
 */
#include "alarms/alarm_info.h"

TAlarmInfo::TAlarmInfo(TWarningBox warn, QWidget* parent)
    : QWidget(parent), warn_(std::move(warn)) {}

void TAlarmInfo::InitForKind(const TSensorKindInfo& kind, const TSensorSetup& setup) {
    kindInfo_ = kind;
    setup_ = &setup;
}
