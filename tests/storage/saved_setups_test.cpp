// Saved sensor and network setups: every field written and read back, the older files'
// plain keys, the defaults and mappings of the reading side, and owner-only files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "core/temp_folder.h"
#include "support/killed_writer.h"
#include "model/hex_fields.h"
#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"
#include "storage/ini_file.h"
#include "storage/saved_setups.h"

namespace {

// Every field is given a value other than its default, so a field that is dropped on writing or
// reading shows up in the round trip.
TSensorSetup FullSetup() {
    TSensorSetup s;
    s.SensorKind = {skExtendedDual, 42, 41, true, rtWifi, true, 2, false};
    s.DeviceType = TDeviceType::UsbProgrammer;
    TWifiNetworkSetup& n = s.Network;
    n.IsDynamic = false;
    n.StaticIP = "10.0.0.7";
    n.SubnetMask = "255.255.255.0";
    n.Gateway = "10.0.0.1";
    n.DNS = "10.0.0.2";
    n.Destination = "collector.example";
    n.DestinationPort = "6868";
    // A semicolon and quotes, which an INI reader might take as a comment or a quoted value.
    n.SSID = "Cold room; \"B\"";
    n.AuthenType = atWPA2PSK;
    n.Channel = 6;
    // 0x0421 is 1057, the value the CCX mask below holds as well.
    n.ChannelMask = 0x0421;
    n.Key = "0123456789ABCDEF0123456789";
    n.SelectedKey = 3;
    // A space, "=", ";", "#" and brackets, each of which can mean something to an INI parser.
    n.Phrase = "pa ss=phrase;#[x]";
    n.UserName = "tech";
    n.SupportCCX = true;
    n.UseCCX = true;
    n.CCXTransmitPeriod = 600;
    n.CCXChannelMask = 1057;
    n.CCXDataRate = 8;
    s.TransmitPeriod = 900;
    s.LoggingPeriod = 300;
    s.NoTries = 3;
    s.IDUser = "Tech 7";
    s.IDLocation = "Dock 3";
    TOEMAdvSensorSetup& a = s.AdvancedSetup;
    a.UsesExtended = true;
    a.ExEEU = {42, 41};
    a.ExIOType = {4, 5};
    a.ProbePollTime = 120;
    a.DisplayOnTime = 15;
    a.BatteryLow = 10;
    a.XmitStop = 5;
    a.SpeakerEnable = false;
    a.AttentionEnable = true;
    // Non-ASCII text, in the UTF-8 of this source file.
    a.SensorDesc = "Kühlraum 2";
    a.ChannelDesc = {"Flow", "Pressure"};
    a.ChannelName = {"Flow", "Prs"};
    a.ExChannel[0] = {0.0, 0.0, 10.0, 0.0, "%", 1};
    a.ExChannel[1] = {0.0, 0.0, 2.5, -25.0, "bar", 3};
    return s;
}

// Each test gets a fresh temporary folder. Members are built in declaration order, and file_'s
// initializer calls Path(), which needs folder_; so folder_ must stay declared before file_.
class SavedSetupsTest : public ::testing::Test {
  protected:
    std::string Path() const { return folder_.File("QuorvaneCfg.INI"); }
    TempFolder folder_;
    TIniFile file_{Path()};
    // Reading and writing options that tests change, such as EnableEnterprise and RadioType.
    TSavedSetupContext context_;
};

}  // namespace

TEST_F(SavedSetupsTest, EveryFieldSurvivesWritingAndReading) {
    const TSensorSetup written = FullSetup();
    ASSERT_TRUE(WriteSensorSetup(file_, "Freezers", written, context_));
    // Reading through a newly loaded file makes the comparison use what reached the disk, not what
    // file_ holds in memory.
    TIniFile reopened(Path());
    ASSERT_TRUE(reopened.Load());
    TSensorSetup read;
    ASSERT_TRUE(ReadSensorSetup(reopened, "Freezers", read, context_));
    EXPECT_EQ(read.SensorKind, written.SensorKind);
    TWifiNetworkSetup expectedNetwork = written.Network;
    expectedNetwork.SupportCCX = false;  // a property of the sensor, not of the setup
    EXPECT_EQ(read.Network, expectedNetwork);
    EXPECT_EQ(read.TransmitPeriod, 900);
    EXPECT_EQ(read.LoggingPeriod, 300);
    EXPECT_EQ(read.NoTries, 3);
    EXPECT_EQ(read.IDUser, "Tech 7");
    EXPECT_EQ(read.IDLocation, "Dock 3");
    TOEMAdvSensorSetup expectedAdvanced = written.AdvancedSetup;
    EXPECT_EQ(read.AdvancedSetup, expectedAdvanced);
    // The secrets are not in the file as they are typed.
    const std::string text = TempFolder::Read(Path());
    // Neither the phrase nor the key appears in the file as typed.
    EXPECT_EQ(text.find("pa ss=phrase"), std::string::npos);
    EXPECT_EQ(text.find("0123456789ABCDEF"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(Path().c_str(), &info), 0);
    // The setups file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // An unknown name reads as false, and the list holds only the one setup written.
    EXPECT_FALSE(ReadSensorSetup(reopened, "Unknown", read, context_));
    ASSERT_EQ(ListSensorSetups(reopened).size(), 1u);
    EXPECT_EQ(ListSensorSetups(reopened)[0].Name, "Freezers");
}

TEST_F(SavedSetupsTest, NetworkSetupAlone) {
    const TWifiNetworkSetup written = FullSetup().Network;
    // The network setup is written and read through the same file_, without reloading it.
    ASSERT_TRUE(WriteNetworkSetup(file_, "Plant WLAN", written));
    TWifiNetworkSetup read;
    ReadNetworkSetup(file_, "Plant WLAN", read, context_);
    TWifiNetworkSetup expected = written;
    expected.SupportCCX = false;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(ListNetworkSetups(file_), std::vector<std::string>({"Plant WLAN"}));
}

// Files of older versions and of other systems, and the rules of the reading side.
TEST_F(SavedSetupsTest, ReadingRules) {
    {
        // An older file written byte for byte with CRLF line ends. It holds a plain key and
        // phrase, a channel mask given as a list, a numeric authentication type and "NoReports" in
        // place of "NoTries".
        std::ofstream out(Path(), std::ios::binary);
        out << "[Old]\r\nSensorKind=3\r\nKeyNum=ABCDEF\r\nPhrase=plain words\r\nAuthenType=4\r\n"
               "ChannelMask=1,14\r\nRadioType=1\r\nNoReports=2\r\n"
               "[Beacon]\r\nSensorKind=2\r\nRadioType=1\r\n";
    }
    ASSERT_TRUE(file_.Load());
    TSensorSetup read;
    ASSERT_TRUE(ReadSensorSetup(file_, "Old", read, context_));
    // The plain "KeyNum" becomes the key and the phrase is taken as it stands. The list "1,14"
    // reads as the mask 1057; the missing port reads as "6767"; and "NoReports=2" gives two tries.
    EXPECT_EQ(read.Network.Key, "ABCDEF");
    EXPECT_EQ(read.Network.Phrase, "plain words");
    EXPECT_EQ(read.Network.AuthenType, atWPA2PSK);  // enterprise not offered
    EXPECT_EQ(read.Network.ChannelMask, 1057);
    EXPECT_EQ(read.Network.DestinationPort, "6767");
    EXPECT_EQ(read.NoTries, 2);
    // The same authentication type of 4 reads as WPA2 Enterprise once the context offers
    // enterprise.
    context_.EnableEnterprise = true;
    ASSERT_TRUE(ReadSensorSetup(file_, "Old", read, context_));
    EXPECT_EQ(read.Network.AuthenType, atWPA2Enterprise);
    // The [Beacon] section writes "RadioType=1", yet its identity comes back with rtNone.
    EXPECT_EQ(ReadSetupIdentity(file_, "Beacon").RadioType, rtNone);

    // Digi XSC lists count the tries after the first send.
    context_.RadioType = rtDigiXSC;
    // Three tries are stored as "NoReports=2" under Digi XSC, and reading turns that back into
    // three.
    TSensorSetup digi = FullSetup();
    digi.NoTries = 3;
    ASSERT_TRUE(WriteSensorSetup(file_, "Digi", digi, context_));
    // The default of -1 would show that the key was never written.
    EXPECT_EQ(file_.ReadInteger("Digi", "NoReports", -1), 2);
    ASSERT_TRUE(ReadSensorSetup(file_, "Digi", read, context_));
    EXPECT_EQ(read.NoTries, 3);
}

// SetupNameError returns an empty text for an allowed name; its second argument chooses between
// sensor and network setups. "]", a leading "[" and a line break are refused for both kinds.
// "Settings" and "commands" are refused only for sensor setups.
TEST_F(SavedSetupsTest, NamesTypedByTheUser) {
    const struct {
        const char* name;
        bool sensorSetupAllowed;
        bool networkSetupAllowed;
    } cases[] = {
        {"Freezers 2 (north)", true, true},
        {"K\xC3\xBChlraum", true, true},
        {"a]b", false, false},
        {"[x", false, false},
        {"two\nlines", false, false},
        {"Settings", false, true},
        {"commands", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetupNameError(c.name, true).empty(), c.sensorSetupAllowed) << c.name;
        EXPECT_EQ(SetupNameError(c.name, false).empty(), c.networkSetupAllowed) << c.name;
        // WriteSensorSetup refuses exactly the names that SetupNameError refuses, and writes
        // nothing for them.
        EXPECT_EQ(WriteSensorSetup(file_, c.name, FullSetup(), context_), c.sensorSetupAllowed)
            << c.name;
    }
    // The settings' own section was not touched by a setup of its name.
    EXPECT_FALSE(file_.ValueExists("Settings", "SensorKind"));

    ASSERT_TRUE(WriteNetworkSetup(file_, "Plant", FullSetup().Network));
    // DeleteSavedSetup removes a network setup and a sensor setup alike from the same file.
    ASSERT_TRUE(DeleteSavedSetup(file_, "Plant"));
    ASSERT_TRUE(DeleteSavedSetup(file_, "Freezers 2 (north)"));
    // Reloading checks that the deletions reached the disk and that the other setup, "Kühlraum",
    // is still there.
    TIniFile reopened(Path());
    ASSERT_TRUE(reopened.Load());
    EXPECT_FALSE(reopened.SectionExists("Plant"));
    EXPECT_FALSE(reopened.SectionExists("Freezers 2 (north)"));
    EXPECT_TRUE(reopened.SectionExists("K\xC3\xBChlraum"));
}

// A writer killed at any moment leaves the setup as it was before or after the write,
// never a mix of the two and never a broken file.
TEST_F(SavedSetupsTest, KilledWriterLeavesAWholeSetup) {
    TSensorSetup first = FullSetup();
    // The second setup differs in fields spread over the network, the timing, the identity and the
    // advanced channels. A write cut short would then read back as a mix of the two setups.
    TSensorSetup second = FullSetup();
    second.Network.SSID = "Second network";
    second.Network.Phrase = "another phrase";
    second.TransmitPeriod = 1800;
    second.IDLocation = "Dock 9";
    second.AdvancedSetup.ExChannel[1].Units = "psi";
    // The two setups as a read gives them back (fields the file does not keep are defaults).
    TSensorSetup firstRead;
    TSensorSetup secondRead;
    ASSERT_TRUE(WriteSensorSetup(file_, "Freezers", second, context_));
    ASSERT_TRUE(ReadSensorSetup(file_, "Freezers", secondRead, context_));
    // The first setup is written last, so the file holds it before any writer is killed.
    ASSERT_TRUE(WriteSensorSetup(file_, "Freezers", first, context_));
    ASSERT_TRUE(ReadSensorSetup(file_, "Freezers", firstRead, context_));
    // The check below can tell the two setups apart only if their reads differ.
    ASSERT_NE(firstRead, secondRead);
    bool secondSeen = false;
    // Made on a child's first write, so that each child loads the file as it is at that moment.
    std::unique_ptr<TIniFile> writer;  // made in each child
    // The write step alternates the second and first setups by count. The check reloads the file
    // and returns an empty text when it holds one whole setup, or else a complaint.
    const std::string complaint = KillWriterRepeatedly(
        KillsPerFileKind(200), [](int) {},
        [&](int i) {
            if (!writer) {
                writer = std::make_unique<TIniFile>(Path());
                writer->Load();
            }
            WriteSensorSetup(*writer, "Freezers", i % 2 == 0 ? second : first, context_);
        },
        [&]() -> std::string {
            TIniFile reader(Path());
            TSensorSetup read;
            if (!reader.Load() || !ReadSensorSetup(reader, "Freezers", read, context_)) {
                return "no setup to read";
            }
            // Seeing the second setup proves that at least one write went through before a kill.
            secondSeen = secondSeen || read == secondRead;
            return read == firstRead || read == secondRead ? "" : "a mixed setup";
        });
    EXPECT_EQ(complaint, "");
    EXPECT_TRUE(secondSeen) << "the writer never wrote";
}
