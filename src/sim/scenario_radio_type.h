#pragma once

#include "model/radio_type.h"
#include "sim/scenario.h"

// The radio type a technician picks for a virtual sensor: for the tools and tests that drive
// the program's operations against it. The virtual sensor itself never includes this.
inline int RadioTypeOf(const TScenario& scenario) {
    switch (scenario.radio) {
        case TSimRadioKind::Wifi:
            return rtWifi;
        case TSimRadioKind::DigiXsc:
            return rtDigiXSC;
        case TSimRadioKind::DigiZigbee:
            return rtDigiZigbee;
        default:
            return rtNone;
    }
}
