#pragma once

#include <string>

// True when the version reply, read as a hexadecimal number, has D as its first and 3 as its
// fifth of eight digits; false when it is not such a number.
bool SensorVersionIsD3(const std::string& sensorVersion);

// The serial number in an identity reply ("%%B0" data): 8 characters from character 3, the
// last two masked with 0xFC. As sent, or with its four byte groups in reverse order.
std::string SensorSerialNumber(const std::string& sensorId, bool asSent);
