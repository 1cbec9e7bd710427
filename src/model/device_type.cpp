/*
 * Maps each device type to its status name; a value outside the enum falls through the switch to
 * "None".
 */
#include "model/device_type.h"

const char* DeviceTypeName(TDeviceType type) {
    switch (type) {
        case TDeviceType::None:
            return "None";
        case TDeviceType::UsbProgrammer:
            return "USB Programmer";
        case TDeviceType::Counter:
            return "Counter";
        case TDeviceType::Beacon:
            return "Beacon";
    }
    return "None";
}
