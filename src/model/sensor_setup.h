#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/device_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"

// Alarm settings of one channel.
struct TAlarmChannelInfo {
    int32_t IONo = 0;
    bool HighEnable = false;
    double HighValue = 0.0;  // engineering units
    int32_t HighSpan = 0;    // seconds beyond the limit, a multiple of 15
    bool LowEnable = false;
    double LowValue = 0.0;
    int32_t LowSpan = 0;

    bool operator==(const TAlarmChannelInfo&) const = default;
};

// The network part of a setup (Wi-Fi radios).
struct TWifiNetworkSetup {
    bool IsDynamic = false;  // address by DHCP
    std::string StaticIP;
    std::string SubnetMask;
    std::string Gateway;
    std::string DNS;  // empty: none
    std::string Destination;
    std::string DestinationPort;
    std::string SSID;
    uint8_t AuthenType = atOpen;  // TAuthenType
    int32_t Channel = 1;
    int32_t ChannelMask = 0;  // low 16 bits used
    std::string Key;          // WEP key, 26 hexadecimal digits
    int32_t SelectedKey = 1;
    std::string Phrase;  // WPA passphrase, or the enterprise password
    std::string UserName;
    bool UseExtAnt = false;
    bool SupportCCX = false;
    bool UseCCX = false;
    int32_t CCXTransmitPeriod = 0;
    int16_t CCXChannelMask = 0;
    uint8_t CCXDataRate = 0;
    // The block the "More Network Parameters" dialog shows.
    bool DHCPCaching = false;
    bool ARPCaching = false;
    bool DNSCaching = false;
    bool UsingExtAnt = false;
    bool ExtAntSupported = false;
    bool BroadcastExtraParms = false;
    int32_t RSSIXmitMultiple = 0;  // 0, 1, 4 or 8
    double ConnectWindow = 5.0;    // seconds
    int32_t DataRate = 0;
    int32_t DataRateSet = 0;
    bool ManagedAPs = false;
    int32_t ManagedAPsSignal = 0;  // dBm

    bool operator==(const TWifiNetworkSetup&) const = default;
};

// Raw count -> base unit (Engr*) and base unit -> user unit (Conv*) of an extended channel.
struct TOEMAdvEngr {
    double EngrScale = 0.0;
    double EngrOffset = 0.0;
    double ConvScale = 0.0;
    double ConvOffset = 0.0;
    std::string Units;  // up to 4 characters
    int32_t Decimals = 0;

    bool operator==(const TOEMAdvEngr&) const = default;
};

using TOEMAdvEngrIO = std::array<TOEMAdvEngr, 2>;

inline constexpr const char* kProbeNotAssigned = "not assigned";

// The advanced part of a setup: the extended (pass-through) channels.
struct TOEMAdvSensorSetup {
    bool UsesExtended = false;
    std::array<uint8_t, 2> ExIOType{};  // TExIOType per channel
    std::array<uint8_t, 2> ExEEU{};     // engineering-unit code per channel
    int16_t ProbePollTime = 0;          // seconds, a multiple of 15
    int16_t DisplayOnTime = 0;          // 0 .. 255
    uint8_t BatteryLow = 0;
    uint8_t XmitStop = 0;
    bool SpeakerEnable = false;
    bool AttentionEnable = false;
    std::string ProbeSerialNumber;
    std::array<std::string, 2> ChannelName;  // up to 7 characters each
    std::string SensorDesc;                  // UTF-8
    std::array<std::string, 2> ChannelDesc;  // UTF-8
    TOEMAdvEngrIO ExChannel{};

    bool operator==(const TOEMAdvSensorSetup&) const = default;
};

// Everything a Retrieve reads and an Update writes.
struct TSensorSetup {
    TDeviceType DeviceType = TDeviceType::None;
    TSensorKindInfo SensorKind;
    int32_t SubType = 0;
    TWifiNetworkSetup Network;
    uint16_t DigiAddress = 0;
    uint8_t DigiHopTable = 0;
    int32_t DigiPowerLevel = -1;
    uint16_t DigiVersion = 0;
    // The modem's random-delay slots ("ATRN") and packetization time-out ("ATRO"), read so
    // that a setup file can write them back; the window writes the program settings.
    int32_t DigiHoldOffs = 0;
    int32_t DigiPacketization = 0;
    int32_t TransmitPeriod = 0;  // seconds
    int32_t LoggingPeriod = 0;   // seconds, a multiple of 30
    int32_t NoTries = 0;         // -1 when the kind has no report block
    bool CounterDirection = false;
    bool CounterPower = false;
    double CounterGroupTimeout = 0.0;  // seconds, resolution 1/32 s
    uint8_t TempChannel1Type = 0;
    uint8_t TempChannel2Type = 0;
    double Hysteresis = 0.0;  // percent of channel 1's span
    bool AlarmExit = false;
    std::array<TAlarmChannelInfo, 2> AlarmChannelInfo{};
    std::string IDUser;
    std::string IDLocation;
    bool EnterpriseStaticIP = false;
    bool IncludeRSSI = false;
    uint8_t RSSIXmitClass = 0;  // 0 .. 3
    uint8_t ExtraParmsFlag = 0;
    TOEMAdvSensorSetup AdvancedSetup;

    bool operator==(const TSensorSetup&) const = default;
};

// The multiple an RSSI transmit class stands for (0, 1, 4, 8).
int RSSIClassMultiple(int rssiClass);
