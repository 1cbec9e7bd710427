/*
 * Picks the alarm page class for a sensor kind and initialises it for that kind. Kinds without
 * alarms get the empty page, and analog kinds get the channel page host. The extended kinds choose
 * between the two by whether the kind has alarms, and any other kind gets no page.
 */
#include "alarms/alarm_page_factory.h"

#include "alarms/alarm_dual_analog.h"
#include "alarms/alarm_none.h"

std::unique_ptr<TAlarmInfo> CreateAlarmPage(const TSensorKindInfo& kind, const TSensorSetup& setup,
                                            TWarningBox warn, QWidget* parent) {
    std::unique_ptr<TAlarmInfo> page;
    switch (kind.Kind) {
        case skCounter:
        case skAnalogB:
        case skDualAnalogB:
        case skDirectionalCounter:
            page = std::make_unique<TfrmAlrmNone>(std::move(warn), parent);
            break;
        case skTemperature:
        case skHumidityTemperature:
        case skCounterAnalog:
        case skAnalogCounter:
        case skAnalog:
        case skDualAnalog:
            page = std::make_unique<TfrmAlrmDualAnalog>(std::move(warn), parent);
            break;
        case skExtendedDual:
        case skExtendedSingle:
            if (KindHasAlarms(kind)) {
                page = std::make_unique<TfrmAlrmDualAnalog>(std::move(warn), parent);
            } else {
                page = std::make_unique<TfrmAlrmNone>(std::move(warn), parent);
            }
            break;
        default:
            // General, beacon and counter boards B and C have no alarm page.
            return nullptr;
    }
    // Runs for every page created above, so callers always get a page that is already set up for
    // the kind.
    page->InitForKind(kind, setup);
    return page;
}
