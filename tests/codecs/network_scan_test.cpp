/*
 * Checks the path of a network scan through the codecs. BuildScanScript chooses the commands for a
 * radio firmware version, and PrepareScanLines turns the collected replies into lines.
 * ParseScanLines reads the rows of each layout into a TNetworkList, FilterNetworks keeps one entry
 * per access point, and the security helpers map codes and texts to an authentication type. The
 * version number passed to each step picks the layout or command set. The tests share only kMac
 * and the helpers that compare parsed rows with expected ones.
 */
#include <gtest/gtest.h>

#include "codecs/network_scan.h"
#include "script_text.h"

namespace {

// Expected content of one parsed row. code defaults to -1 and info to empty, the values left by
// layouts that do not carry them.
struct TRow {
    TRow(std::string s, std::string m, int ch, std::string sec, int r, int c = -1,
         std::string i = "")
        : ssid(std::move(s)),
          mac(std::move(m)),
          channel(ch),
          security(std::move(sec)),
          rssi(r),
          code(c),
          info(std::move(i)) {}
    std::string ssid;
    std::string mac;
    int channel;
    std::string security;
    int rssi;
    int code;
    std::string info;
};

// ASSERT on the size stops before indexing past the shorter list, and the trace tags each failure
// with its row.
void ExpectRows(const TNetworkList& networks, const std::vector<TRow>& rows) {
    ASSERT_EQ(networks.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(networks[i].SSID, rows[i].ssid);
        EXPECT_EQ(networks[i].MAC, rows[i].mac);
        EXPECT_EQ(networks[i].Channel, rows[i].channel);
        EXPECT_EQ(networks[i].Security, rows[i].security);
        EXPECT_EQ(networks[i].RSSI, rows[i].rssi);
        EXPECT_EQ(networks[i].SecurityCode, rows[i].code);
        EXPECT_EQ(networks[i].Info, rows[i].info);
    }
}

// Also checks that the count ParseScanLines returns equals the rows it appended, so every case
// tests the return value too.
TNetworkList Parse(int v, const std::vector<std::string>& lines) {
    TNetworkList networks;
    const int added = ParseScanLines(v, lines, networks);
    EXPECT_EQ(added, static_cast<int>(networks.size()));
    return networks;
}

// Upper case, while the scanned lines give the MAC in lower case: the parser upper-cases it.
const std::string kMac = "00:1A:2B:3C:4D:5E";

}  // namespace

TEST(ScanScriptTest, OldRadiosRebootNewerOnesLeaveTheNetwork) {
    // Below 9 the radio is rebooted before the scan, and the scan reply is collected with a 5000
    // ms time-out.
    const TCmdScript old = BuildScanScript(8);
    EXPECT_EQ(CommandTexts(old),
              (std::vector<std::string>{"!REBOOT", "!DELAY 500", "2MODEMCMD", "scan"}));
    EXPECT_TRUE(ItemOf(old, "scan").Collect);
    EXPECT_EQ(ItemOf(old, "scan").Timeout, 5000);
    EXPECT_EQ(ItemOf(old, "scan").SubKind, 0);

    // From 9 the radio stops joining and leaves the network instead. The leave reply is not
    // collected, and the scan is collected for 3100 ms, 100 more than the delay before it.
    const TCmdScript newer = BuildScanScript(9);
    EXPECT_EQ(CommandTexts(newer),
              (std::vector<std::string>{"set wlan join 0", "leave", "!DELAY 3000", "scan"}));
    EXPECT_FALSE(ItemOf(newer, "leave").Collect);
    EXPECT_EQ(ItemOf(newer, "scan").Timeout, 3100);
    EXPECT_EQ(ItemOf(newer, "scan").SubKind, 2);  // until the time-out
}

TEST(ScanLinesTest, NewerRadiosKeepOneTextFromItsScanLine) {
    // No replies give no value at all, unlike a present but empty list.
    EXPECT_FALSE(PrepareScanLines({}, 9).has_value());
    const TReplyList old = {"SCAN:Found 1", "row"};
    EXPECT_EQ(*PrepareScanLines(old, 8), old);
    // In the newer layout, the reply that echoes scan is split at its line ends. The echo, the
    // prompt line and empty pieces are dropped, and the %%A0 reply is ignored.
    const TReplyList newer = {"%%A0=0004B0",
                              "scan\r\r\n<4.41> \r\nSCAN:Found 1\r\nrow\r\nEND:\r\n"};
    EXPECT_EQ(*PrepareScanLines(newer, 14),
              (std::vector<std::string>{"SCAN:Found 1", "row", "END:"}));
    // A reply holding only the echo and the prompt yields a present, empty list.
    EXPECT_TRUE(PrepareScanLines({"scan\r\r\n<4.41> "}, 14)->empty());
}

TEST(ScanParseTest, EveryRowLayout) {
    struct Case {
        int v;
        std::vector<std::string> lines;
        std::vector<TRow> rows;
    };
    // At 3 the SSID runs to the last closing parenthesis, keeping "Plant (2)". At 6 a row without
    // dBm gives na for both SSID and security. At 9 the columns are fixed and trailing blanks are
    // dropped. At 10 the SSID is all text after the eighth comma, with commas and leading blanks
    // kept. The fourth field is the security code, and xx gives Unknown and -1.
    const std::vector<Case> cases = {
        {1,
         {"SCAN:Found 2", "  6     00:1a:2b:3c:4d:5e   -48     (PlantFloor)",
          " 11     00:1a:2b:3c:4d:66   -75     ()"},
         {{"PlantFloor", kMac, 6, "na", -48}, {"", "00:1A:2B:3C:4D:66", 11, "na", -75}}},
        {3,
         {"SCAN:Found 1", "  6 00:1a:2b:3c:4d:5e   -48     (Plant (2))"},
         {{"Plant (2)", kMac, 6, "na", -48}}},
        {6,
         {"SCAN:Found 3", "  6 00:1a:2b:3c:4d:5e  -48  dBm WPA2 (PlantFloor)",
          "  1 00:1a:2b:3c:4d:60  -71  dBm Open ()", "  3 00:1a:2b:3c:4d:64  -80  no security"},
         {{"PlantFloor", kMac, 6, "WPA2", -48},
          {"", "00:1A:2B:3C:4D:60", 1, "Open", -71},
          {"na", "00:1A:2B:3C:4D:64", 3, "na", -80}}},
        {9,
         {"SCAN:Found 2", " 1PlantFloor             6  -48WPA2PSK 00:1a:2b:3c:4d:5e infra     ",
          " 2                       9  -83WPA2PSK 00:1a:2b:3c:4d:72 infra     ", "END:"},
         {{"PlantFloor", kMac, 6, "WPA2PSK", -48, -1, "infra"},
          {"", "00:1A:2B:3C:4D:72", 9, "WPA2PSK", -83, -1, "infra"}}},
        {10,
         {"SCAN:Found 3", "01,06,-48,04,1104,28,00,00:1a:2b:3c:4d:5e,  Plant,Floor",
          "02,04,-62,03,1104,28,00,00:1a:2b:3c:4d:74,Mixed",
          "03,01,-58,xx,1104,28,00,00:1a:2b:3c:4d:76,"},
         {{"  Plant,Floor", kMac, 6, "WPA2-PSK", -48, 4},
          {"Mixed", "00:1A:2B:3C:4D:74", 4, "WPA/WPA2-PSK", -62, 3},
          {"", "00:1A:2B:3C:4D:76", 1, "Unknown", -58, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version number " + std::to_string(c.v));
        ExpectRows(Parse(c.v, c.lines), c.rows);
    }
}

TEST(ScanParseTest, EndsAndSkips) {
    // No networks: the count line ends the parsing.
    EXPECT_TRUE(Parse(14, {"SCAN:Found 0", "01,06,-48,04,1104,28,00,00:1a:2b:3c:4d:5e,X"}).empty());
    // An empty line ends it too.
    EXPECT_TRUE(Parse(14, {"", "01,06,-48,04,1104,28,00,00:1a:2b:3c:4d:5e,X"}).empty());
    // Below 10 the first line is never a row.
    EXPECT_TRUE(Parse(6, {"  6 00:1a:2b:3c:4d:5e  -48  dBm WPA2 (A)"}).empty());
    // From 9 on a row out of sequence is skipped and the running index stays.
    const TNetworkList rows =
        Parse(9, {
                     "SCAN:Found 3",
                     " 1A                      6  -48WPA2PSK 00:1a:2b:3c:4d:5a x",
                     " 3C                      6  -48WPA2PSK 00:1a:2b:3c:4d:5c x",
                     " 2B                      6  -48WPA2PSK 00:1a:2b:3c:4d:5b x",
                 });
    // Found 3, but the row numbered 3 comes second and is dropped. The row numbered 2 still
    // follows row 1, so two rows remain and the second is B.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].SSID, "B");
    // Header lines.
    EXPECT_TRUE(Parse(14, {"SCAN,x", "<4.41> ", "Num SSID Ch RSSI"}).empty());
}

TEST(ScanParseTest, ShortGarbledOrCutRowsGiveNoRow) {
    struct Case {
        int v;
        std::string line;
    };
    // Each line follows "SCAN:Found 1" and must give no row: cut MACs, missing RSSI or SSID
    // fields, a non-number where the channel or RSSI stands, a bad hex digit, raw bytes, and an
    // empty line.
    const std::vector<Case> cases = {
        {1, "  6     00:1a:2b:3c"},
        {3, "  6 00:1a:2b:3c:4d:5e  "},
        {3, "  x 00:1a:2b:3c:4d:5e   -48     (A)"},
        {6, "  6 00:1a:2b:3c:4d:5e  "},
        {6, "  6 00:1a:2b:3c:4d:5e  abc  dBm WPA2 (A)"},
        {6, "  6 00:1a:2b:3c:4?:5e  -48  dBm WPA2 (A)"},
        {6, std::string("\x01\xff\x80", 3)},
        {9, " 1PlantFloor             6  -48WPA2PSK 00:1a:2b:3c"},
        {9, " 1"},
        {14, "01,06,-48,04,1104,28,00,00:1a:2b:3c:4d:5e"},
        {14, "01,06,-48,04,1104,28,00,00:1a:2b,X"},
        {14, "01,xx,-48,04,1104,28,00,00:1a:2b:3c:4d:5e,X"},
        {14, "01,06,,04,1104,28,00,00:1a:2b:3c:4d:5e,X"},
        {14, "01,,,,,,,,,,,,"},
        {20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(Parse(c.v, {"SCAN:Found 1", c.line}).empty());
    }
}

TEST(ScanFilterTest, StrongestReadingOfEachAccessPointAndName) {
    const TNetworkList all = {
        {"Plant", "00:1A:2B:3C:4D:5E", 6, "WPA2", -70, ""},
        {"Plant", "00:1A:2B:3C:4D:5E", 6, "WPA2", -70, ""},  // a repeat
        {"Plant", "00:1A:2B:3C:4D:5E", 11, "WPA2", -45, ""},
        {"Office", "00:1A:2B:3C:4D:60", 1, "Open", -71, ""},
        {"Plant", "00:1A:2B:3C:4D:66", 11, "WPA2", -75, ""},
        {"", "00:1A:2B:3C:4D:72", 9, "WPA2", -83, ""},
    };
    // Rows sharing a MAC collapse to the strongest RSSI: -45 beats two readings of -70, even
    // though it was seen on another channel. 4D:66 shares the name Plant but keeps its own row.
    // The result runs from weakest to strongest.
    const TNetworkList filtered = FilterNetworks(all);
    std::vector<std::pair<std::string, int>> shown;
    for (const TNetworkView& n : filtered) {
        shown.emplace_back(n.MAC, n.RSSI);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{"00:1A:2B:3C:4D:72", -83},
                                                               {"00:1A:2B:3C:4D:66", -75},
                                                               {"00:1A:2B:3C:4D:60", -71},
                                                               {"00:1A:2B:3C:4D:5E", -45}}));
    EXPECT_TRUE(FilterNetworks({}).empty());
}

TEST(ScanSecurityTest, CodesTextsAndModes) {
    struct Case {
        int code;
        const char* name;
        TAuthenType type;
    };
    // Codes -1 and 5 read Unknown and fall back to open, and codes 6 and 8 both map to the
    // enterprise type.
    const std::vector<Case> cases = {
        {-1, "Unknown", atOpen},
        {0, "Open", atOpen},
        {1, "WEP", atWEP},
        {2, "WPA-PSK", atWPAPSK},
        {3, "WPA/WPA2-PSK", atWPA2PSK},
        {4, "WPA2-PSK", atWPA2PSK},
        {5, "Unknown", atOpen},
        {6, "WPA-Enterprise", atWPA2Enterprise},
        {8, "WPA2-Enterprise", atWPA2Enterprise},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanSecurityName(c.code), c.name) << c.code;
        EXPECT_EQ(ScanSecurityType(c.code), c.type) << c.code;
    }
    // At 6 and 9 the type comes from the security text. At 9 WPAv1 gives WPA-PSK, and at 3 na
    // gives open.
    EXPECT_EQ(SecurityTypeFromText("wpa", 6), atWPAPSK);
    EXPECT_EQ(SecurityTypeFromText("WPA2", 6), atWPA2PSK);
    EXPECT_EQ(SecurityTypeFromText("WPA2ENT", 6), atWPA2Enterprise);
    EXPECT_EQ(SecurityTypeFromText("WPAv1", 9), atWPAPSK);
    EXPECT_EQ(SecurityTypeFromText("WPA2PSK", 9), atWPA2PSK);
    EXPECT_EQ(SecurityTypeFromText("na", 3), atOpen);
    TNetworkView row;
    row.Security = "WEP";
    row.SecurityCode = 4;
    // Below 10 the row's text decides (WEP). From 10 the numeric code decides (4, WPA2-PSK).
    EXPECT_EQ(NetworkSecurityType(row, 9), atWEP);
    EXPECT_EQ(NetworkSecurityType(row, 10), atWPA2PSK);
}
