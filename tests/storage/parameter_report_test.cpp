// The parameter report: the file's head, each record's keys in their order, the value forms,
// and what the report must not carry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFile>
#include <QRegularExpression>

#include "core/temp_folder.h"
#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"
#include "storage/parameter_report.h"

namespace {

const QLocale kDotLocale(QLocale::English, QLocale::UnitedStates);
const char* const kTime = "03/03/2012,14:05:09";

// The member names of a record in their order (quoted texts followed by ": ").
std::vector<std::string> Names(const std::string& record) {
    std::vector<std::string> names;
    static const QRegularExpression name(R"re("((?:[^"]|"")*)": )re");
    auto it = name.globalMatch(QString::fromStdString(record));
    while (it.hasNext()) {
        names.push_back(it.next().captured(1).toStdString());
    }
    return names;
}

TSensorSetup WifiSetup() {
    TSensorSetup s;
    s.DeviceType = TDeviceType::UsbProgrammer;
    s.SensorKind = {skTemperature, 70, kEngrNone, true, rtWifi, false, 0, false};
    s.Network.IsDynamic = true;
    s.Network.SSID = "Cold \"A\" room";
    s.Network.AuthenType = atWEP;
    s.Network.Key = "0123456789ABCDEF0123456789";
    s.Network.SelectedKey = 2;
    s.Network.ConnectWindow = 5.0;
    return s;
}

const std::vector<std::string> kHead = {"Timestamp", "Operation", "ProgramVersion"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace

TEST(ParameterReport, SetupRecordKeysInOrder) {
    const std::string record =
        SetupRecord(TReportOperation::Retrieve, WifiSetup(),
                    {"D0330CAF", "4.41", "00:06:66", "E1A2"}, kTime, kDotLocale);
    EXPECT_EQ(record.rfind("\"Retrieve - 03/03/2012,14:05:09\": {", 0), 0u) << record;
    const std::vector<std::string> alarmChannel = {
        "IONo", "HighEnable", "HighValue", "HighSpan", "LowEnable", "LowValue", "LowSpan"};
    EXPECT_EQ(Names(record), Join({{"Retrieve - 03/03/2012,14:05:09"},
                                   kHead,
                                   {"SerialNumber",
                                    "MAC",
                                    "SensorVersion",
                                    "RadioVersion",
                                    "DeviceType",
                                    "SensorKind",
                                    "EngEnum1",
                                    "EngEnum2",
                                    "IsCCXSupported",
                                    "Radio",
                                    "Type",
                                    "SubType",
                                    "DynamicIP",
                                    "Dest",
                                    "DestPort",
                                    "SSID",
                                    "Channel",
                                    "ChannelMask",
                                    "AuthenType",
                                    SecurityReportName(atWEP) + "Info",
                                    "Key",
                                    "SelKey",
                                    "UseExtAnt",
                                    "SupportCCX",
                                    "UseCCX",
                                    "AdvParms",
                                    "DCHPCaching",
                                    "ARPCaching",
                                    "DNSCaching",
                                    "UsingExtAnt",
                                    "ExtAntSupported",
                                    "BroadcastExtraParms",
                                    "RSSIXmitMultiple",
                                    "ConnectWindow",
                                    "DataRate",
                                    "ManagedAPsSignal",
                                    "TransmitPeriod",
                                    "LoggingPeriod",
                                    "NoTries",
                                    "CounterDirection",
                                    "CounterPower",
                                    "CounterGroupTimeout",
                                    "TempChannel1Type",
                                    "TempChannel2Type",
                                    "AlarmInfo",
                                    "AlarmChannelInfo"},
                                   alarmChannel,
                                   alarmChannel,
                                   {"Hysteresis", "AlarmExit", "IDUser", "IDLocation"}}));
    // Quotes doubled; the WEP key as stars of its length; the Update knows no antenna.
    EXPECT_NE(record.find("\"SSID\": \"Cold \"\"A\"\" room\""), std::string::npos);
    EXPECT_NE(record.find("\"Key\": \"" + std::string(26, '*') + "\""), std::string::npos);
    EXPECT_EQ(record.find("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(record.find("\"ConnectWindow\": 5.0,"), std::string::npos);
    const std::string update =
        SetupRecord(TReportOperation::Update, WifiSetup(), {}, kTime, kDotLocale);
    EXPECT_NE(update.find("\"UsingExtAnt\": null,\"ExtAntSupported\": null"), std::string::npos);
}

TEST(ParameterReport, RadioObjectByRadioType) {
    TSensorSetup digi = WifiSetup();
    digi.SensorKind.RadioType = rtDigiXSC;
    digi.DigiAddress = 0x505;
    const std::string digiRecord =
        SetupRecord(TReportOperation::Update, digi, {}, kTime, kDotLocale);
    EXPECT_NE(digiRecord.find("\"Radio\": {\"Type\": \"" + RadioTypeLongName(rtDigiXSC) +
                              "\",\"SubType\": 0,\"Address\": \"0505\",\"HopTable\": 0,"
                              "\"PowerLevel\": -1,\"Version\": \"0000\"}"),
              std::string::npos)
        << digiRecord;
    TSensorSetup none = WifiSetup();
    none.SensorKind.RadioType = rtNone;
    EXPECT_NE(
        SetupRecord(TReportOperation::Update, none, {}, kTime, kDotLocale)
            .find("\"Radio\": {\"Type\": \"" + RadioTypeLongName(rtNone) + "\",\"SubType\": 0},"),
        std::string::npos);
}

TEST(ParameterReport, FloatsFollowTheLocaleAndTheirWidth) {
    TJSON_Encode comma(QLocale(QLocale::German, QLocale::Germany));
    comma.BeginObject("");
    comma.AddFloat("ConnectWindow", 3, 1, 5.0);
    comma.AddFloat("Big", 3, 1, 12345.0, true);
    comma.EndObject(true);
    EXPECT_EQ(comma.Text().substr(0, 22), "{\"ConnectWindow\": 5,0,");
    EXPECT_NE(comma.Text().find("\"Big\": 1,2E+04"), std::string::npos) << comma.Text();
}

TEST(ParameterReport, TestAndQueryRecords) {
    const TReportFacts facts{"D0330CAF", "4.41", "00:06:66:00:00:01", "E1A2B3C4"};
    EXPECT_EQ(Names(ConnectTimeTestRecord({}, facts, kTime, kDotLocale)),
              Join({{"ConnectTimeTest - 03/03/2012,14:05:09"},
                    kHead,
                    {"RadioVersion", "DeviceType", "MAC", "MinTime", "MaxTime", "AveTime",
                     "ConnectTimes"}}));
    EXPECT_NE(ConnectTimeTestRecord({}, facts, kTime, kDotLocale).find("\"ConnectTimes\": []}"),
              std::string::npos);
    EXPECT_EQ(Names(DigiStatusRecord({}, facts, kTime, kDotLocale)),
              Join({{"Status - 03/03/2012,14:05:09"},
                    kHead,
                    {"SerialNumber", "SensorVersion", "RadioVersion", "DeviceType", "SensorKind",
                     "EngEnum1", "EngEnum2", "EstBattLife", "EstBattExpired"}}));
    EXPECT_EQ(Names(InfoRecord({}, facts, kTime, kDotLocale)),
              Join({{"Info - 03/03/2012,14:05:09"},
                    kHead,
                    {"SerialNumber", "RadioVersion", "DeviceType", "MAC", "CCXVersion",
                     "ProbeSerialNumber", "CalibAt", "CalibBy", "NextCalibBy"}}));
    EXPECT_EQ(Names(WifiStatusRecord({}, facts, kTime, kDotLocale)).size(), 1u + 3 + 8 + 13);
}

TEST(ParameterReport, FirstRecordWritesTheHeadOwnerOnly) {
    TempFolder folder;
    AppendReportRecord(folder.Path(), "\"A\": {}");
    AppendReportRecord(folder.Path(), "\"B\": {}");
    const std::string file = folder.File(kParameterReportFile);
    EXPECT_EQ(TempFolder::Read(file),
              "{\r\n\"SensorParameters\": 0\r\n,\"A\": {}\r\n,\"B\": {}\r\n");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
