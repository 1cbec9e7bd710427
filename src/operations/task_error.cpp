#include "operations/task_error.h"

std::string ExplainTaskError(TDeviceType deviceType, const TError& error,
                             const std::string& shown) {
    if (error.Step() == TFailedStep::ModemWaitConnect) {
        // Without a sentence of the radio's own the whole text says more than an empty box.
        return error.StepDetail().empty() ? shown : error.StepDetail();
    }
    if (deviceType == TDeviceType::Beacon) {
        if (error.Is(TErrorKind::Timeout)) {
            return shown + errortext::kTimeoutHint;
        }
        return shown;
    }
    if (error.Step() == TFailedStep::FindSensor && error.Is(TErrorKind::Timeout)) {
        return shown + errortext::kPowerCycleHint;
    }
    // A refused login is the user's password and a pulled cable is the cable, not a silent
    // sensor: they keep their own texts.
    if (error.Step() == TFailedStep::SensorVersion && !error.Is(TErrorKind::LoginFailed) &&
        !error.Is(TErrorKind::UsbProgrammer)) {
        return "Sensor is possibly powered off or does not support this radio type!\r\n"
               "Please disconnect USB Programmer, turn on the sensor, wait 5 seconds, connect "
               "USB Programmer\r\nor check radio type.";
    }
    return shown;
}
