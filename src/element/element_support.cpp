/*
 * Decides whether the identified sensor is a dual-analog one with CO2 engineering code 59 on
 * either channel. It decodes the identity as for the USB programmer, passing Wi-Fi as the radio
 * type only when a radio task exists and reports type code 1, and none otherwise.
 */
#include "element/element_support.h"

#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "model/identity.h"
#include "model/radio_type.h"

namespace {
constexpr int kCo2EngineeringCode = 59;
}  // namespace

bool IsSupportedElementSensor(const TCmdRespTask& task) {
    const TModemTask* radio = task.RadioTask();
    const int radioType = radio != nullptr && radio->RadioTypeCode() == 1 ? rtWifi : rtNone;
    const TSensorKindInfo kind = DecodeSensorIdentity(
        TDeviceType::UsbProgrammer, task.SensorVersion(), task.SensorId(), radioType, false);
    return kind.Kind == skDualAnalog &&
           (kind.EngEnum1 == kCo2EngineeringCode || kind.EngEnum2 == kCo2EngineeringCode);
}
