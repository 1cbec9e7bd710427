#pragma once

#include <string>

#include "codecs/reply_list.h"
#include "model/device_type.h"
#include "model/result_records.h"
#include "model/sensor_kind.h"

// The Info query's replies and what the task learned while it reached the sensor, as the
// texts the Info page shows.

// The radio's version from its "ver" reply: up to 40 characters after "Ver " or "Ver: ".
std::string RadioVersionText(const std::string& verReply);
// "v" + the firmware byte in decimal + " (" + payload + ")" for the known identity forms.
std::string SensorVersionText(const std::string& identityPayload);

// What a serial number of the newer range tells about its making.
struct TSerialInfo {
    bool Valid = false;
    std::string MfgDate;  // "mm/dd/yyyy"
    int TestStation = 0;
    int SerialNumber = 0;
    // "Serial No Info>>  Mfg Date: ..." when valid, else empty.
    std::string Hint;
};
// rawSerial: the serial number as the sensor sends it (8 hexadecimal digits).
TSerialInfo DecodeSerialInfo(const std::string& rawSerial);

struct TCalibration {
    std::string CalibratedAt;  // "mm/dd/yyyy"
    std::string CalibratedBy;  // UTF-8
    std::string NextCalibration;
};
TCalibration DecodeCalibration(const std::string& f8Payload);

// What the command task and its radio task knew once the Info query ended.
struct TInfoSources {
    TDeviceType DeviceType = TDeviceType::None;
    int RadioType = 0;
    TSensorKindInfo Identity;
    std::string IdentityPayload;  // "%%D0" data
    std::string SensorId;         // "%%B0" data
    std::string ExtSetupReply;    // "%%F4" data, kept by the task
    std::string MacAddress;       // the Wi-Fi radio's
    bool UseDisplayCCX = false;   // "UseDisplayCCX"
    bool ImageListRead = false;   // the Wi-Fi radio's file directory was read
    int CcxImageVersion = -1;     // -1: no CCX image
};

// Everything the Info page shows; Info holds the record the report takes.
struct TSensorInfoView {
    TSensorInfo Info;
    bool RadioLinesEnabled = false;  // MAC and radio version (Wi-Fi only)
    std::string MAC;
    std::string RadioVersion;
    std::string SensorVersion;
    std::string SerialNumber;  // as shown
    std::string SerialHint;
    bool ProbeSerialShown = false;
    bool CalibrationShown = false;
};

// replies: the Info script's; the radio's version comes from its last line.
TSensorInfoView DecodeSensorInfo(const TInfoSources& sources, const TReplyList& replies);
