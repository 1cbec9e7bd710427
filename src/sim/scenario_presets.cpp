/*
 * Builds the fixed list of named scenarios once, on first request, and returns that same list on
 * every later call. Each preset is a fresh copy of the configured Wi-Fi temperature sensor, made
 * by Variant, with only the fields that differ overwritten. Small helpers turn text, floats and
 * board fields into the hexadecimal strings that the blocks, boardId, password and memory fields
 * hold. The extended-board presets share one lambda that sets their identity, board id, F4, F6 and
 * A6 blocks and memory names. A loop adds one preset for each radio firmware version number.
 */
#include <cstdio>
#include <cstring>

#include "core/hex_text.h"
#include "sim/scenario.h"

// The named presets: one per sensor kind family, radio type and firmware generation the
// programs must handle. Each starts from a configured Wi-Fi temperature sensor and changes
// what makes it different.
namespace {

// Cuts the text to at most `bytes` characters and pads shorter text with zero bytes, so the field
// always holds exactly `bytes` bytes before conversion. For example, TextHex("Air", 7) is "Air"
// followed by four zero bytes.
std::string TextHex(const std::string& text, size_t bytes) {
    std::string padded = text.substr(0, bytes);
    padded.resize(bytes, '\0');
    return BytesToHex(padded);
}

// Copies the float's bit pattern into an integer with memcpy and prints it as eight uppercase
// hexadecimal digits, most significant first. For example, 1.0f gives "3F800000".
std::string FloatHex(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", bits);
    return text;
}

// One channel of the "%%F6" extended scaling reply: 42 hexadecimal digits.
std::string ScalingChannel(float engrScale, float engrOffset, float convScale, float convOffset,
                           const std::string& units, int decimals) {
    // The decimals become two zero-padded decimal digits, so 1 becomes "01". That gives 4 x 8
    // float digits, plus 8 for the 4-byte unit text, plus 2, which makes 42.
    char dec[8];
    std::snprintf(dec, sizeof dec, "%02d", decimals);
    return FloatHex(engrScale) + FloatHex(engrOffset) + FloatHex(convScale) + FloatHex(convOffset) +
           TextHex(units, 4) + dec;
}

// Board identity ("%%B0"): board type, serial, c11, c13, then filler up to 32 digits.
std::string BoardId(int boardType, const std::string& serial, int c11, int c13, int c21 = 0) {
    // Each number is printed as two hexadecimal digits and the serial is copied in as given. With
    // the eight-character serials every call here passes, the text has 34 characters, which fits
    // the 40-byte buffer. A longer serial would be cut short by snprintf. No call here passes c21.
    char text[40];
    std::snprintf(text, sizeof text, "%02X%s%02X%02X000000%02X000000000000", boardType,
                  serial.c_str(), c11, c13, c21);
    return text;
}

// Every other preset copies this base. Its saved radio settings name the first entry of `networks`
// with the same phrase, so the radio finds the network it is set to join.
TScenario WifiTemperature() {
    TScenario s;
    s.name = "wifi-temperature";
    s.description = "Wi-Fi temperature sensor, radio firmware 4.41, configured and in range";
    s.identity = "D0330CAF";
    s.boardId = BoardId(0x54, "E1A2B3C4", 0x00, 0x00);
    s.blocks = {
        {"A2", "00030A0A"},
        {"A4", "01E004FF6004"},  // high 30.0 degC for 60 s, low -10.0 degC for 60 s
        {"A6", "0FFFFF0000FF"},
        {"A8", "FF0004042108"},
        {"D1", TextHex("Tech01", 10) + TextHex("Boiler room 2", 38)},
        {"E0", "0140"},
        {"F8", std::string(32, '0') + "6553F100" + "67353480" + TextHex("J. Smith", 30)},
        {"AF", "07F807F0"},
        {"FC", "1D"},
    };
    // The auth code "4" is what Wpa2Code gives for version numbers above 8. That matches firmware
    // "4.41", which is version number 14 in kVersionTexts.
    s.radioSettings = {
        {"wlan.ssid", "PlantFloor"},     {"wlan.channel", "6"},    {"wlan.auth", "4"},
        {"wlan.phrase", "sensors-2024"}, {"wlan.join", "1"},       {"ip.dhcp", "1"},
        {"ip.host", "192.168.1.10"},     {"ip.remote", "6767"},    {"time.address", "192.168.1.10"},
        {"time.port", "6767"},           {"ip.localport", "6767"},
    };
    // The first and last entries share the name "PlantFloor" and the same phrase but sit on
    // channels 6 and 11. A scan therefore shows one name twice. The wifi-out-of-range preset
    // removes exactly these two entries.
    s.networks = {
        {"PlantFloor", "00:1a:2b:3c:4d:5e", 6, -48, "WPA2", "sensors-2024"},
        {"Office Guest", "00:1a:2b:3c:4d:60", 1, -71, "OPEN", ""},
        {"Warehouse", "00:1a:2b:3c:4d:62", 11, -66, "WPA", "forklift99"},
        {"Lab", "00:1a:2b:3c:4d:64", 3, -80, "WEP", "0123456789ABCDEF0123456789"},
        {"PlantFloor", "00:1a:2b:3c:4d:66", 11, -75, "WPA2", "sensors-2024"},
    };
    return s;
}

// What a scan finds around the sensor of a firmware-generation preset: besides the networks
// of the base sensor (one name on two channels among them), a hidden network and every
// security kind.
void AddScanNeighbours(TScenario& s) {
    // The empty ssid makes this the hidden network, as the scenario header defines it.
    s.networks.push_back({"", "00:1a:2b:3c:4d:72", 9, -83, "WPA2", "hidden-net-1"});
    s.networks.push_back({"Mixed Mode", "00:1a:2b:3c:4d:74", 4, -62, "MIXED", "mixed-mode-1"});
    s.networks.push_back({"CorpNet", "00:1a:2b:3c:4d:76", 1, -58, "WPA2-ENT", "corp-pass-1"});
    s.networks.push_back({"Legacy Corp", "00:1a:2b:3c:4d:78", 6, -77, "WPA-ENT", "legacy-1"});
}

// Radio firmware that each of the sixteen version numbers stands for.
const char* const kVersionTexts[16] = {"0.80", "0.84", "1.00", "1.16", "1.19", "1.22",
                                       "1.24", "2.08", "2.20", "2.26", "2.30", "2.33",
                                       "2.38", "4.41", "4.77", "4.81"};

// Radio authentication code for WPA2-PSK as each firmware generation numbers it.
std::string Wpa2Code(int versionNumber) {
    // Version numbers 1 to 8 (firmware up to "2.08") get "2", and 9 onwards ("2.20" and later) get
    // "4". For example, Wpa2Code(5) is "2".
    return versionNumber <= 8 ? "2" : "4";
}

// Returns a whole new copy of the base. Because BuildPresets reuses one variable, this is what
// keeps a field set on one preset from leaking into the next.
TScenario Variant(const char* name, const char* description) {
    TScenario s = WifiTemperature();
    s.name = name;
    s.description = description;
    return s;
}

// The order of push_back calls is the listing order that ScenarioPresets exposes, with the base
// sensor first.
std::vector<TScenario> BuildPresets() {
    std::vector<TScenario> list;
    list.push_back(WifiTemperature());

    TScenario s = Variant("wifi-humidity", "Wi-Fi humidity/temperature sensor, firmware 2.45");
    s.boardId = BoardId(0x52, "E1A2B3C8", 0x00, 0x00);
    s.firmware = "2.45b";
    s.blocks["A6"] = "0BB8040000FF";
    list.push_back(s);

    s = Variant("wifi-general", "Wi-Fi sensor of the general kind (no channels)");
    s.boardId = BoardId(0x30, "E1A2B3CC", 0x00, 0x00);
    list.push_back(s);

    s = Variant("wifi-counter", "Wi-Fi counter behind a counter cable");
    s.deviceType = TDeviceType::Counter;
    s.boardId = BoardId(0x11, "E1A2B3D0", 0x00, 0x00);
    list.push_back(s);

    // With radio None, the virtual sensor builds neither a Wi-Fi radio nor a Digi modem, so only
    // the board ever answers on the line.
    s = Variant("wifi-beacon", "Beacon behind a beacon cable (its line carries the board alone)");
    s.deviceType = TDeviceType::Beacon;
    s.radio = TSimRadioKind::None;
    s.boardId = BoardId(0x11, "E1A2B3D4", 0x00, 0x00);
    s.blocks["E0"] = "09";
    list.push_back(s);

    s = Variant("wifi-analog-counter", "Wi-Fi counter/analog sensor (5 V input and contact)");
    s.boardId = BoardId(0x29, "E1A2B3D8", 0x00, 32);
    // The contact channel's limits, both disabled, as a configured board holds them.
    s.blocks["A6"] = "0001FF0000FF";
    list.push_back(s);

    s = Variant("wifi-analog", "Wi-Fi single analog sensor (5 V input)");
    s.boardId = BoardId(0x76, "E1A2B3DC", 0x01, 32);
    list.push_back(s);

    s = Variant("wifi-dual-analog", "Wi-Fi dual analog sensor (5 V and 20 mA inputs)");
    // Dual presets pass a channel value shifted left by two, which clears its low two bits. Here
    // 31 << 2 is 124, printed as "7C". The extended lambda later tests the low two bits to tell
    // single from dual.
    s.boardId = BoardId(0x76, "E1A2B3E0", 31 << 2, 32);
    list.push_back(s);

    s = Variant("wifi-analog-b", "Wi-Fi analog sensor, B variant (20 mA input)");
    s.boardId = BoardId(0x72, "E1A2B3E4", 0x01, 31);
    list.push_back(s);

    s = Variant("wifi-dual-analog-b", "Wi-Fi dual analog sensor, B variant");
    s.boardId = BoardId(0x72, "E1A2B3E8", 31 << 2, 32);
    list.push_back(s);

    s = Variant("wifi-counter-b", "Wi-Fi counter, B variant");
    s.boardId = BoardId(0x11, "E1A2B3EC", 0x00, 0x00);
    list.push_back(s);

    s = Variant("wifi-counter-c", "Wi-Fi counter, C variant");
    s.identity = "D0330CEF";
    s.boardId = BoardId(0x11, "E1A2B3F0", 0x00, 0x00);
    list.push_back(s);

    s = Variant("wifi-directional-counter", "Wi-Fi directional counter");
    s.boardId = BoardId(0x65, "E1A2B3F4", 0x00, 0x00);
    list.push_back(s);

    // Extended boards: first generation ("FA", with calibration) and second ("FB").
    const std::string fa = "FA0066AF";
    const std::string fb = "FB3300AF";
    const std::string probe = TextHex("PRB10442", 8);
    const std::string f4Level1 = "27000100041E000081" + probe;
    // The literal is split so that 'F' is not read as part of the hexadecimal escape, which would
    // otherwise swallow it. A conversion scale of 1.8 with offset 32 turns Celsius into
    // Fahrenheit.
    const std::string fahrenheit = ScalingChannel(0.0122074f, -200.0f, 1.8f, 32.0f,
                                                  "\x05"
                                                  "F",
                                                  1);
    const std::string scaling = fahrenheit + ScalingChannel(0.000320444f, 0.0f, 1.0f, 0.0f, "V", 2);
    // Every extended preset gets board type 0x76 and serial "E1A2B400". The lambda captures
    // `scaling` by reference, so each call uses the two-channel F6 text built just above.
    auto extended = [&](const char* name, const char* description, const std::string& identity,
                        int c11, int c13, const std::string& f4) {
        TScenario e = Variant(name, description);
        e.identity = identity;
        e.boardId = BoardId(0x76, "E1A2B400", c11, c13);
        e.blocks["F4"] = f4;
        e.blocks["F6"] = scaling;
        // Channel 2's disabled limits as a configured board holds them: at the ends of the
        // signed count for a scaled second channel, the fixed block for a single channel.
        if ((c11 & 3) != 1) {
            e.blocks["A6"] = "7FFFFF0000FF";
        }
        // 32 bytes of text give the 64 hexadecimal digits that the header requires for each memory
        // block.
        e.memory[3] = TextHex("Freezer 4 probe", 32);
        e.memory[4] = TextHex("Air", 32);
        e.memory[5] = TextHex("Door", 32);
        return e;
    };
    const std::string f4Level2 =
        "2D2D0101041E000081" + TextHex("Air", 7) + TextHex("Door", 7) + probe;
    list.push_back(extended("wifi-extended-single-fa",
                            "Extended single-channel RTD sensor, first-generation advanced options",
                            fa, 0x01, 39, f4Level1));
    list.push_back(extended("wifi-extended-dual-fa",
                            "Extended dual-channel sensor (10 V, 20 mA), first generation", fa,
                            41 << 2, 42, "2A290405041E000081" + probe));
    // Its channels count in the units' own steps and show percent and bar.
    list.back().blocks["F6"] = ScalingChannel(0.000320444f, 0.0f, 10.0f, 0.0f, "%", 1) +
                               ScalingChannel(0.000671407f, 0.0f, 2.5f, -25.0f, "bar", 1);
    list.push_back(extended("wifi-extended-single-fb",
                            "Extended single-channel sensor, second-generation advanced options",
                            fb, 0x01, 45, f4Level2));
    // The options name both channels RTD probes: both shown in degrees Fahrenheit.
    list.back().blocks["F6"] = fahrenheit + fahrenheit;
    list.push_back(extended("wifi-extended-dual-fb",
                            "Extended dual-channel display sensor, second generation", fb, 45 << 2,
                            45, f4Level2));
    // Both of its channels are RTD probes, shown in degrees Fahrenheit.
    list.back().blocks["F6"] = fahrenheit + fahrenheit;

    // The password "service" is padded to 16 bytes, which gives the 32 hexadecimal digits the
    // header requires.
    s = extended("wifi-password", "Extended sensor whose board holds the password \"service\"", fa,
                 0x01, 39, f4Level1);
    s.password = TextHex("service", 16);
    list.push_back(s);

    s = Variant("wifi-ccx", "Wi-Fi sensor with a CCX-capable radio (firmware 2.30, CCX images)");
    s.identity = "D03330AF";
    s.firmware = "2.30";
    s.module = "RN-131";
    s.ccxImages = true;
    list.push_back(s);

    s = Variant("wifi-old", "Wi-Fi temperature sensor with old radio firmware 1.19");
    s.firmware = "1.19";
    s.module = "RN-131";
    // The table lists "1.19" as version number 5, so this preset takes the older WPA2 code "2".
    s.radioSettings["wlan.auth"] = Wpa2Code(5);
    s.radioSettings.erase("ip.host");
    s.radioSettings["time.address"] = "192.168.1.10";
    s.radioSettings["time.port"] = "6767";
    list.push_back(s);

    s = Variant("wifi-enterprise", "Wi-Fi sensor joined to a WPA2-Enterprise network");
    s.radioSettings["wlan.ssid"] = "CorpNet";
    s.radioSettings["wlan.channel"] = "1";
    s.radioSettings["wlan.user"] = "fieldtech";
    s.radioSettings["wlan.id"] = "fieldtech";
    s.radioSettings["wlan.password"] = "corp-pass-1";
    s.radioSettings["comm.remote"] = "WAWPA2";
    s.networks.push_back({"CorpNet", "00:1a:2b:3c:4d:70", 1, -55, "WPA2-ENT", "corp-pass-1"});
    list.push_back(s);

    s = Variant("wifi-static", "Wi-Fi sensor with a static address and a named destination");
    s.radioSettings["ip.dhcp"] = "0";
    s.radioSettings["ip.address"] = "192.168.1.80";
    s.radioSettings["ip.netmask"] = "255.255.255.0";
    s.radioSettings["ip.gateway"] = "192.168.1.1";
    s.radioSettings["dns.address"] = "192.168.1.1";
    // With the host address all zeros, the destination comes from the DNS name. Per the header,
    // the simulated radio resolves any name to hostAddress.
    s.radioSettings["ip.host"] = "0.0.0.0";
    s.radioSettings["dns.name"] = "collector.plant.example";
    s.radioSettings["dns.backup"] = "collector.plant.example";
    list.push_back(s);

    s = Variant("wifi-9600", "Wi-Fi sensor whose radio UART was left at 9600 bit/s");
    s.radioBaud = 9600;
    list.push_back(s);

    s = Variant("wifi-out-of-range", "Configured Wi-Fi sensor whose network is not in range");
    // Removing the first and last entries removes both "PlantFloor" access points, so the saved
    // network is nowhere in range.
    s.networks.erase(s.networks.begin());
    s.networks.pop_back();
    list.push_back(s);

    s = Variant("wifi-no-networks", "Wi-Fi sensor with no access point in range at all");
    s.networks.clear();
    list.push_back(s);

    // Because v runs from 1 to 16, kVersionTexts[v - 1] stays inside the 16-entry table. Versions
    // 1 to 13 (up to "2.38") get the RN-131 module, and 14 to 16 get the RN-171.
    for (int v = 1; v <= 16; ++v) {
        char name[32];
        char description[96];
        std::snprintf(name, sizeof name, "wifi-v%d", v);
        std::snprintf(description, sizeof description,
                      "Wi-Fi temperature sensor, radio firmware %s (version number %d)",
                      kVersionTexts[v - 1], v);
        s = Variant(name, description);
        s.firmware = kVersionTexts[v - 1];
        s.module = v <= 13 ? "RN-131" : "RN-171";
        s.radioSettings["wlan.auth"] = Wpa2Code(v);
        AddScanNeighbours(s);
        list.push_back(s);
    }

    s = Variant("digi-xsc", "Temperature sensor with a Digi XSC 900 MHz modem");
    s.radio = TSimRadioKind::DigiXsc;
    list.push_back(s);

    s = Variant("digi-zigbee", "Humidity/temperature sensor with a Digi ZigBee modem");
    s.radio = TSimRadioKind::DigiZigbee;
    s.boardId = BoardId(0x52, "E1A2B40C", 0x00, 0x00);
    list.push_back(s);

    s = Variant("no-radio", "Temperature sensor without a radio module");
    s.radio = TSimRadioKind::None;
    list.push_back(s);

    // Here 63 << 2 is 252, printed as "FC". Setting hasElement makes the virtual sensor build the
    // CO2 element behind the board.
    s = Variant("co2", "Wi-Fi CO2 sensor (element behind the pass-through) with temperature");
    s.boardId = BoardId(0x76, "E1A2B410", 63 << 2, 59);
    s.hasElement = true;
    s.blocks["A4"] = "07D004000000";
    list.push_back(s);
    return list;
}

}  // namespace

const std::vector<TScenario>& ScenarioPresets() {
    // The local static is built on the first call, and C++ guarantees that happens only once even
    // across threads. Later calls return the same vector, so references to it stay valid for the
    // whole run.
    static const std::vector<TScenario> presets = BuildPresets();
    return presets;
}
