/*
 * Builds the JSON records of the parameter report and appends them to the report file in the data
 * folder. TJSON_Encode writes text straight into one string. Each Add or End call puts a comma
 * after its item unless it is told the item is the last, so every object and array must end with a
 * member passed last=true to stay valid JSON. Each record function opens a named object with
 * BeginRecord, adds its members through the helpers here and closes it with EndObject(true).
 * AppendReportRecord then writes the record, led by a comma, after the file's opening header.
 */
#include "storage/parameter_report.h"

#include <QDateTime>
#include <QDir>
#include <QString>
#include <charconv>
#include <cmath>

#include "core/output_file.h"
#include "model/device_type.h"
#include "model/extended_io.h"
#include "model/hex_fields.h"
#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"

namespace {

const char* const kProgramVersion = "2.18";
// Handed to AppendRecord as the file's header: it opens the outer object with a first member, so a
// record led by a comma reads as a further member of that object.
const char* const kReportHeader = "{\r\n\"SensorParameters\": 0";
constexpr char kDegreeMark = '\x05';

// A JSON string of UTF-8 text: quote, backslash and control characters escaped.
std::string Quoted(const std::string& utf8) {
    std::string quoted = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            // Bytes from 0x80 up pass unchanged, so the text must already be UTF-8; the callers
            // convert it first.
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string Latin1ToUtf8(const std::string& text) {
    // Each byte is one Latin-1 character, so a byte from 0x80 up becomes two UTF-8 bytes: 0xE9
    // becomes C3 A9.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
        .toUtf8()
        .toStdString();
}

// A description damaged on the sensor still makes valid JSON: a byte that is no UTF-8
// becomes the replacement character.
std::string ValidUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toUtf8()
        .toStdString();
}

// Locale-free: a point, no group separators.
std::string Number(double value, std::chars_format format, int decimals) {
    // The callers use at most six decimals, and the largest double in fixed form then needs about
    // 320 characters; a format that still does not fit gives "null".
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, format, decimals);
    return error == std::errc() ? std::string(text, end) : "null";
}

// Secrets go into the report as stars of the same length.
std::string Masked(const std::string& secret) {
    // An empty secret gives an empty string, so only the length of a key shows in the report.
    return std::string(secret.size(), '*');
}

std::string WithoutDegreeMarks(std::string units) {
    std::erase(units, kDegreeMark);
    return units;
}

std::string HexWord(int value) {
    char text[8];
    // Only the low 16 bits are shown: 0x12345 gives "2345" and -1 gives "FFFF".
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

// The record's name and its common head: time stamp, operation, program version.
void BeginRecord(TJSON_Encode& json, const char* operation, const std::string& timestamp) {
    // The object opened here stays open; each record function closes it with EndObject(true) after
    // its last member.
    json.BeginObject(std::string(operation) + " - " + timestamp);
    json.AddString("Timestamp", timestamp);
    json.AddString("Operation", operation);
    json.AddString("ProgramVersion", kProgramVersion);
}

void AddIdentity(TJSON_Encode& json, const TSensorKindInfo& kind, TDeviceType device) {
    // These identity fields are shared by setup and status records; the two EngEnum values come
    // from the sensor kind.
    json.AddString("DeviceType", DeviceTypeName(device));
    json.AddString("SensorKind", SensorKindName(kind));
    json.AddInteger("EngEnum1", kind.EngEnum1);
    json.AddInteger("EngEnum2", kind.EngEnum2);
}

void AddWifiRadio(TJSON_Encode& json, const TSensorSetup& setup, bool retrieve) {
    const TWifiNetworkSetup& n = setup.Network;
    json.AddBool("DynamicIP", n.IsDynamic);
    // IP settings are written only for a static address; a dynamic one has none to report.
    if (!n.IsDynamic) {
        json.BeginObject("IPSettings");
        json.AddString("IP", n.StaticIP);
        json.AddString("NetworkMask", n.SubnetMask);
        json.AddString("Gateway", n.Gateway);
        json.AddString("DNS", n.DNS, true);
        json.EndObject(false);
    }
    json.AddString("Dest", n.Destination);
    json.AddString("DestPort", n.DestinationPort);
    json.AddString("SSID", n.SSID);
    json.AddInteger("Channel", n.Channel);
    json.AddString("ChannelMask", ChannelMaskText(n.ChannelMask, true));
    const std::string authen = SecurityReportName(n.AuthenType);
    json.AddString("AuthenType", authen);
    // The object is named after the security's report name. WEP gets the masked key and the
    // selected key, WPA2 Enterprise the user name, and any other type an empty object.
    json.BeginObject(authen + "Info");
    if (n.AuthenType == atWEP) {
        json.AddString("Key", Masked(n.Key));
        json.AddInteger("SelKey", n.SelectedKey, true);
    } else if (n.AuthenType == atWPA2Enterprise) {
        json.AddString("UserName", n.UserName, true);
    }
    json.EndObject(false);
    json.AddBool("UseExtAnt", n.UsingExtAnt);
    json.AddBool("SupportCCX", n.SupportCCX);
    json.AddBool("UseCCX", n.UseCCX);
    // CCX settings appear only when the sensor supports CCX and it is turned on.
    if (n.SupportCCX && n.UseCCX) {
        json.BeginObject("CCXInfo");
        json.AddInteger("CCXTransmitPeriod", n.CCXTransmitPeriod);
        json.AddString("CCXChannelMask", ChannelMaskText(n.CCXChannelMask, true));
        json.AddInteger("CCXDataRate", n.CCXDataRate, true);
        json.EndObject(false);
    }
    json.BeginObject("AdvParms");
    json.AddBool("DCHPCaching", n.DHCPCaching);
    json.AddBool("ARPCaching", n.ARPCaching);
    json.AddBool("DNSCaching", n.DNSCaching);
    // Only a retrieve record reports these two values; an update gives null for each.
    if (retrieve) {
        json.AddBool("UsingExtAnt", n.UsingExtAnt);
        json.AddBool("ExtAntSupported", n.ExtAntSupported);
    } else {
        json.AddNull("UsingExtAnt");
        json.AddNull("ExtAntSupported");
    }
    json.AddBool("BroadcastExtraParms", n.BroadcastExtraParms);
    json.AddInteger("RSSIXmitMultiple", n.RSSIXmitMultiple);
    json.AddFloat("ConnectWindow", 3, 1, n.ConnectWindow);
    // A retrieve record reports DataRate, an update DataRateSet.
    json.AddInteger("DataRate", retrieve ? n.DataRate : n.DataRateSet);
    json.AddInteger("ManagedAPsSignal", n.ManagedAPsSignal, true);
    // AdvParms is the Radio object's last member, so it takes no comma; AddRadio then closes
    // Radio.
    json.EndObject(true);
}

void AddRadio(TJSON_Encode& json, const TSensorSetup& setup, bool retrieve) {
    const int radioType = setup.SensorKind.RadioType;
    // The Radio object is not the record's last member, so it closes with a comma.
    json.BeginObject("Radio");
    const bool wifi = radioType == rtWifi;
    const bool digi = radioType == rtDigiXSC;
    json.AddString("Type", RadioTypeLongName(radioType));
    // SubType is the last member only for a radio that is neither WiFi nor Digi, since nothing
    // else follows it then.
    json.AddInteger("SubType", setup.SubType, !wifi && !digi);
    if (wifi) {
        AddWifiRadio(json, setup, retrieve);
    } else if (digi) {
        // The address and the version each go out as four hex digits.
        json.AddString("Address", HexWord(setup.DigiAddress));
        json.AddInteger("HopTable", setup.DigiHopTable);
        json.AddInteger("PowerLevel", setup.DigiPowerLevel);
        json.AddString("Version", HexWord(setup.DigiVersion), true);
    }
    json.EndObject(false);
}

void AddAlarms(TJSON_Encode& json, const TSensorSetup& setup) {
    json.BeginObject("AlarmInfo");
    json.BeginArray("AlarmChannelInfo");
    // An empty list gives an empty array; the last element is closed without a comma.
    for (size_t i = 0; i < setup.AlarmChannelInfo.size(); ++i) {
        const TAlarmChannelInfo& a = setup.AlarmChannelInfo[i];
        json.BeginElement();
        json.AddInteger("IONo", a.IONo);
        json.AddBool("HighEnable", a.HighEnable);
        // A disabled limit is reported as a zero value and a zero span, whatever the setup holds.
        json.AddFloat("HighValue", 6, 6, a.HighEnable ? a.HighValue : 0.0);
        json.AddInteger("HighSpan", a.HighEnable ? a.HighSpan : 0);
        json.AddBool("LowEnable", a.LowEnable);
        json.AddFloat("LowValue", 6, 6, a.LowEnable ? a.LowValue : 0.0);
        json.AddInteger("LowSpan", a.LowEnable ? a.LowSpan : 0, true);
        json.EndElement(i + 1 == setup.AlarmChannelInfo.size());
    }
    json.EndArray(false);
    // Hysteresis and the exit flag follow the channel array inside AlarmInfo; AlarmExit ends the
    // object.
    json.AddFloat("Hysteresis", 4, 1, setup.Hysteresis);
    json.AddBool("AlarmExit", setup.AlarmExit, true);
    json.EndObject(false);
}

void AddAdvancedSetup(TJSON_Encode& json, const TOEMAdvSensorSetup& a) {
    json.BeginObject("AdvancedSetup");
    json.AddBool("UsesExtended", a.UsesExtended);
    json.BeginArray("ExtendedIOTypes");
    // The extended arrays always have two entries, and the second one ends its array.
    for (int i = 0; i < 2; ++i) {
        json.BeginElement();
        json.AddString("ExIOType", ExIOTypeName(a.ExIOType[i]), true);
        json.EndElement(i == 1);
    }
    json.EndArray(false);
    json.BeginArray("ExEEU");
    for (int i = 0; i < 2; ++i) {
        json.BeginElement();
        json.AddInteger("Value", a.ExEEU[i], true);
        json.EndElement(i == 1);
    }
    json.EndArray(false);
    json.AddInteger("ProbePollTime", a.ProbePollTime);
    json.AddInteger("DisplayOnTime", a.DisplayOnTime);
    json.AddInteger("BatteryLow", a.BatteryLow);
    json.AddInteger("XmitStop", a.XmitStop);
    json.AddBool("SpeakerEnable", a.SpeakerEnable);
    json.AddBool("AttentionEnable", a.AttentionEnable);
    json.AddString("ProbeSerialNumber", a.ProbeSerialNumber);
    // Sensor texts are taken as UTF-8, with bad bytes replaced, unlike the Latin-1 conversion that
    // AddString does.
    json.AddUtf8String("SensorDesc", a.SensorDesc);
    json.BeginArray("ChannelDescription");
    for (int i = 0; i < 2; ++i) {
        json.BeginElement();
        json.AddUtf8String("Desc", a.ChannelDesc[i], true);
        json.EndElement(i == 1);
    }
    json.EndArray(false);
    json.BeginArray("ExChannel");
    for (int i = 0; i < 2; ++i) {
        const TOEMAdvEngr& c = a.ExChannel[i];
        json.BeginElement();
        json.AddFloat("EngrScale", 5, 4, c.EngrScale);
        json.AddFloat("EngrOffset", 5, 4, c.EngrOffset);
        json.AddFloat("ConvScale", 5, 4, c.ConvScale);
        json.AddFloat("ConvOffset", 5, 4, c.ConvOffset);
        // kDegreeMark bytes are removed from the units before they go into the report.
        json.AddString("Units", WithoutDegreeMarks(c.Units));
        json.AddInteger("Decimals", c.Decimals, true);
        json.EndElement(i == 1);
    }
    json.EndArray(true);
    // AdvancedSetup closes with last=true because it is the final member of a setup record.
    json.EndObject(true);
}

}  // namespace

void TJSON_Encode::Name(const std::string& name) {
    // Names are treated as Latin-1 too, then quoted, and followed by a colon and a space.
    text_ += Quoted(Latin1ToUtf8(name)) + ": ";
}

void TJSON_Encode::Separator(bool last) {
    if (!last) {
        text_ += ",";
    }
}

void TJSON_Encode::BeginObject(const std::string& name) {
    // An empty name writes a bare "{", for an object that stands as a value without a key.
    if (!name.empty()) {
        Name(name);
    }
    text_ += "{";
}

void TJSON_Encode::EndObject(bool last) {
    text_ += "}";
    Separator(last);
}

void TJSON_Encode::BeginArray(const std::string& name) {
    Name(name);
    text_ += "[";
}

void TJSON_Encode::EndArray(bool last) {
    text_ += "]";
    Separator(last);
}

void TJSON_Encode::BeginElement() {
    text_ += "{";
}

void TJSON_Encode::EndElement(bool last) {
    text_ += "}";
    Separator(last);
}

void TJSON_Encode::AddString(const std::string& name, const std::string& value, bool last) {
    Name(name);
    text_ += Quoted(Latin1ToUtf8(value));
    Separator(last);
}

void TJSON_Encode::AddUtf8String(const std::string& name, const std::string& value, bool last) {
    Name(name);
    text_ += Quoted(ValidUtf8(value));
    Separator(last);
}

void TJSON_Encode::AddInteger(const std::string& name, int64_t value, bool last) {
    Name(name);
    text_ += std::to_string(value);
    Separator(last);
}

void TJSON_Encode::AddFloat(const std::string& name, int p, int d, double value, bool last) {
    Name(name);
    if (!std::isfinite(value)) {
        text_ += "null";  // JSON has no infinity and no NaN
    } else {
        // p is the number of integer digits kept in fixed form. With p 3, 4.5 is written as "4.5"
        // with one decimal, while 12345.6 has an integer part of 12345, at least 1000, so it is
        // written as "1.2e+04".
        const bool tooLong = std::trunc(std::fabs(value)) >= std::pow(10.0, p);
        text_ +=
            Number(value, tooLong ? std::chars_format::scientific : std::chars_format::fixed, d);
    }
    Separator(last);
}

void TJSON_Encode::AddBool(const std::string& name, bool value, bool last) {
    Name(name);
    text_ += value ? "true" : "false";
    Separator(last);
}

void TJSON_Encode::AddNull(const std::string& name, bool last) {
    Name(name);
    text_ += "null";
    Separator(last);
}

std::string SetupRecord(TReportOperation operation, const TSensorSetup& setup,
                        const TReportFacts& facts, const std::string& timestamp) {
    // Any operation other than Retrieve is reported as an Update.
    const bool retrieve = operation == TReportOperation::Retrieve;
    TJSON_Encode json;
    BeginRecord(json, retrieve ? "Retrieve" : "Update", timestamp);
    json.AddString("SerialNumber", facts.SerialNumber);
    json.AddString("MAC", facts.MacAddress);
    json.AddString("SensorVersion", facts.SensorVersion);
    json.AddString("RadioVersion", facts.RadioVersion);
    AddIdentity(json, setup.SensorKind, setup.DeviceType);
    json.AddBool("IsCCXSupported", setup.SensorKind.IsCCXSupported);
    AddRadio(json, setup, retrieve);
    json.AddInteger("TransmitPeriod", setup.TransmitPeriod);
    json.AddInteger("LoggingPeriod", setup.LoggingPeriod);
    json.AddInteger("NoTries", setup.NoTries);
    json.AddBool("CounterDirection", setup.CounterDirection);
    json.AddBool("CounterPower", setup.CounterPower);
    json.AddFloat("CounterGroupTimeout", 5, 1, setup.CounterGroupTimeout);
    json.AddInteger("TempChannel1Type", setup.TempChannel1Type);
    json.AddInteger("TempChannel2Type", setup.TempChannel2Type);
    AddAlarms(json, setup);
    const bool advanced = setup.AdvancedSetup.UsesExtended;
    json.AddString("IDUser", setup.IDUser);
    // IDLocation ends the record unless the advanced setup follows it.
    json.AddString("IDLocation", setup.IDLocation, !advanced);
    if (advanced) {
        AddAdvancedSetup(json, setup.AdvancedSetup);
    }
    json.EndObject(true);
    return json.Text();
}

std::string WifiStatusRecord(const TWifiStatusInfo& status, const TReportFacts& facts,
                             const std::string& timestamp) {
    TJSON_Encode json;
    BeginRecord(json, "Status", timestamp);
    json.AddString("SerialNumber", facts.SerialNumber);
    json.AddString("MAC", facts.MacAddress);
    json.AddString("SensorVersion", facts.SensorVersion);
    json.AddString("RadioVersion", facts.RadioVersion);
    AddIdentity(json, status.SensorKind, status.DeviceType);
    // The name and field pairs are written in this order, all as strings; the last pair is passed
    // last=true.
    const std::pair<const char*, const std::string*> texts[] = {
        {"DHCP", &status.DHCP},
        {"IP", &status.IP},
        {"Mask", &status.Mask},
        {"GW", &status.GW},
        {"DNS", &status.DNS},
        {"ResolvedIP", &status.ResolvedIP},
        {"Connection", &status.Connection},
        {"RSSI", &status.RSSI},
        {"Channel", &status.Channel},
        {"DHCPLease", &status.DHCPLease},
        {"ConnectTime", &status.ConnectTime},
        {"EstBattLife", &status.EstBattLife},
        {"EstBattExpired", &status.EstBattExpired},
    };
    for (size_t i = 0; i < std::size(texts); ++i) {
        json.AddString(texts[i].first, *texts[i].second, i + 1 == std::size(texts));
    }
    json.EndObject(true);
    return json.Text();
}

std::string DigiStatusRecord(const TDigiStatusInfo& status, const TReportFacts& facts,
                             const std::string& timestamp) {
    TJSON_Encode json;
    BeginRecord(json, "Status", timestamp);
    json.AddString("SerialNumber", facts.SerialNumber);
    json.AddString("SensorVersion", facts.SensorVersion);
    json.AddString("RadioVersion", facts.RadioVersion);
    AddIdentity(json, status.SensorKind, status.DeviceType);
    json.AddString("EstBattLife", status.EstBattLife);
    // A Digi status record carries no MAC and, beyond the identity, only the battery estimates.
    json.AddString("EstBattExpired", status.EstBattExpired, true);
    json.EndObject(true);
    return json.Text();
}

std::string InfoRecord(const TSensorInfo& info, const TReportFacts& facts,
                       const std::string& timestamp) {
    TJSON_Encode json;
    BeginRecord(json, "Info", timestamp);
    json.AddString("SerialNumber", facts.SerialNumber);
    json.AddString("RadioVersion", facts.RadioVersion);
    // An info record writes the device type alone, without the sensor kind and its EngEnum values.
    json.AddString("DeviceType", DeviceTypeName(info.DeviceType));
    json.AddString("MAC", facts.MacAddress);
    json.AddString("CCXVersion", info.CCXVersion);
    json.AddString("ProbeSerialNumber", info.ProbeSerialNumber);
    json.AddString("CalibAt", info.CalibAt);
    json.AddString("CalibBy", info.CalibBy);
    json.AddString("NextCalibBy", info.NextCalibBy, true);
    json.EndObject(true);
    return json.Text();
}

std::string ContactDestRecord(const TContactDestInfo& result, const TReportFacts& facts,
                              const std::string& timestamp) {
    TJSON_Encode json;
    BeginRecord(json, "ContactDest", timestamp);
    json.AddString("RadioVersion", facts.RadioVersion);
    json.AddString("DeviceType", DeviceTypeName(result.DeviceType));
    json.AddString("MAC", facts.MacAddress);
    // Times use p 3 and one decimal: 12.3 stays in fixed form, while 1234.5 goes scientific.
    json.AddFloat("ConnectTime", 3, 1, result.ConnectTime);
    json.AddFloat("PacketTime", 3, 1, result.PacketTime);
    json.AddString("SignalStrength", result.SignalStrength);
    json.AddString("Result", result.Result, true);
    json.EndObject(true);
    return json.Text();
}

std::string ConnectTimeTestRecord(const TConnectTimeTestInfo& result, const TReportFacts& facts,
                                  const std::string& timestamp) {
    TJSON_Encode json;
    BeginRecord(json, "ConnectTimeTest", timestamp);
    json.AddString("RadioVersion", facts.RadioVersion);
    json.AddString("DeviceType", DeviceTypeName(result.DeviceType));
    json.AddString("MAC", facts.MacAddress);
    json.AddFloat("MinTime", 3, 1, result.MinTime);
    json.AddFloat("MaxTime", 3, 1, result.MaxTime);
    json.AddFloat("AveTime", 3, 1, result.AveTime);
    json.BeginArray("ConnectTimes");
    const TConnectTimes& times = result.ConnectTimes;
    // There is one element per connect time; a missing packet time is written as 0.0, and no times
    // give an empty array.
    for (size_t i = 0; i < times.ConnectTime.size(); ++i) {
        json.BeginElement();
        // Each time here keeps two decimals, more than the summary times above.
        json.AddFloat("Cnt", 3, 2, times.ConnectTime[i]);
        json.AddFloat("Pkt", 3, 2, i < times.PacketTime.size() ? times.PacketTime[i] : 0.0, true);
        json.EndElement(i + 1 == times.ConnectTime.size());
    }
    json.EndArray(true);
    json.EndObject(true);
    return json.Text();
}

std::string ReportTimestamp() {
    // The timestamp is local time as month/day/year, a comma, then hours, minutes and seconds; the
    // comma stays inside the quoted string.
    return QDateTime::currentDateTime().toString("MM/dd/yyyy,hh:mm:ss").toStdString();
}

// Returns "" when there is no data folder, otherwise the folder error or the result of
// AppendRecord.
std::string AppendReportRecord(const std::string& dataFolder, const std::string& record) {
    if (dataFolder.empty()) {
        return "";  // a caller that keeps no history
    }
    const std::string fileName = dataFolder + "/" + kParameterReportFile;
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops the write.
    if (!QDir().mkpath(QString::fromStdString(dataFolder))) {
        return "Cannot write " + fileName + ": its folder cannot be made";
    }
    // The leading comma separates this record from the header's member or from the record before
    // it.
    return AppendRecord(fileName, "," + record, kReportHeader);
}
