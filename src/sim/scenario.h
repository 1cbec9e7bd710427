#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/device_type.h"

// What stands behind the simulated cable: one named preset or a JSON file. Everything the
// simulated sensor starts with comes from here, so a scenario alone reproduces a run.

enum class TSimRadioKind { None, Wifi, DigiXsc, DigiZigbee };

// An access point the Wi-Fi radio can see and join.
struct TSimAccessPoint {
    std::string ssid;
    std::string mac;  // "00:1a:2b:3c:4d:5e"
    int channel = 6;
    int rssi = -48;
    // "OPEN", "WEP", "WPA", "WPA2", "MIXED", "WPA-ENT", "WPA2-ENT"; an empty ssid is hidden
    std::string security = "WPA2";
    // The passphrase (WPA), the 26-digit key (WEP) or the password (enterprise).
    std::string secret;
};

// One fault on demand. It hits the eligible events of its target after skipping the first
// `after` of them, with the given probability (the scenario's seed makes it repeatable), at
// most `count` times (-1: no limit).
enum class TSimFaultKind {
    BadCrc,         // board replies carry a wrong check
    DropReply,      // a reply is not sent at all
    TruncateReply,  // a reply loses its second half
    StrayBytes,     // noise before a reply
    GarbleEcho,     // the radio's echo of a command comes back altered
    SlowReply,      // a reply comes delayMs late
    NoCommandMode,  // the radio ignores "$$$"
    NoAssociation,  // the network never associates
    DhcpFails,      // association works, DHCP never gives an address
    PullCable,      // the cable is pulled when a host line arrives
    // One noise byte anywhere in an echo or a reply: at its start, between any two of its
    // bytes, or just before one of its line ends.
    StrayByteInside,
    // A board write that changes a value is answered as if stored, but the board keeps its
    // old value (a sensor whose EEPROM write failed without a word).
    ForgetWrite,
};

enum class TSimFaultTarget { Any, Board, Radio, Element };

struct TSimFault {
    TSimFaultKind kind = TSimFaultKind::DropReply;
    TSimFaultTarget target = TSimFaultTarget::Any;
    double probability = 1.0;
    int after = 0;
    int count = -1;
    int delayMs = 3000;
};

struct TScenario {
    std::string name;
    std::string description;
    TDeviceType deviceType = TDeviceType::UsbProgrammer;
    TSimRadioKind radio = TSimRadioKind::Wifi;

    // Measuring board.
    std::string identity = "D0330CAF";  // "%%D0" reply data
    std::string boardId;                // "%%B0" reply data
    // Stored reply data by read command code ("A2", "A4", "A6", "A8", "D1", "E0", "F4",
    // "F6", "F8", "AF", "FC", "F0", "G0").
    std::map<std::string, std::string> blocks;
    int reportsSent = 1200;
    int batteryCapacity = 500000;       // in reports
    int transmitPeriod = 300;           // seconds
    int connectByte = 0x8C;             // connect window x 28
    std::string password;               // 32 hexadecimal digits; empty: none set
    std::map<int, std::string> memory;  // memory block -> 64 hexadecimal digits
    bool hasElement = false;            // a CO2 element behind "%%AE"
    int co2Ppm = 612;
    int co2RangePpm = 2000;         // the element's range and clip value
    int co2ReadingPeriodMs = 1000;  // how often the streaming element sends a reading

    // Wi-Fi radio.
    std::string firmware = "4.41";  // as shown in the prompt
    std::string module = "RN-171";
    std::string mac = "00:06:66:2a:41:7c";
    int radioBaud = 19200;   // the saved UART rate
    bool ccxImages = false;  // the directory holds CCX and EAP images
    bool externalAntennaFile = false;
    std::map<std::string, std::string> radioSettings;  // saved settings ("wlan.ssid", ...)
    std::vector<TSimAccessPoint> networks;
    std::string hostAddress = "192.168.1.10";  // the destination host; names resolve to it
    std::string leaseIp = "192.168.1.57";
    std::string leaseMask = "255.255.255.0";
    std::string leaseGateway = "192.168.1.1";
    std::string leaseDns = "192.168.1.1";
    int associateMs = 700;
    int dhcpMs = 900;

    // Digi modem: saved AT registers ("DT", "HP", "PL", "RN", "RO").
    std::map<std::string, std::string> digiSettings;

    uint32_t seed = 1;
    std::vector<TSimFault> faults;
};

// The presets, in listing order.
const std::vector<TScenario>& ScenarioPresets();
// A preset by name, or a JSON file (a path ending in ".json"). Returns an error text.
std::string LoadScenario(const std::string& nameOrPath, TScenario& scenario);
// A JSON text describing a scenario: every field is optional; "base" names the preset it
// starts from ("wifi-temperature" when absent). Returns an error text.
std::string ScenarioFromJson(const std::string& json, TScenario& scenario);
// The parsed fault list entry names ("bad-crc", ...), for messages and the README.
std::string FaultKindName(TSimFaultKind kind);
