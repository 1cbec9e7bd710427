#pragma once

class TCmdRespTask;

// Whether the sensor the task identified at its start carries a CO2 element: a kind 8
// sensor with engineering code 59 on either channel.
bool IsSupportedElementSensor(const TCmdRespTask& task);

inline constexpr const char* kNotSupportedDevice = "This device is not supported!";
