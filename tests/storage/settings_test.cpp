/*
 * Tests the settings classes of two programs. Opening creates the folder and the first-run
 * defaults, copies older files once and keeps them as backups, and refuses unreadable files, links
 * and FIFOs. A lost "[Settings]" line is recovered. Readers have their defaults and range rules,
 * start-up keys are fixed when the file opens, and numbers are written in the user's locale. Each
 * test opens files in its own temporary folder and calls OpenSettings before any read or write.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "core/temp_folder.h"
#include "ini_fixture.h"
#include "storage/carbelin_settings.h"
#include "storage/quorvane_settings.h"

namespace {

// Quorvane's files in a temporary setup folder, opened the way the program opens them.
struct QuorvaneFiles {
    // The settings get their folder, the current file QuorvaneCfg.INI, the older file Quorvane.INI
    // that upgrades copy from, and a locale. A subfolder name places everything in a folder that
    // does not exist yet. The initializers use temp, then folder; so temp, folder and settings
    // must stay declared in that order.
    explicit QuorvaneFiles(const QLocale& locale = QLocale::c(), std::string subFolder = "")
        : folder(subFolder.empty() ? temp.Path() : temp.File(subFolder)),
          settings(folder, folder + "/QuorvaneCfg.INI", folder + "/Quorvane.INI", locale) {}

    std::string Path(const std::string& name) const { return folder + "/" + name; }
    std::string Text(const std::string& name) const { return TempFolder::Read(Path(name)); }
    bool Exists(const std::string& name) const {
        return QFile::exists(QString::fromStdString(Path(name)));
    }

    TempFolder temp;
    std::string folder;
    TQuorvaneSettings settings;
};

// A settings file that has been through its first run, with the given extra lines.
void WriteSettings(QuorvaneFiles& files, const std::string& lines, bool crlf = true) {
    // A "FirstTimeAt" line makes the file count as past its first run, so opening it writes no
    // first-run defaults.
    WriteFixture(files.Path("QuorvaneCfg.INI"),
                 "[Settings]\nFirstTimeAt=01/02/24 10:11:12\n" + lines, crlf);
}

// Opening creates the nested folders, stamps "FirstTimeAt" in a two-digit date and time form, and
// writes the first-run keys with CRLF line ends.
TEST(QuorvaneSettings, FirstRunCreatesFolderAndWritesDefaults) {
    QuorvaneFiles files(QLocale::c(), "a/b/Quorvane");
    ASSERT_EQ(files.settings.OpenSettings(), "");
    const std::string text = files.Text("QuorvaneCfg.INI");
    // The pattern ends in CRLF, so it checks the line end of the stamp too.
    EXPECT_TRUE(QRegularExpression("FirstTimeAt=\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\r\n")
                    .match(QString::fromStdString(text))
                    .hasMatch())
        << text;
    for (const char* line :
         {"MaxNumTries=5\r\n", "EnableEnterprise=0\r\n", "UseDisplayCCX=0\r\n",
          "XSCSerializeAddressEnable=1\r\n", "XSCDefaultAddr=505\r\n", "XSCDefaultHopTable=5\r\n",
          "XSCHoldOffs=5\r\n", "XSCPacketization=10\r\n", "XSCPowerLevel=-1\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(QuorvaneSettings, UpgradeCopiesOlderFilesOnceAndKeepsThemAsBackups) {
    QuorvaneFiles files;
    // An older settings file with a section of its own, and an older networks file. The two use
    // different line ends.
    WriteFixture(files.Path("Quorvane.INI"),
                 "[Settings]\nFirstTimeAt=05/06/07 08:09:10\nTempUnits=1\n"
                 "[Cold Room]\nTransmitPeriod=300\n",
                 false);
    WriteFixture(files.Path("Networks.INI"), "[Plant]\nSSID=PlantNet\n", true);
    ASSERT_EQ(files.settings.OpenSettings(), "");
    EXPECT_EQ(files.settings.ReadFirstTimeAt(), "05/06/07 08:09:10");
    EXPECT_EQ(files.settings.ReadTempUnits(), 1);
    // Section and key lookups ignore case: "cold room" finds [Cold Room].
    EXPECT_EQ(files.settings.SettingsFile().ReadInteger("cold room", "transmitperiod", 0), 300);
    EXPECT_EQ(files.settings.NetworksFile().ReadString("Plant", "SSID", ""), "PlantNet");
    // The older "FirstTimeAt" came along, so no first-run defaults were written.
    EXPECT_FALSE(files.settings.SettingsFile().ValueExists("Settings", "MaxNumTries"));
    EXPECT_FALSE(files.Exists("Quorvane.INI"));
    EXPECT_TRUE(files.Exists("Quorvane.BAK"));
    EXPECT_FALSE(files.Exists("Networks.INI"));
    EXPECT_TRUE(files.Exists("Networks.BAK"));

    // A later start does not upgrade again.
    WriteFixture(files.Path("Quorvane.INI"), "[Settings]\nTempUnits=2\n", false);
    TQuorvaneSettings again(files.folder, files.Path("QuorvaneCfg.INI"), files.Path("Quorvane.INI"),
                            QLocale::c());
    ASSERT_EQ(again.OpenSettings(), "");
    EXPECT_EQ(again.ReadTempUnits(), 1);
    EXPECT_TRUE(files.Exists("Quorvane.INI"));
}

// When the older file has no "FirstTimeAt", the upgrade still stamps one and writes the first-run
// defaults, and it keeps the older file's baud rate.
TEST(QuorvaneSettings, UpgradeWithoutFirstTimeStillWritesTheDefaults) {
    QuorvaneFiles files;
    WriteFixture(files.Path("Quorvane.INI"), "[Settings]\nBaud=9600\n", true);
    ASSERT_EQ(files.settings.OpenSettings(), "");
    EXPECT_EQ(files.settings.ReadBaud(), 9600);
    EXPECT_FALSE(files.settings.ReadFirstTimeAt().empty());
    EXPECT_EQ(files.settings.SettingsFile().ReadInteger("Settings", "MaxNumTries", 0), 5);
}

TEST(QuorvaneSettings, OpenErrors) {
    // Given with its length of 16, because it holds NUL bytes.
    const std::string garbage("[Settings]\n\0\0\xff\xfe", 16);
    {
        QuorvaneFiles files;
        WriteFixture(files.Path("QuorvaneCfg.INI"), garbage, false);
        // A file that cannot be parsed gives "Cannot open " and its path, and it is not rewritten.
        EXPECT_EQ(files.settings.OpenSettings(), "Cannot open " + files.Path("QuorvaneCfg.INI"));
        // The file is left as it was.
        EXPECT_EQ(files.Text("QuorvaneCfg.INI"), garbage);
    }
    {
        QuorvaneFiles files;
        WriteFixture(files.Path("NetworksCfg.INI"), garbage, false);
        // NetworksCfg.INI is found in the same folder without being named to the constructor; a
        // broken one fails the open in the same way.
        EXPECT_EQ(files.settings.OpenSettings(), "Cannot open " + files.Path("NetworksCfg.INI"));
    }
    {
        QuorvaneFiles files;
        WriteFixture(files.Path("Quorvane.INI"), garbage, false);
        // A broken upgrade source gives its own message, ending " to upgrade", and it is not moved
        // to a backup.
        EXPECT_EQ(files.settings.OpenSettings(),
                  "Cannot open " + files.Path("Quorvane.INI") + " to upgrade");
        EXPECT_TRUE(files.Exists("Quorvane.INI"));
    }
    {
        TempFolder temp;
        WriteFixture(temp.File("file"), "x", false);
        // The folder path runs through a regular file, so the folder cannot be made.
        TQuorvaneSettings settings(temp.File("file/sub"), temp.File("file/sub/Q.INI"), "");
        EXPECT_EQ(settings.OpenSettings(), "Cannot create folder: " + temp.File("file/sub"));
    }
}

// A settings file that is a link (planted in a shared folder, or kept elsewhere) is neither
// written through nor replaced, and one that is a FIFO does not hang the start: the program
// says why it cannot open the file and leaves everything as it was.
TEST(QuorvaneSettings, FilesThatAreNoPlainFilesAreRefusedAndLeftAlone) {
    // Each kind makes the file some other thing than a plain file and gives the expected message,
    // with %1 standing for the file's path.
    struct Kind {
        const char* name;
        std::function<void(const std::string& path, const std::string& victim)> make;
        std::string reason;
    };
    const Kind kinds[] = {
        {"a symbolic link",
         [](const std::string& path, const std::string& victim) {
             // The link points at victim.txt, whose text is checked below to prove that nothing
             // was written through the link.
             ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
         },
         "Cannot open %1: it is a symbolic link, and settings are not written through links"},
        {"a FIFO",
         [](const std::string& path, const std::string&) {
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         "Cannot read %1: it is not a regular file"},
    };
    // Both files opened at start-up are checked, each as both kinds.
    for (const char* file : {"QuorvaneCfg.INI", "NetworksCfg.INI"}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(file) + " as " + kind.name);
            QuorvaneFiles files;
            const std::string victim = files.Path("victim.txt");
            WriteFixture(victim, "[Other]\nKept=1\n", false);
            kind.make(files.Path(file), victim);
            EXPECT_EQ(files.settings.OpenSettings(),
                      QString::fromStdString(kind.reason)
                          .arg(QString::fromStdString(files.Path(file)))
                          .toStdString());
            EXPECT_EQ(files.Text("victim.txt"), "[Other]\nKept=1\n");
        }
    }
}

// A settings file whose "[Settings]" line was lost or broken is no first run: the program
// says that the file was damaged, keeps a copy of it as it was, and keeps every value it
// could still read, instead of writing the first-run defaults over them.
TEST(QuorvaneSettings, ADamagedSectionLineIsSaidAndItsValuesKept) {
    // Keys that come before any section line.
    const std::string keys = "FirstTimeAt=01/02/24 10:11:12\nMaxNumTries=4\nXSCPowerLevel=2\n";
    const std::string rest = "\n[Commands]\nCmd1=set wlan linkmon 5\n";
    // Lost, or broken and dropped; a key the file also holds in a "[Settings]" section of
    // its own keeps that value.
    const std::string own = "\n[Settings]\nMaxNumTries=3\n";
    // Three damaged forms: the keys with no section line, the keys under a broken "[Settings"
    // line, and the keys followed by a real [Settings] section. In the third form that section's
    // MaxNumTries=3 wins over the stray 4.
    for (const std::string& damaged : {keys + rest, "[Settings\n" + keys + rest, keys + own}) {
        SCOPED_TRACE(damaged);
        QuorvaneFiles files;
        WriteFixture(files.Path("QuorvaneCfg.INI"), damaged, true);
        // Kept to compare with the copy that the damage note names.
        const std::string asItWas = files.Text("QuorvaneCfg.INI");
        ASSERT_EQ(files.settings.OpenSettings(), "");
        const std::string note = files.settings.DamageNote();
        EXPECT_EQ(note.rfind("The settings file " + files.Path("QuorvaneCfg.INI") +
                                 " was damaged: its [Settings] line was lost. The ",
                             0),
                  0u)
            << note;
        EXPECT_EQ(files.settings.ReadFirstTimeAt(), "01/02/24 10:11:12");
        EXPECT_EQ(files.settings.ReadXSCPowerLevel(), 2);
        // What the section held itself stands.
        EXPECT_EQ(files.settings.ReadMaxNumTries(), damaged.ends_with(own) ? 3 : 4);
        const size_t copyAt = note.find("kept as ");
        ASSERT_NE(copyAt, std::string::npos) << note;
        // The copy's path starts after "kept as " (8 characters) and leaves out the note's last
        // character. A note ending "kept as /t/x.bak." gives "/t/x.bak".
        const std::string copy = note.substr(copyAt + 8, note.size() - copyAt - 9);
        EXPECT_EQ(TempFolder::Read(copy), asItWas);

        // A second open finds no damage and reads the same values, so the first open left a file
        // with its section line restored.
        TQuorvaneSettings again(files.folder, files.Path("QuorvaneCfg.INI"), "", QLocale::c());
        ASSERT_EQ(again.OpenSettings(), "");
        EXPECT_EQ(again.DamageNote(), "");
        EXPECT_EQ(again.ReadXSCPowerLevel(), 2);
    }
}

// A file holding only "FirstTimeAt" gets every reader's default.
TEST(QuorvaneSettings, DefaultsOfAFileWithoutKeys) {
    QuorvaneFiles files;
    WriteSettings(files, "");
    ASSERT_EQ(files.settings.OpenSettings(), "");
    TQuorvaneSettings& s = files.settings;
    EXPECT_TRUE(s.ReadQuickHelp());
    EXPECT_EQ(s.ReadBaud(), 19200);
    EXPECT_FALSE(s.ReadForceSensorCfg());
    EXPECT_TRUE(s.ReadStartWizMode());
    EXPECT_EQ(s.ReadTempUnits(), 2);
    EXPECT_EQ(s.ReadChannelMask(), "1,2,3,4,5,6,7,8,9,10,11");
    EXPECT_EQ(s.ReadRadioType(), 1);
    EXPECT_EQ(s.ReadMaxNumTries(), 5);
    EXPECT_FALSE(s.ReadXmitPeriodOverride());
    EXPECT_DOUBLE_EQ(s.ReadConnectWindow(), 0.0);
    // The substitute character defaults to byte 0x07.
    EXPECT_EQ(s.ReadSubstituteChar(), '\x07');
    EXPECT_EQ(s.ReadExternalAntenna(), -1);
    EXPECT_EQ(s.ReadWLanRate(), 8);
    EXPECT_EQ(s.ReadLowSignalThreshold(), -70);
    EXPECT_EQ(s.ReadLowSignalThresholdAve(), 1);
    EXPECT_EQ(s.ReadLowSignalThresholdLM(), 0);
    EXPECT_TRUE(s.ReadEnableClearLog());
    EXPECT_EQ(s.ReadRSSITransmitClass(), 3);
    EXPECT_TRUE(s.ReadXSCSerializeAddressEnable());
    EXPECT_FALSE(s.ReadXSCSerializeAddress());
    EXPECT_EQ(s.ReadXSCDefaultAddr(), 0x505);
    EXPECT_EQ(s.ReadXSCDefaultHopTable(), 5);
    EXPECT_EQ(s.ReadXSCSNHopTable(), 3);
    EXPECT_EQ(s.ReadXSCHoldOffs(), 5);
    EXPECT_EQ(s.ReadXSCPacketization(), 10);
    EXPECT_EQ(s.ReadXSCPowerLevel(), -1);
    EXPECT_EQ(s.ReadCCXChannelMask(), "1,6,11");
    EXPECT_TRUE(s.ReadForceEnterpriseIPStatic());
    EXPECT_TRUE(s.ReadDebugLog());
    EXPECT_FALSE(s.ReadCTTDebugLog());
    EXPECT_EQ(s.ReadDefaultPort(), 6767);
    EXPECT_EQ(s.ReadDestPortOverride(), 0);
    EXPECT_EQ(s.ReadLastTemplate(TDeviceType::UsbProgrammer), "");
    EXPECT_TRUE(s.ReadCommands().empty());
}

// One rule: the lines written under [Settings], a reader reduced to an int, and the value
// expected.
struct RuleCase {
    const char* lines;
    std::function<int(TQuorvaneSettings&)> read;
    int expected;
};

// ConnectWindow is scaled by ten before the int cast: 150 gives 100.0, -3 gives 0, and 4.5 gives
// 45. NaN, the infinities and 1e999 fall back to the default of 0. TempUnits outside 1 and 2 gives
// 2. RSSITransmitMultiple of 0 or 9 gives 3, 2 gives 1, and 3 or 6 gives 2.
TEST(QuorvaneSettings, EffectiveRules) {
    // SubstituteChar and XSCDefaultAddr are hex: "24" gives '$', and a bad text gives the default.
    // CR, LF, NUL and space are refused as substitutes. Some keys hold only with another key:
    // XSCSerializeAddress needs its Enable key, EnableCCX needs UseDisplayCCX, and
    // ExtendedCommandMode needs EnableEnterprise=2. DefaultPort falls back to DestPortOverride
    // when missing, and to 6767 when 0. DebugLog=-1 reads as true.
    const RuleCase cases[] = {
        {"ConnectWindow=150\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 1000},
        {"ConnectWindow=-3\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 0},
        {"ConnectWindow=4.5\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 45},
        // Not numbers a window can have: the key's default, as for any value that does not parse.
        {"ConnectWindow=nan\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 0},
        {"ConnectWindow=NaN\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 0},
        {"ConnectWindow=inf\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 0},
        {"ConnectWindow=+inf\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 0},
        {"ConnectWindow=-inf\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 0},
        {"ConnectWindow=1e999\n", [](auto& s) { return int(s.ReadConnectWindow() * 10); }, 0},
        {"TempUnits=1\n", [](auto& s) { return s.ReadTempUnits(); }, 1},
        {"TempUnits=3\n", [](auto& s) { return s.ReadTempUnits(); }, 2},
        {"TempUnits=0\n", [](auto& s) { return s.ReadTempUnits(); }, 2},
        {"RSSITransmitMultiple=0\n", [](auto& s) { return s.ReadRSSITransmitClass(); }, 3},
        {"RSSITransmitMultiple=9\n", [](auto& s) { return s.ReadRSSITransmitClass(); }, 3},
        {"RSSITransmitMultiple=2\n", [](auto& s) { return s.ReadRSSITransmitClass(); }, 1},
        {"RSSITransmitMultiple=3\n", [](auto& s) { return s.ReadRSSITransmitClass(); }, 2},
        {"RSSITransmitMultiple=6\n", [](auto& s) { return s.ReadRSSITransmitClass(); }, 2},
        {"XSCDefaultAddr=zz\n", [](auto& s) { return s.ReadXSCDefaultAddr(); }, 0x505},
        {"XSCDefaultAddr=1F\n", [](auto& s) { return s.ReadXSCDefaultAddr(); }, 0x1F},
        {"SubstituteChar=24\n", [](auto& s) { return int(s.ReadSubstituteChar()); }, '$'},
        {"SubstituteChar=\n", [](auto& s) { return int(s.ReadSubstituteChar()); }, 7},
        {"SubstituteChar=xy\n", [](auto& s) { return int(s.ReadSubstituteChar()); }, 7},
        // A blank's substitute that would end the radio's command line, or be a blank again.
        {"SubstituteChar=0D\n", [](auto& s) { return int(s.ReadSubstituteChar()); }, 7},
        {"SubstituteChar=0A\n", [](auto& s) { return int(s.ReadSubstituteChar()); }, 7},
        {"SubstituteChar=00\n", [](auto& s) { return int(s.ReadSubstituteChar()); }, 7},
        {"SubstituteChar=20\n", [](auto& s) { return int(s.ReadSubstituteChar()); }, 7},
        {"XSCSerializeAddress=1\nXSCSerializeAddressEnable=0\n",
         [](auto& s) { return int(s.ReadXSCSerializeAddress()); }, 0},
        {"XSCSerializeAddress=1\n", [](auto& s) { return int(s.ReadXSCSerializeAddress()); }, 1},
        {"EnableCCX=1\n", [](auto& s) { return int(s.ReadEnableCCX()); }, 0},
        {"EnableCCX=1\nUseDisplayCCX=1\n", [](auto& s) { return int(s.ReadEnableCCX()); }, 1},
        {"ExtendedCommandMode=1\n", [](auto& s) { return int(s.ReadExtendedCommandMode()); }, 0},
        {"ExtendedCommandMode=1\nEnableEnterprise=2\n",
         [](auto& s) { return int(s.ReadExtendedCommandMode()); }, 1},
        {"DestPortOverride=8000\n", [](auto& s) { return s.ReadDefaultPort(); }, 8000},
        {"DefaultPort=7000\nDestPortOverride=8000\n", [](auto& s) { return s.ReadDefaultPort(); },
         7000},
        {"DefaultPort=0\nDestPortOverride=8000\n", [](auto& s) { return s.ReadDefaultPort(); },
         6767},
        {"QuickHelp=0\n", [](auto& s) { return int(s.ReadQuickHelp()); }, 0},
        {"DebugLog=-1\n", [](auto& s) { return int(s.ReadDebugLog()); }, 1},
    };
    for (const RuleCase& c : cases) {
        // Each case opens its own folder, so no case sees another case's lines.
        QuorvaneFiles files;
        WriteSettings(files, c.lines);
        ASSERT_EQ(files.settings.OpenSettings(), "");
        EXPECT_EQ(c.read(files.settings), c.expected) << c.lines;
    }
}

TEST(QuorvaneSettings, StartUpKeysTakeEffectAtTheNextStart) {
    QuorvaneFiles files;
    WriteSettings(files, "EnableCCX=1\n");
    ASSERT_EQ(files.settings.OpenSettings(), "");
    // Written after the open, UseDisplayCCX changes neither its own reading nor EnableCCX until
    // the file is opened again.
    files.settings.SettingsFile().WriteBool("Settings", "UseDisplayCCX", true);
    EXPECT_FALSE(files.settings.ReadUseDisplayCCX());
    EXPECT_FALSE(files.settings.ReadEnableCCX());
}

TEST(QuorvaneSettings, WritesReachTheFileInTheUsersLocale) {
    // A German locale: "6,5" reads as 6.5, and numbers are written back with a decimal comma.
    QuorvaneFiles files(QLocale(QLocale::German, QLocale::Germany));
    WriteSettings(files, "ConnectWindow=6,5\n");
    ASSERT_EQ(files.settings.OpenSettings(), "");
    EXPECT_DOUBLE_EQ(files.settings.ReadConnectWindow(), 6.5);
    files.settings.WriteConnectWindow(4.5);
    files.settings.WriteTempUnits(1);
    // Each template key is numbered by device type: Beacon writes "LastTemplate3" and Counter
    // writes "LastTemplate0".
    files.settings.WriteLastTemplate("Beacon Room", TDeviceType::Beacon);
    files.settings.WriteLastTemplate("Cold Room", TDeviceType::Counter);
    files.settings.WriteQuickHelp(false);
    const std::string text = files.Text("QuorvaneCfg.INI");
    for (const char* line :
         {"ConnectWindow=4,5\r\n", "TempUnits=1\r\n", "LastTemplate3=Beacon Room\r\n",
          "LastTemplate0=Cold Room\r\n", "QuickHelp=0\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    EXPECT_EQ(files.settings.ReadLastTemplate(TDeviceType::Beacon), "Beacon Room");
    // TDeviceType::None reads "LastTemplate0", the key the counter's template was written to.
    EXPECT_EQ(files.settings.ReadLastTemplate(TDeviceType::None), "Cold Room");
}

TEST(QuorvaneSettings, CommandsInFileOrderAndSectionErasing) {
    QuorvaneFiles files;
    // The key "b" appears twice. Both values are kept, and each command keeps its place in the
    // file.
    WriteSettings(files,
                  "[Commands]\nb=set comm size 75\na=set ip flags 0x7\nb=set wlan linkmon 5\n"
                  "[Cold Room]\nTransmitPeriod=300\n",
                  false);
    WriteFixture(files.Path("NetworksCfg.INI"), "[Plant]\nSSID=x\n[Office]\nSSID=y\n", true);
    ASSERT_EQ(files.settings.OpenSettings(), "");
    EXPECT_EQ(
        files.settings.ReadCommands(),
        (std::vector<std::string>{"set comm size 75", "set ip flags 0x7", "set wlan linkmon 5"}));
    // Erasing ignores the case of the section name, and erasing a section that does not exist is
    // harmless.
    files.settings.EraseSetupSection("COLD ROOM");
    files.settings.EraseNetworkSection("plant");
    files.settings.EraseNetworkSection("no such section");
    EXPECT_EQ(files.Text("QuorvaneCfg.INI").find("Cold Room"), std::string::npos);
    // The networks file is rewritten with only the other section, in CRLF lines.
    EXPECT_EQ(files.Text("NetworksCfg.INI"), "[Office]\r\nSSID=y\r\n");
    // Writing rewrote the commands without changing their order.
    TQuorvaneSettings again(files.folder, files.Path("QuorvaneCfg.INI"), "", QLocale::c());
    ASSERT_EQ(again.OpenSettings(), "");
    EXPECT_EQ(again.ReadCommands().back(), "set wlan linkmon 5");
}

// Carbelin opens in the same way with its own files. It writes no first-run keys, so the file
// first appears with the first write, holding just that key under [Settings].
TEST(CarbelinSettings, SameOpenSequenceWithItsOwnFiles) {
    TempFolder temp;
    const std::string folder = temp.File("Carbelin");
    TCarbelinSettings settings(folder, folder + "/Carbelin.INI", QLocale::c());
    ASSERT_EQ(settings.OpenSettings(), "");
    EXPECT_TRUE(settings.ReadQuickHelp());
    EXPECT_EQ(settings.ReadBaud(), 19200);
    EXPECT_TRUE(settings.ReadDebugLog());
    EXPECT_EQ(settings.ReadClipMaxSensorValue(), -1);
    // No first-run keys for Carbelin.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "/Carbelin.INI")));
    settings.WriteQuickHelp(false);
    EXPECT_EQ(TempFolder::Read(folder + "/Carbelin.INI"), "[Settings]\r\nQuickHelp=0\r\n");

    // Two NUL bytes make Adjustments.INI unreadable, and the open names that file in its error.
    WriteFixture(folder + "/Adjustments.INI", std::string("\0\0", 2), false);
    TCarbelinSettings broken(folder, folder + "/Carbelin.INI", QLocale::c());
    EXPECT_EQ(broken.OpenSettings(), "Cannot open " + folder + "/Adjustments.INI");
}

}  // namespace
