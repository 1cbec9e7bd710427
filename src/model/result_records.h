/*
 * Plain records that carry the results of status, information and connection-test operations to
 * whatever shows them. Each starts with the device type the result came from, and default
 * construction leaves it None with empty texts and zero times.
 */
#pragma once

#include <string>
#include <vector>

#include "model/device_type.h"
#include "model/sensor_kind.h"

// Results of the status, information and test operations; texts as shown to the user.

struct TWifiStatusInfo {
    TDeviceType DeviceType = TDeviceType::None;
    // The decoded board kind, radio type and option flags of the sensor that answered.
    TSensorKindInfo SensorKind;
    std::string DHCP;
    std::string IP;
    std::string Mask;
    std::string GW;
    std::string DNS;
    std::string ResolvedIP;
    std::string Connection;
    std::string RSSI;
    std::string Channel;
    std::string DHCPLease;
    std::string ConnectTime;
    std::string EstBattLife;
    std::string EstBattExpired;
};

struct TDigiStatusInfo {
    TDeviceType DeviceType = TDeviceType::None;
    TSensorKindInfo SensorKind;
    std::string EstBattLife;
    std::string EstBattExpired;
};

struct TContactDestInfo {
    TDeviceType DeviceType = TDeviceType::None;
    double ConnectTime = 0.0;  // seconds
    double PacketTime = 0.0;   // seconds
    std::string SignalStrength;
    std::string Result;
};

struct TConnectTimes {
    std::vector<double> ConnectTime;  // seconds, one per try
    std::vector<double> PacketTime;   // seconds, parallel to ConnectTime
};

struct TConnectTimeTestInfo {
    TDeviceType DeviceType = TDeviceType::None;
    // Times in seconds, like the per-try lists below.
    double MinTime = 0.0;
    double MaxTime = 0.0;
    double AveTime = 0.0;
    TConnectTimes ConnectTimes;
};

struct TSensorInfo {
    TDeviceType DeviceType = TDeviceType::None;
    std::string CCXVersion;
    std::string ProbeSerialNumber;
    std::string CalibAt;
    std::string CalibBy;
    std::string NextCalibBy;
};
