// The shared pieces of the reporting commands' output: the values the radio and the decoders
// show, read back into the schema's forms, and the two ways a record is printed.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "operations/output_record.h"

namespace {

TEST(OutputValues, MacAddressesTakeOneForm) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"00:06:66:2a:41:7c", "00:06:66:2A:41:7C"},
        {"00-1A-2B-00-00-01", "00:1A:2B:00:00:01"},
        {" 001a2b3c4d5e\r", "00:1A:2B:3C:4D:5E"},
        // Mixed separators, a short address and a serial number are no MAC address.
        {"00:1A-2B:3C:4D:5E", std::nullopt},
        {"00:1A:2B:3C:4D", std::nullopt},
        {"00:1A:2B:3C:4D:5E:6F", std::nullopt},
        {"C4B3A2E1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, mac] : cases) {
        EXPECT_EQ(MacAddressValue(text), mac) << text;
    }
}

TEST(OutputValues, DisplayTextsBecomeNumbersDatesAndAddresses) {
    struct Case {
        std::string text;
        std::optional<double> number;
        std::optional<std::string> date;
        std::optional<std::string> ipv4;
    };
    const std::vector<Case> cases = {
        {"-48 dBm", -48, {}, {}},
        {"99.760%", 99.76, {}, {}},
        {"6", 6, {}, {}},
        {"09/11/2031", 9, "2031-09-11", {}},
        // No such day; the battery's other texts.
        {"02/30/2031", 2, {}, {}},
        {"Expired", {}, {}, {}},
        {"na", {}, {}, {}},
        {"none", {}, {}, {}},
        {"192.168.1.57", 192.168, {}, "192.168.1.57"},
        // The radio's "no address" and its failure text.
        {"0.0.0.0", 0, {}, {}},
        {"failed", {}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingNumberValue(c.text), c.number);
        EXPECT_EQ(IsoDateValue(c.text), c.date);
        EXPECT_EQ(Ipv4AddressValue(c.text), c.ipv4);
    }
}

TEST(OutputValues, ALeaseEndCarriesItsOffset) {
    const std::optional<std::string> end = IsoLocalDateTimeValue("03/04/2027 05:06:07");
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->starts_with("2027-03-04T05:06:07")) << *end;
    // "Z" or "+hh:mm"/"-hh:mm": a reader anywhere knows the moment.
    EXPECT_TRUE(end->size() == 20 || end->size() == 25) << *end;
    EXPECT_EQ(IsoLocalDateTimeValue("03/04/2027"), std::nullopt);
}

TOutputRecord Sample() {
    TOutputRecord record;
    record.Text("serial_number", " C4B3A2E1\r")
        .Text("radio_version_full", "4.41 Build\r\nr1057\x1B")
        .Enum("device_type", "usb_programmer", 1)
        .Number("rssi_dbm", -48)
        .Number("battery_life_percent", std::nullopt)
        .Bool("battery_expired", false)
        // Latin-1 bytes from the sensor.
        .Text("location",
              "25\xB0"
              "C Room");
    return record;
}

TEST(OutputRecord, JsonCarriesTheSchemaTrimmedTextsAndTypedValues) {
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(OutputDocument(Sample()))).object();
    EXPECT_EQ(json["schema"], 1);
    EXPECT_EQ(json["serial_number"], "C4B3A2E1");
    // No line end and no control character inside a text.
    EXPECT_EQ(json["radio_version_full"], "4.41 Build  r1057");
    EXPECT_EQ(json["device_type"], "usb_programmer");
    EXPECT_EQ(json["device_type_code"], 1);
    EXPECT_EQ(json["rssi_dbm"], -48);
    EXPECT_TRUE(json["battery_life_percent"].isNull());
    EXPECT_EQ(json["battery_expired"], false);
    EXPECT_EQ(json["location"], QString::fromUtf8("25°C Room"));

    const std::string line = OutputDocument(Sample(), true);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST(OutputRecord, PeopleReadAlignedLinesAndTables) {
    EXPECT_EQ(Sample().Lines(),
              "serial_number:        C4B3A2E1\n"
              "radio_version_full:   4.41 Build  r1057\n"
              "device_type:          usb_programmer\n"
              "rssi_dbm:             -48\n"
              "battery_life_percent:\n"
              "battery_expired:      no\n"
              "location:             25°C Room\n");

    std::vector<TOutputRecord> rows(2);
    rows[0].Text("ssid", "PlantFloor").Integer("channel", 11).Text("info", "");
    rows[1].Text("ssid", "Lab").Integer("channel", 3).Text("info", "open\x1B[2J");
    EXPECT_EQ(OutputTable({{"ssid", "SSID"}, {"channel", "CHANNEL"}, {"info", "INFO"}}, rows),
              "SSID        CHANNEL  INFO\n"
              "PlantFloor  11\n"
              "Lab         3        open [2J\n");
}

}  // namespace
