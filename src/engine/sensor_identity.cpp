/*
 * Reads identity facts from measuring-board replies. It tests whether the version's hexadecimal
 * value has D and 3 in the required digit positions. It also extracts the serial number with the
 * low two bits of its last byte cleared, either as sent or with its byte groups reversed.
 */
#include "engine/sensor_identity.h"

#include <cstdio>

#include "core/hex_text.h"

bool SensorVersionIsD3(const std::string& sensorVersion) {
    try {
        const int64_t value = ParseHex(sensorVersion);
        return (value & 0xF000F000LL) == 0xD0003000LL;
    } catch (const EConvertError&) {
        return false;
    }
}

std::string SensorSerialNumber(const std::string& sensorId, bool asSent) {
    // A serial of any length other than eight characters is returned as cut, without masking or
    // reordering.
    std::string serial = sensorId.size() > 2 ? sensorId.substr(2, 8) : std::string();
    if (serial.size() != 8) {
        return serial;
    }
    try {
        char masked[4];
        std::snprintf(masked, sizeof masked, "%.2X",
                      static_cast<unsigned>(ParseHexDigits(serial.substr(6, 2)) & 0xFC));
        serial.replace(6, 2, masked);
    } catch (const EConvertError&) {
        // A garbled identity keeps its last two characters as they came.
    }
    if (asSent) {
        return serial;
    }
    // Example: "12345677" masks 0x77 & 0xFC = 0x74 to give "12345674", reversed as "74563412".
    return serial.substr(6, 2) + serial.substr(4, 2) + serial.substr(2, 2) + serial.substr(0, 2);
}
