#include "operations/task_error.h"

#include "core/text_utils.h"
#include "engine/error_texts.h"

std::string ExplainTaskError(TDeviceType deviceType, const std::string& error) {
    if (Contains(error, "MODEMWAITCNT")) {
        const size_t colon = error.find(':');
        // Without a sentence after the colon the whole text says more than an empty box.
        if (colon == std::string::npos || colon + 2 >= error.size()) {
            return error;
        }
        return error.substr(colon + 2);
    }
    if (deviceType == TDeviceType::Beacon) {
        if (Contains(error, errortext::kTimeout)) {
            return error + "\r\nDevice is possibly powered off or not in Configuration Mode!";
        }
        return error;
    }
    if (Contains(error, "Version Error")) {
        return "Sensor is possibly powered off or does not support this radio type!\r\n"
               "Please disconnect USB Programmer, turn on the sensor, wait 5 seconds, connect "
               "USB Programmer\r\nor check radio type.";
    }
    return error;
}
