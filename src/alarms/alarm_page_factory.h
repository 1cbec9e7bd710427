#pragma once

#include <memory>

#include "alarms/alarm_info.h"

// The alarm page for a sensor kind, InitForKind already run: the page without alarms for
// kinds 1, 9, 10 and 14 and for kinds 13 and 15 without alarms, the channel page host for
// kinds 3 to 8 and for kinds 13 and 15 with alarms; nullptr for kinds that get no alarm
// page. The setup is the window's record and must outlive the page.
std::unique_ptr<TAlarmInfo> CreateAlarmPage(const TSensorKindInfo& kind, const TSensorSetup& setup,
                                            TWarningBox warn, QWidget* parent = nullptr);
