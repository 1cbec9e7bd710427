/*
 * Builds the output records of the sensor-query commands under the schema's keys. Enumeration
 * codes are turned into names through fixed tables, with "unknown" for a code out of range, and
 * texts read as Latin-1 are trimmed, converted to UTF-8 and made null when empty. SensorRecord
 * gives the members that the identity and status records share, and each of those adds its own.
 * Info and scan rows are built directly without it.
 */
#include "sensor_records.h"

#include <array>

#include "core/text_utils.h"
#include "model/device_type.h"
#include "model/engr_units.h"
#include "model/radio_type.h"
#include "model/sensor_kind.h"

namespace {

// Enumeration names of the schema, indexed by the enumeration's number; the radio types as
// --radio names them.
constexpr std::array<const char*, 4> kDeviceTypeNames = {"none", "usb_programmer", "counter",
                                                         "beacon"};
// Indexed by the sensor kind's code, so code 3 names "temperature".
constexpr std::array<const char*, 16> kSensorKindNames = {
    "general",        "counter",        "beacon",    "temperature",   "humidity_temperature",
    "counter_analog", "analog_counter", "analog",    "dual_analog",   "analog_b",
    "dual_analog_b",  "counter_b",      "counter_c", "extended_dual", "directional_counter",
    "extended_single"};
// Indexed by the radio type's code.
constexpr std::array<const char*, kRadioTypeCount> kRadioTypeNames = {
    "none", "wifi", "digi", "other", "zigbee", "radio_418", "scan", "not_found"};
constexpr std::array<const char*, 3> kAdvancedOptionsNames = {"none", "fa", "fb"};

// Any code outside 0 to N-1 gives "unknown": with the four device type names, code 5 or -1 gives
// "unknown".
template <size_t N>
std::string NameOf(const std::array<const char*, N>& names, int code) {
    return code >= 0 && static_cast<size_t>(code) < N ? names[static_cast<size_t>(code)]
                                                      : "unknown";
}

// Always holds a value; a Latin-1 byte 0xE9 comes out as the two UTF-8 bytes C3 A9.
std::optional<std::string> Latin1ToUtf8(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

void AddDeviceType(TOutputRecord& record, TDeviceType type) {
    record.Enum("device_type", NameOf(kDeviceTypeNames, static_cast<int>(type)),
                static_cast<int>(type));
}

// A channel's engineering unit: its name in the unit table, its code beside it; null for a
// channel that has none.
void AddUnits(TOutputRecord& record, const std::string& key, int32_t code) {
    // Both kEngrNone and kEngrUnknown count as no unit, giving a null name; the code is kept
    // either way.
    const bool none = code == kEngrNone || code == kEngrUnknown;
    record.Enum(key, none ? std::nullopt : std::optional(FindEngrEnum(code).Name), code);
}

// The members that every record of a sensor starts with.
TOutputRecord SensorRecord(const TSensorFacts& facts, TDeviceType deviceType) {
    const TSensorKindInfo& kind = facts.Identity;
    TOutputRecord record;
    record.Text("serial_number", facts.SerialNumber);
    AddDeviceType(record, deviceType);
    record.Enum("sensor_kind", NameOf(kSensorKindNames, kind.Kind), kind.Kind);
    record.Utf8("sensor_kind_caption", SensorKindName(kind));
    AddUnits(record, "channel1_units", kind.EngEnum1);
    AddUnits(record, "channel2_units", kind.EngEnum2);
    record.Text("sensor_version", facts.SensorVersion);
    // Only the number of the radio's version text goes in here.
    record.OptionalText("radio_version", RadioVersionNumber(facts.RadioVersion));
    return record;
}

}  // namespace

// Trims before testing, so a text of spaces alone gives null.
std::optional<std::string> TextOrNull(const std::string& latin1) {
    const std::string text = Trim(latin1);
    return text.empty() ? std::nullopt : Latin1ToUtf8(text);
}

std::optional<std::string> RadioVersionNumber(const std::string& versionText) {
    const std::string text = Trim(versionText);
    // Keeps the text up to its first space, or all of it when there is none: "4.41 Build r1057"
    // gives "4.41", "4.41" stays "4.41", and an empty text gives null.
    return TextOrNull(text.substr(0, text.find(' ')));
}

TOutputRecord IdentityRecord(const TSensorFacts& facts, TDeviceType deviceType) {
    const TSensorKindInfo& kind = facts.Identity;
    TOutputRecord record = SensorRecord(facts, deviceType);
    record.OptionalText("mac_address", MacAddressValue(facts.MacAddress));
    record.Enum("radio_type", NameOf(kRadioTypeNames, kind.RadioType), kind.RadioType);
    record.Bool("logging", kind.Logging);
    record.Bool("calibration", kind.IsCalibration);
    record.Enum("advanced_options", NameOf(kAdvancedOptionsNames, kind.IsAdvancedOptions),
                kind.IsAdvancedOptions);
    record.Bool("ccx_supported", kind.IsCCXSupported);
    return record;
}

TOutputRecord StatusRecord(const TStatusOutcome& outcome) {
    // The device type and both battery texts come from whichever status the Wifi flag names.
    const TDeviceType deviceType =
        outcome.Wifi ? outcome.WifiStatus.DeviceType : outcome.DigiStatus.DeviceType;
    TOutputRecord record = SensorRecord(outcome.Facts, deviceType);
    const std::string& life =
        outcome.Wifi ? outcome.WifiStatus.EstBattLife : outcome.DigiStatus.EstBattLife;
    const std::string& expires =
        outcome.Wifi ? outcome.WifiStatus.EstBattExpired : outcome.DigiStatus.EstBattExpired;
    // Only a Wi-Fi status adds the network members; the battery members below go into every status
    // record.
    if (outcome.Wifi) {
        const TWifiStatusInfo& s = outcome.WifiStatus;
        record.OptionalText("mac_address", MacAddressValue(outcome.Facts.MacAddress));
        record.Text("connection", s.Connection);
        record.Text("dhcp", s.DHCP);
        record.OptionalText("ip_address", Ipv4AddressValue(s.IP));
        record.OptionalText("subnet_mask", Ipv4AddressValue(s.Mask));
        record.OptionalText("gateway", Ipv4AddressValue(s.GW));
        record.OptionalText("dns_server", Ipv4AddressValue(s.DNS));
        record.OptionalText("resolved_address", Ipv4AddressValue(s.ResolvedIP));
        record.OptionalText("dhcp_lease_ends", IsoLocalDateTimeValue(s.DHCPLease));
        record.Number("rssi_dbm", LeadingNumberValue(s.RSSI));
        const std::optional<double> channel = LeadingNumberValue(s.Channel);
        // The parsed channel is cast to an integer, dropping any fraction; a null channel stays
        // null.
        record.Integer("channel", channel ? std::optional<int64_t>(static_cast<int64_t>(*channel))
                                          : std::nullopt);
    }
    record.Number("battery_life_percent", LeadingNumberValue(life));
    record.OptionalText("battery_expires", IsoDateValue(expires));
    // True only when the trimmed text is exactly "Expired", with that case.
    record.Bool("battery_expired", Trim(expires) == "Expired");
    return record;
}

// Builds its members directly rather than through SensorRecord, and gives the radio's version
// twice: as a number and as the full trimmed text.
TOutputRecord InfoRecord(const TInfoOutcome& outcome) {
    const TSensorInfoView& v = outcome.View;
    TOutputRecord record;
    record.Text("serial_number", v.SerialNumber);
    AddDeviceType(record, v.Info.DeviceType);
    record.OptionalText("radio_version", RadioVersionNumber(v.RadioVersion));
    record.OptionalText("radio_version_full", TextOrNull(v.RadioVersion));
    record.OptionalText("mac_address", MacAddressValue(v.MAC));
    record.OptionalText("ccx_version", TextOrNull(v.Info.CCXVersion));
    record.OptionalText("probe_serial_number", TextOrNull(v.Info.ProbeSerialNumber));
    record.OptionalText("calibrated_on", IsoDateValue(v.Info.CalibAt));
    // The calibrating person's name is Unicode text (UTF-8).
    const std::string by = Trim(v.Info.CalibBy);
    // Trimmed but not passed through TextOrNull, which would treat the text as Latin-1.
    record.OptionalText("calibrated_by", by.empty() ? std::nullopt : std::optional(by));
    record.OptionalText("next_calibration_due", IsoDateValue(v.Info.NextCalibBy));
    return record;
}

std::vector<TOutputRecord> ScanRecords(const TNetworkList& networks) {
    std::vector<TOutputRecord> rows;
    for (const TNetworkView& n : networks) {
        TOutputRecord row;
        row.Text("ssid", n.SSID);
        row.OptionalText("mac_address", MacAddressValue(n.MAC));
        row.Integer("channel", n.Channel);
        row.Text("security", n.Security);
        row.Integer("security_code",
                    n.SecurityCode < 0 ? std::nullopt : std::optional<int64_t>(n.SecurityCode));
        row.Integer("rssi_dbm", n.RSSI);
        row.OptionalText("info", TextOrNull(n.Info));
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<TOutputColumn>& ScanColumns() {
    // Built once; the keys match ScanRecords' rows, and security_code has no column, so it shows
    // only in JSON.
    static const std::vector<TOutputColumn> columns = {
        {"ssid", "SSID"},         {"mac_address", "MAC"},     {"channel", "CHANNEL"},
        {"security", "SECURITY"}, {"rssi_dbm", "RSSI (dBm)"}, {"info", "INFO"}};
    return columns;
}
