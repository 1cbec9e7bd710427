/*
 * Maps a reply's type code to its table index and an index back to its caption. The search starts
 * at 1, so the placeholder row 0 is only ever the fallback.
 */
#include "discovery/device_types.h"

uint8_t DeviceTypeFromCode(const std::string& code) {
    // Row 0 is skipped, so even text equal to its code yields 0 by falling through.
    for (size_t i = 1; i < kDeviceTypes.size(); ++i) {
        if (code == kDeviceTypes[i].Code) {
            return static_cast<uint8_t>(i);
        }
    }
    return 0;
}

const char* DeviceTypeCaption(uint8_t devType) {
    return devType < kDeviceTypes.size() ? kDeviceTypes[devType].Caption : kDeviceTypes[0].Caption;
}
