/*
 * Tests the pure text parsers, with no cable involved. They map numeric versions to table rows,
 * read the version from a prompt, split and check command replies, and parse directory listings
 * into image numbers and versions. Row and Listing build listing text in the layout ParseFileList
 * expects, so tests can vary the name column and where a listing is cut off.
 */
#include <gtest/gtest.h>

#include "core/text_utils.h"
#include "engine/radio_reply.h"
#include "engine/radio_version.h"
#include "engine/wifi_directory.h"

namespace {

TEST(RadioVersion, TableBoundaries) {
    struct Case {
        int v;
        int number;
    };
    // Each row's lower bound and the value just below it.
    const Case cases[] = {
        {1, 1},     {839, 1},   {840, 2},   {849, 2},    {850, 3},   {1149, 3},  {1150, 4},
        {1179, 4},  {1180, 5},  {1209, 5},  {1210, 6},   {1229, 6},  {1230, 7},  {1249, 7},
        {1250, 8},  {2099, 8},  {2100, 9},  {2259, 9},   {2260, 10}, {2269, 10}, {2270, 11},
        {2319, 11}, {2320, 12}, {2359, 12}, {2360, 13},  {3999, 13}, {4000, 14}, {4749, 14},
        {4750, 15}, {4809, 15}, {4810, 16}, {99000, 16},
    };
    for (const Case& c : cases) {
        // The input is streamed so that a failing bound names its value.
        EXPECT_EQ(RadioVersionNumber(c.v), c.number) << c.v;
    }
}

TEST(RadioVersion, PromptParsing) {
    struct Case {
        const char* reply;
        bool found;
        int number;
        bool newer;
        const char* text;
    };
    // Going by these cases, the prompt text maps to the table as the version times 1000. For
    // example, 0.84 gives 840 and row 2, and 4.81 gives 4810 and row 16. Suffixes such as "b" or
    // "-r1" are dropped from the text, while "2.45.1" is kept whole.
    const Case cases[] = {
        {"\r\n<4.41> ", true, 14, true, "4.41"},
        {"<2.45b> ", true, 13, false, "2.45"},  // 2.45 lies in the row 2.36 up to 4.00
        {"<4.41-r1> ", true, 14, true, "4.41"},
        {"<0.00> ", true, 0, false, "0.00"},
        {"<2.45.1> ", true, 13, false, "2.45.1"},
        {"<4.02> ", true, 14, false, "4.02"},
        {"<4.03> ", true, 14, true, "4.03"},
        {"<4.81> ", true, 16, true, "4.81"},
        {"<0.84> ", true, 2, false, "0.84"},
        {"old <1.0> then <2.32> ", true, 12, false, "2.32"},  // the last prompt counts
        {"CMD\r\n", false, 0, false, ""},
        {"<4.41 no close", false, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        TRadioVersion version;
        // Presetting 7 shows that every case writes number: a reply with no prompt at all leaves
        // 0.
        version.number = 7;
        EXPECT_EQ(ParseRadioVersion(c.reply, version), c.found);
        EXPECT_EQ(version.number, c.number);
        EXPECT_EQ(version.newer, c.newer);
        EXPECT_EQ(version.text, c.text);
    }
    // A version that reads as nothing keeps the number seen before.
    TRadioVersion version;
    version.number = 9;
    EXPECT_FALSE(ParseRadioVersion("<abc> ", version));
    EXPECT_EQ(version.number, 9);
}

TEST(RadioReply, SplitReplyLines) {
    struct Case {
        std::string reply;
        std::string stop;
        bool echoFound;
        std::vector<std::string> lines;
    };
    // Lines are taken between the echo line and the stop text. A trailing piece without a line end
    // is dropped, and an echo that was not found yields no lines.
    const Case cases[] = {
        {"get ip\r\r\nIP=1.2.3.4\r\nNM=255.0.0.0\r\n<4.41> ",
         "> ",
         true,
         {"IP=1.2.3.4", "NM=255.0.0.0"}},
        {"show net\r\r\nSSid=x\r\nLinks=1\r\nafter\r\n", "Links=", true, {"SSid=x"}},
        {"get ip\r\r\nIP=1\r\nno line end", "> ", true, {"IP=1"}},
        {"get ip\r\r\n", "> ", true, {}},
        {"get", "> ", false, {}},
        // A stray byte after the echo, inside it, or a lost one: the first line is not cut.
        {"get ip\rX\r\nIF=UP\r\nIP=1\r\n<4.41> ", "> ", false, {}},
        {"get ip\r\rX\nIF=UP\r\nIP=1\r\n<4.41> ", "> ", false, {}},
        {"get iXp\r\r\nIF=UP\r\nIP=1\r\n<4.41> ", "> ", false, {}},
        {"get ip\r\nIF=UP\r\nIP=1\r\n<4.41> ", "> ", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // The echo each case expects follows from how its reply starts.
        EXPECT_EQ(SplitReplyLines(c.reply, StartsWith(c.reply, "show") ? "show net" : "get ip",
                                  c.stop, lines),
                  c.echoFound)
            << c.reply;
        EXPECT_EQ(lines, c.lines) << c.reply;
    }
}

TEST(RadioReply, SettingsListing) {
    struct Case {
        const char* name;
        std::string reply;
        bool listing;
    };
    // A listing needs an exact echo, name=value lines with a name before each "=", no stray CR,
    // and a reply that ends right on its prompt.
    const Case cases[] = {
        {"whole", "get dns\r\r\nDNS=1.2.3.4\r\nName=gw\r\n<4.41> ", true},
        {"value may hold a \"=\"", "get dns\r\r\nName=a=b\r\n<4.41> ", true},
        {"no lines", "get dns\r\r\n<4.41> ", true},
        {"stray byte after the echo", "get dns\r\r\nX\r\nDNS=1.2.3.4\r\n<4.41> ", false},
        {"garbled name-value separator", "get dns\r\r\nDNS1.2.3.4\r\n<4.41> ", false},
        {"line without a name", "get dns\r\r\n=1.2.3.4\r\n<4.41> ", false},
        {"stray carriage return in a line", "get dns\r\r\nDNS=1.2\r.3.4\r\n<4.41> ", false},
        {"cut before its prompt", "get dns\r\r\nDNS=1.2.3.4\r\nName=g", false},
        {"ended early by \"> \" in a value", "get dns\r\r\nDNS=1.2.3.4\r\nName=g> ", false},
        {"text after the prompt", "get dns\r\r\nDNS=1.2.3.4\r\n<4.41> X", false},
        {"garbled echo", "get dXns\r\r\nDNS=1.2.3.4\r\n<4.41> ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSettingsListing(c.reply, "get dns"), c.listing) << c.name;
    }
}

// A directory row with its name in the column the firmware uses.
std::string Row(int number, const std::string& name, int versionNumber) {
    // For Row(7, x, 14), "  7" is padded to 14 bytes, so the name starts right after them; for
    // versions of 13 and older it starts after 11.
    const size_t column = versionNumber > 13 ? 14 : 11;
    return PadRight(PadLeft(std::to_string(number), 3, ' '), static_cast<int>(column), ' ') + name +
           "\r\n";
}

std::string Listing(const std::vector<std::string>& rows, const std::string& tail) {
    std::string reply = "ls\r\r\nFL# SIZ FLAGS NAME\r\n";
    for (const auto& row : rows) {
        reply += row;
    }
    // An empty line closes the rows before the tail with the boot numbers.
    return reply + "\r\n" + tail;
}

TEST(WifiDirectory, ImagesAndBootNumbers) {
    const std::string reply =
        Listing({Row(3, "ccx_app_2", 14), Row(7, "wifly-EZX-441", 14), Row(9, "ccx_app_5", 14),
                 Row(11, "eap_app-EZX-112", 14), Row(12, "extant", 14)},
                "Boot=9, Backup=7\r\n<4.41> ");
    const TWifiImages images = ParseFileList(reply, 14);
    ASSERT_EQ(images.directory.size(), 5u);
    EXPECT_EQ(images.directory[1].Number, 7);
    EXPECT_EQ(images.directory[1].Name, "wifly-EZX-441");
    EXPECT_TRUE(images.hasCcxImages);
    // Highest version, number of the last "ccx_app_" entry.
    EXPECT_EQ(images.ccxImageVersion, 5);
    EXPECT_EQ(images.ccxImageNumber, 9);
    EXPECT_EQ(images.standardImageNumber, 7);
    EXPECT_EQ(images.eapImageNumber, 11);
    EXPECT_EQ(images.eapImageVersion, 112);
    EXPECT_EQ(images.bootImageNumber, 9);
    EXPECT_EQ(images.backupImageNumber, 7);
    EXPECT_TRUE(images.extAntennaFile);
    EXPECT_TRUE(IsCcxBooted(images));
    EXPECT_EQ(CcxVersionText(images), " 05");
    bool known = false;
    // Boot=9 is the ccx image, so asking with false needs a switch, and BootImageNumber then gives
    // 7, the standard image.
    EXPECT_TRUE(BootSwitchNeeded(images, false, known));
    EXPECT_TRUE(known);
    EXPECT_FALSE(BootSwitchNeeded(images, true, known));
    EXPECT_EQ(BootImageNumber(images, false), 7);
}

TEST(WifiDirectory, OlderColumnsAndOddListings) {
    // Firmware 13 and older put the name at column 12; GSX images stand in for EZX ones.
    TWifiImages images =
        ParseFileList(Listing({Row(2, "eap_app-GSX-101", 13), Row(4, "wifly-GSX-2.45", 13)},
                              "Boot=4, Backup=2\r\n> "),
                      13);
    ASSERT_EQ(images.directory.size(), 2u);
    EXPECT_EQ(images.directory[0].Name, "eap_app-GSX-101");
    EXPECT_EQ(images.eapImageNumber, 2);
    EXPECT_FALSE(images.hasCcxImages);
    EXPECT_EQ(images.ccxImageNumber, -1);
    bool known = false;
    EXPECT_FALSE(BootSwitchNeeded(images, true, known));
    EXPECT_TRUE(known);
    EXPECT_EQ(BootImageNumber(images, true), -1);

    // A boot number that is not a number ends the parsing with the fields unknown.
    images = ParseFileList(
        Listing({Row(3, "ccx_app_2", 14), Row(7, "wifly-EZX-441", 14)}, "Boot=x, Backup=7\r\n> "),
        14);
    EXPECT_EQ(images.bootImageNumber, -1);
    EXPECT_EQ(images.backupImageNumber, -1);
    EXPECT_EQ(images.ccxImageNumber, -1);
    EXPECT_FALSE(BootSwitchNeeded(images, true, known));

    // Without the header nothing is listed; a non-numeric row number is -1.
    EXPECT_TRUE(ParseFileList("ls\r\r\nnothing here\r\n> ", 14).directory.empty());
    // "abc" plus 11 spaces puts "config" at column 14.
    images = ParseFileList(Listing({"abc" + std::string(11, ' ') + "config\r\n"}, "> "), 14);
    ASSERT_EQ(images.directory.size(), 1u);
    EXPECT_EQ(images.directory[0].Number, -1);
    EXPECT_EQ(images.directory[0].Name, "config");
}

TEST(WifiDirectory, ListingCutOffByItsTimeOut) {
    // The last row lost its end ("ccx_app_12" arrived as "ccx_app_1"): no entry is made of it.
    std::string cut = Listing({Row(3, "ccx_app_2", 14), Row(7, "wifly-EZX-441", 14)}, "");
    // Dropping the CRLF of the empty line keeps the listing inside its rows.
    cut.resize(cut.size() - 2);  // no empty line after the rows yet
    // The 23 bytes are the 14 column bytes plus the 9 of "ccx_app_1", without the row's CRLF. So
    // the only ccx entry is ccx_app_2 at 3.
    cut += Row(9, "ccx_app_1", 14).substr(0, 23);
    const TWifiImages images = ParseFileList(cut, 14);
    ASSERT_EQ(images.directory.size(), 2u);
    EXPECT_EQ(images.directory[1].Name, "wifly-EZX-441");
    EXPECT_EQ(images.ccxImageNumber, 3);
    EXPECT_EQ(images.ccxImageVersion, 2);
}

}  // namespace
