#pragma once

#include "model/sensor_setup.h"

// Whether a saved setup is the one the pages show: the fields the pages edit for this kind
// of sensor are compared, each by the precision its control has.

// What the pages offer besides the values.
struct TSetupMatchContext {
    int RadioType = 1;
    bool TriesEnabled = false;
    bool TransmitPeriodSelected = false;
    bool LoggingListEnabled = false;
    bool LoggingSelected = false;
    // The option "EnableCCX", and whether the saved setup holds the CCX keys.
    bool EnableCCX = false;
    bool StoredSupportsCCX = false;
};

// The network parts equal as the Network tab shows them (secrets only where the
// authentication uses them, static addresses only without DHCP, the channel mask only with
// "Auto Find").
bool NetworkPartsEqual(const TWifiNetworkSetup& pages, const TWifiNetworkSetup& stored,
                       const TSetupMatchContext& context);

// A sensor setup read from the file (over the pages' setup) equals the pages. The alarm
// keys are compared by the alarm page.
bool SensorSetupMatches(const TSensorSetup& pages, const TSensorSetup& stored,
                        const TSetupMatchContext& context);
