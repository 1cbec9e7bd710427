// The parameter report: the file's head, each record's keys in their order, the value forms,
// and what the report must not carry.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

#include "core/temp_folder.h"
#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"
#include "storage/parameter_report.h"

namespace {

// The time every record here is made with. A record's own name is its operation and this time
// joined by " - ", as in "Retrieve - 03/03/2012,14:05:09".
const char* const kTime = "03/03/2012,14:05:09";

// The member names of a record in their order (quoted texts followed by ": ").
std::vector<std::string> Names(const std::string& record) {
    std::vector<std::string> names;
    // A quoted text, which may hold backslash escapes, counts as a name only when ": " follows it.
    // String values are followed by "," or "}", so they are skipped. Nested objects' names come
    // out flat, in text order.
    static const QRegularExpression name(R"re("((?:[^"\\]|\\.)*)": )re");
    auto it = name.globalMatch(QString::fromStdString(record));
    while (it.hasNext()) {
        // Group 1 is the name without its quotes, still in its escaped form.
        names.push_back(it.next().captured(1).toStdString());
    }
    return names;
}

// A Wi-Fi setup whose SSID holds quotes and whose WEP key is 26 characters long, so that escaping
// and key masking can be checked in the written record.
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

// The three keys each record carries right after its own name.
const std::vector<std::string> kHead = {"Timestamp", "Operation", "ProgramVersion"};

// Concatenates the lists in the given order, to build an expected key sequence out of shared
// pieces such as kHead.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace

TEST(ParameterReport, SetupRecordKeysInOrder) {
    const std::string record = SetupRecord(TReportOperation::Retrieve, WifiSetup(),
                                           {"D0330CAF", "4.41", "00:06:66", "E1A2"}, kTime);
    // rfind with position 0 is a starts-with test: the record begins with its quoted name and the
    // opening brace of its object.
    EXPECT_EQ(record.rfind("\"Retrieve - 03/03/2012,14:05:09\": {", 0), 0u) << record;
    // Appears twice in the expected list, once for each alarm channel written under
    // "AlarmChannelInfo".
    const std::vector<std::string> alarmChannel = {
        "IONo", "HighEnable", "HighValue", "HighSpan", "LowEnable", "LowValue", "LowSpan"};
    // The first name is the record's own; the security key's name comes from the authentication
    // type, here WEP's report name with "Info" appended.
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
    // Quotes escaped; the WEP key as stars of its length; the Update knows no antenna.
    EXPECT_NE(record.find("\"SSID\": \"Cold \\\"A\\\" room\""), std::string::npos);
    // The 26-character key is written as 26 stars. The next line checks that none of the key's own
    // text is left.
    EXPECT_NE(record.find("\"Key\": \"" + std::string(26, '*') + "\""), std::string::npos);
    EXPECT_EQ(record.find("0123456789ABCDEF"), std::string::npos);
    // With the width and precision the report uses, 5.0 keeps its one decimal instead of printing
    // as "5".
    EXPECT_NE(record.find("\"ConnectWindow\": 5.0,"), std::string::npos);
    // An Update record made with empty facts.
    const std::string update = SetupRecord(TReportOperation::Update, WifiSetup(), {}, kTime);
    EXPECT_NE(update.find("\"UsingExtAnt\": null,\"ExtAntSupported\": null"), std::string::npos);
}

// The "Radio" object's members depend on the radio type. A Digi XSC radio adds its address, hop
// table, power level and version; rtNone leaves only Type and SubType.
TEST(ParameterReport, RadioObjectByRadioType) {
    TSensorSetup digi = WifiSetup();
    digi.SensorKind.RadioType = rtDigiXSC;
    // 0x505 is written as the four hex digits "0505".
    digi.DigiAddress = 0x505;
    const std::string digiRecord = SetupRecord(TReportOperation::Update, digi, {}, kTime);
    // PowerLevel -1 and Version "0000" are what the record holds for this setup, which never sets
    // them.
    EXPECT_NE(digiRecord.find("\"Radio\": {\"Type\": \"" + RadioTypeLongName(rtDigiXSC) +
                              "\",\"SubType\": 0,\"Address\": \"0505\",\"HopTable\": 0,"
                              "\"PowerLevel\": -1,\"Version\": \"0000\"}"),
              std::string::npos)
        << digiRecord;
    TSensorSetup none = WifiSetup();
    none.SensorKind.RadioType = rtNone;
    EXPECT_NE(
        SetupRecord(TReportOperation::Update, none, {}, kTime)
            .find("\"Radio\": {\"Type\": \"" + RadioTypeLongName(rtNone) + "\",\"SubType\": 0},"),
        std::string::npos);
}

// In each locale, including German with its decimal comma, AddFloat writes a point. With 3 and 1,
// 5.0 gives "5.0" but 12345.0 gives "1.2e+04". With 6 and 6, 2000.0 gives "2000.000000". A NaN
// whose last flag is true gives null.
TEST(ParameterReport, FloatsKeepTheirWidthWithAPointInEveryLocale) {
    // The default locale is saved here and restored at the end, so later tests do not run under
    // the last locale of the loop.
    const QLocale before;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        TJSON_Encode json;
        json.BeginObject("");
        json.AddFloat("ConnectWindow", 3, 1, 5.0);
        json.AddFloat("HighValue", 6, 6, 2000.0);
        json.AddFloat("Big", 3, 1, 12345.0);
        json.AddFloat("Unreadable", 4, 1, std::nan(""), true);
        json.EndObject(true);
        EXPECT_EQ(json.Text(),
                  "{\"ConnectWindow\": 5.0,\"HighValue\": 2000.000000,\"Big\": 1.2e+04,"
                  "\"Unreadable\": null}");
    }
    QLocale::setDefault(before);
}

// With empty results as the first argument, each test or query record still carries all its keys;
// the connect-time list is an empty array.
TEST(ParameterReport, TestAndQueryRecords) {
    const TReportFacts facts{"D0330CAF", "4.41", "00:06:66:00:00:01", "E1A2B3C4"};
    EXPECT_EQ(Names(ConnectTimeTestRecord({}, facts, kTime)),
              Join({{"ConnectTimeTest - 03/03/2012,14:05:09"},
                    kHead,
                    {"RadioVersion", "DeviceType", "MAC", "MinTime", "MaxTime", "AveTime",
                     "ConnectTimes"}}));
    EXPECT_NE(ConnectTimeTestRecord({}, facts, kTime).find("\"ConnectTimes\": []}"),
              std::string::npos);
    EXPECT_EQ(Names(DigiStatusRecord({}, facts, kTime)),
              Join({{"Status - 03/03/2012,14:05:09"},
                    kHead,
                    {"SerialNumber", "SensorVersion", "RadioVersion", "DeviceType", "SensorKind",
                     "EngEnum1", "EngEnum2", "EstBattLife", "EstBattExpired"}}));
    EXPECT_EQ(Names(InfoRecord({}, facts, kTime)),
              Join({{"Info - 03/03/2012,14:05:09"},
                    kHead,
                    {"SerialNumber", "RadioVersion", "DeviceType", "MAC", "CCXVersion",
                     "ProbeSerialNumber", "CalibAt", "CalibBy", "NextCalibBy"}}));
    // 25 names: the record's own name, the three head keys, and 21 more.
    EXPECT_EQ(Names(WifiStatusRecord({}, facts, kTime)).size(), 1u + 3 + 8 + 13);
}

// The first append creates the file with "{" and a "SensorParameters" entry. Each record follows
// on its own line, led by "," and ended by CRLF. The closing "}" is never written, so the next
// append can extend the file.
TEST(ParameterReport, FirstRecordWritesTheHeadOwnerOnly) {
    TempFolder folder;
    AppendReportRecord(folder.Path(), "\"A\": {}");
    AppendReportRecord(folder.Path(), "\"B\": {}");
    const std::string file = folder.File(kParameterReportFile);
    EXPECT_EQ(TempFolder::Read(file),
              "{\r\n\"SensorParameters\": 0\r\n,\"A\": {}\r\n,\"B\": {}\r\n");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits: read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Every record is JSON text whatever its texts hold and whatever the user's locale: the file
// with "}" appended reads with a JSON reader, record by record, with the values written.
TEST(ParameterReport, TheFileReadsAsJsonInEveryLocale) {
    TSensorSetup setup = WifiSetup();
    // Ten bytes, given with their length so that the NUL inside does not end the string. They are
    // a quote, a backslash, NUL, CR, LF, tab, DEL and one byte above 0x7f, which must all come out
    // as valid JSON escapes.
    setup.Network.SSID = std::string("Q\"\\\0\r\n\t\x7f\xb0", 10);
    setup.AlarmChannelInfo[0].HighEnable = true;
    setup.AlarmChannelInfo[0].HighValue = 2000.0;
    // A NaN hysteresis must come out as JSON null, which is checked below.
    setup.Hysteresis = std::nan("");
    setup.AdvancedSetup.UsesExtended = true;
    // The valid UTF-8 is kept, and the damaged byte must read back as U+FFFD.
    setup.AdvancedSetup.SensorDesc =
        "25\xc2\xb0"
        "C \xff room";  // UTF-8 with a damaged byte
    // A value near the top of the double range must survive exactly, not be cut to the report's
    // usual width.
    setup.AdvancedSetup.ExChannel[0].EngrScale = 1e300;
    // The expected SSID reads the ten bytes as Latin-1, one character per byte.
    const QString ssid = QString::fromLatin1(setup.Network.SSID.data(), 10);
    const QLocale before;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        TempFolder folder;
        constexpr int kRecords = 500;
        for (int i = 0; i < kRecords; ++i) {
            // Seconds counted from 1000 make each record's name unique. Duplicate names would fold
            // into one JSON member and break the size check below.
            const std::string time = "03/03/2012,14:05:" + std::to_string(1000 + i);
            const TReportFacts facts{"D0330CAF", "4.41", "00:06:66", "E1A2"};
            // The three record kinds take turns, so each kind follows each of the others in the
            // file.
            const std::string record =
                i % 3 == 0   ? SetupRecord(TReportOperation::Update, setup, facts, time)
                : i % 3 == 1 ? ContactDestRecord({}, facts, time)
                             : ConnectTimeTestRecord({}, facts, time);
            // An empty text means the append succeeded.
            ASSERT_EQ(AppendReportRecord(folder.Path(), record), "");
        }
        QJsonParseError error{};
        // The appended "}" closes the object that the file leaves open.
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray::fromStdString(TempFolder::Read(folder.File(kParameterReportFile)) + "}"),
            &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError)
            << error.errorString().toStdString() << " at " << error.offset;
        const QJsonObject report = document.object();
        // The "SensorParameters" entry plus one member per record.
        EXPECT_EQ(report.size(), 1 + kRecords);
        // Record 0 is the first Update, named with second 1000.
        const QJsonObject update = report.value("Update - 03/03/2012,14:05:1000").toObject();
        // SSID and the advanced parameters sit inside the "Radio" object in the parsed JSON,
        // although the flat name list of the first test shows them in sequence.
        const QJsonObject radio = update.value("Radio").toObject();
        EXPECT_EQ(radio.value("SSID").toString(), ssid);
        EXPECT_EQ(radio.value("AdvParms").toObject().value("ConnectWindow").toDouble(), 5.0);
        const QJsonObject alarms = update.value("AlarmInfo").toObject();
        EXPECT_EQ(alarms.value("AlarmChannelInfo").toArray().at(0).toObject().value("HighValue"),
                  2000.0);
        EXPECT_TRUE(alarms.value("Hysteresis").isNull());
        const QJsonObject advanced = update.value("AdvancedSetup").toObject();
        EXPECT_EQ(advanced.value("SensorDesc").toString(), QString::fromUtf8("25°C \ufffd room"));
        EXPECT_EQ(advanced.value("ExChannel").toArray().at(0).toObject().value("EngrScale"), 1e300);
    }
    QLocale::setDefault(before);
}
