/*
 * Tests for TIniFile, the settings file reader and writer. A file is loaded once, and section and
 * key lookups ignore case. Integers take "$" or "0x" hex, floats follow the given locale, and bad
 * or non-finite text yields the caller's default. Each write goes to disk at once with CR LF line
 * ends, takes in edits made to the file since loading and keeps each key's existing spelling. The
 * later tests cover refused names and files, stray UTF-8 signatures and section lines that lost a
 * bracket, and how a write leaves such files reading the same as before.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/temp_folder.h"
#include "ini_fixture.h"
#include "storage/ini_file.h"

namespace {

// Includes spaces around "=", an "=" inside a value, a comment line, a blank line and a key
// repeated in one section.
const std::string kFixture =
    "; written by hand\n"
    "[Settings]\n"
    "Baud=9600\n"
    "SSID = My Net = 5 \n"
    "Hex=$1F\n"
    "HexC=0x10\n"
    "Bad=12abc\n"
    "Padded= 7 \n"
    "Cmd=first\n"
    "\n"
    "[Commands]\n"
    "C=set a\n"
    "B=set b\n"
    "C=set c\n";

// The parameter is the crlf flag given to WriteFixture: false writes bare LF files, true writes CR
// LF files.
class IniLineEnds : public testing::TestWithParam<bool> {};

TEST_P(IniLineEnds, ReadsWithoutRegardToCase) {
    TempFolder folder;
    WriteFixture(folder.File("a.ini"), kFixture, GetParam());
    TIniFile ini(folder.File("a.ini"), QLocale::c());
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadInteger("settings", "BAUD", 0), 9600);
    // Spaces around the value are dropped, but the second "=" stays part of the value.
    EXPECT_EQ(ini.ReadString("SETTINGS", "ssid", ""), "My Net = 5");
    EXPECT_EQ(ini.ReadInteger("Settings", "Hex", 0), 0x1F);
    EXPECT_EQ(ini.ReadInteger("Settings", "HexC", 0), 0x10);
    // Trailing text after the digits makes the whole value unusable, so the default comes back.
    EXPECT_EQ(ini.ReadInteger("Settings", "Bad", -4), -4);
    EXPECT_EQ(ini.ReadInteger("Settings", "Padded", 0), 7);
    EXPECT_EQ(ini.ReadInteger("Settings", "Missing", 42), 42);
    EXPECT_TRUE(ini.ReadBool("Settings", "Baud", false));
    // Sections come back in file order with the spelling used in the file, not the spelling of any
    // lookup.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Settings", "Commands"}));
    const auto commands = ini.ReadSectionValues("commands");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].second, "set a");
    EXPECT_EQ(commands[1].second, "set b");
    EXPECT_EQ(commands[2].second, "set c");
    // A repeated key reads as its first line, as on Windows.
    EXPECT_EQ(ini.ReadString("Commands", "c", ""), "set a");
}

TEST_P(IniLineEnds, WritesKeyValueLinesWithCrLfAndKeepsTheSpelling) {
    TempFolder folder;
    WriteFixture(folder.File("a.ini"), kFixture, GetParam());
    TIniFile ini(folder.File("a.ini"), QLocale::c());
    ASSERT_TRUE(ini.Load());
    // The key is written as "baud" but found as the existing "Baud" line, which keeps its
    // spelling.
    ASSERT_TRUE(ini.WriteInteger("SETTINGS", "baud", 19200));
    // A new section is appended, and the line break inside the value becomes two spaces, so the
    // value stays on one line.
    ASSERT_TRUE(ini.WriteString("New Section", "Name", "two\r\nlines"));
    const std::string text = TempFolder::Read(folder.File("a.ini"));
    EXPECT_NE(text.find("[Settings]\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nBaud=19200\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nName=two  lines\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SSID=My Net = 5\r\n"), std::string::npos) << text;
    // Every LF must follow a CR, even when the fixture was written with bare LF.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(folder.Path())).entryList(QDir::Files).size(), 1);
}

// Runs each IniLineEnds test twice: once with LF fixtures (false) and once with CR LF fixtures
// (true).
INSTANTIATE_TEST_SUITE_P(CrLfAndLf, IniLineEnds, testing::Bool());

TEST(IniFile, WriteThroughAndEditsByHandAreNotLost) {
    TempFolder folder;
    const std::string name = folder.File("w.ini");
    TIniFile writer(name, QLocale::c());
    ASSERT_TRUE(writer.Load());
    // A second object sees the value right away, so each write reaches the file before returning.
    ASSERT_TRUE(writer.WriteString("S", "A", "1"));
    TIniFile reader(name, QLocale::c());
    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(reader.ReadString("S", "A", ""), "1");

    // Another program (or the user) changes the file; the next write keeps that change.
    WriteFixture(name, "[S]\nA=1\nHand=made, and longer\n", true);
    // The write takes in the hand-made line first. The writer's own lookup sees it, and the file
    // keeps it.
    ASSERT_TRUE(writer.WriteString("S", "B", "2"));
    EXPECT_EQ(writer.ReadString("S", "Hand", ""), "made, and longer");
    const std::string text = TempFolder::Read(name);
    EXPECT_NE(text.find("Hand=made, and longer"), std::string::npos);
    EXPECT_NE(text.find("B=2"), std::string::npos);

    // The section is named in lower case yet erased. The reader, loaded earlier, then reports it
    // gone, because it answers from the file as it now stands.
    ASSERT_TRUE(writer.EraseSection("s"));
    EXPECT_FALSE(reader.SectionExists("S"));
}

TEST(IniFile, UnreadableOrGarbageFilesAreRefused) {
    TempFolder folder;
    // The explicit length keeps the NUL and the bytes after it, which make the file count as
    // garbage.
    WriteFixture(folder.File("bin.ini"), std::string("[S]\nA=1\n\0\x01\x02garbage", 18), false);
    TIniFile garbage(folder.File("bin.ini"));
    EXPECT_FALSE(garbage.Load());
    QDir(QString::fromStdString(folder.Path())).mkdir("dir.ini");
    TIniFile directory(folder.File("dir.ini"));
    EXPECT_FALSE(directory.Load());
    TIniFile missing(folder.File("missing.ini"));
    // A file that does not exist yet loads as empty, so every read gives its default.
    EXPECT_TRUE(missing.Load());
    EXPECT_EQ(missing.ReadString("S", "A", "none"), "none");
}

TEST(IniFile, FailedWriteIsReportedAndKeepsTheValue) {
    TempFolder folder;
    WriteFixture(folder.File("plain"), "not a folder", false);
    // The path runs through an ordinary file, so the write cannot create it.
    TIniFile ini(folder.File("plain") + "/a.ini");
    ASSERT_TRUE(ini.Load());
    EXPECT_FALSE(ini.WriteInteger("S", "A", 5));
    // The failed write still leaves the value in memory for later reads.
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 5);
}

TEST(IniFile, FloatsFollowTheLocale) {
    TempFolder folder;
    WriteFixture(folder.File("f.ini"), "[S]\nComma=2,25\nDot=2.25\nGroup=1.000\n", true);
    TIniFile german(folder.File("f.ini"), QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(german.Load());
    EXPECT_DOUBLE_EQ(german.ReadFloat("S", "Comma", -1), 2.25);
    // "1.000" with a group separator is not accepted as a number, so the default is returned.
    EXPECT_DOUBLE_EQ(german.ReadFloat("S", "Group", -1), -1);
    ASSERT_TRUE(german.WriteFloat("S", "Written", 1.5));
    ASSERT_TRUE(german.WriteFloat("S", "Big", 12345.5));
    ASSERT_TRUE(german.WriteFixed("S", "Fixed", 5, 3, 1));
    const std::string text = TempFolder::Read(folder.File("f.ini"));
    EXPECT_NE(text.find("Written=1,5\r\n"), std::string::npos) << text;
    // Large values are written without a group separator, with the locale's comma for decimals.
    EXPECT_NE(text.find("Big=12345,5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Fixed=5,0\r\n"), std::string::npos) << text;

    TIniFile english(folder.File("f.ini"), QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(english.Load());
    EXPECT_DOUBLE_EQ(english.ReadFloat("S", "Dot", -1), 2.25);
    // With a dot as decimal point, "2,25" does not parse at all.
    EXPECT_DOUBLE_EQ(english.ReadFloat("S", "Comma", -1), -1);
}

TEST(IniFile, NonFiniteNumbersReadAsTheDefault) {
    TempFolder folder;
    // Non-finite and overflowing text reads as the default -1, while ordinary and exponent forms
    // read as numbers.
    const std::pair<const char*, double> cases[] = {
        {"nan", -1},   {"NAN", -1},    {"inf", -1},  {"-inf", -1},   {"+INF", -1},
        {"1e999", -1}, {"-1e999", -1}, {"2.5", 2.5}, {"-0.5", -0.5}, {"1e3", 1000},
    };
    for (const auto& [text, expected] : cases) {
        WriteFixture(folder.File("n.ini"), std::string("[S]\nV=") + text + "\n", true);
        TIniFile ini(folder.File("n.ini"), QLocale::c());
        ASSERT_TRUE(ini.Load());
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "V", -1), expected) << text;
    }
}

TEST(IniFile, NamesThatWouldStartASectionAreRefused) {
    TempFolder folder;
    TIniFile ini(folder.File("s.ini"));
    ASSERT_TRUE(ini.Load());
    ASSERT_TRUE(ini.WriteString("Settings", "Baud", "9600"));
    // Each name contains a line break, "[" or "]", which could end the line or start a section
    // when written back.
    const std::string crafted[] = {"x]\r\n[Commands", "x\n[Commands]", "[Commands]", "a]b", "a[b",
                                   "line\rbreak"};
    for (const std::string& name : crafted) {
        EXPECT_EQ(IniNameError(name), "A name cannot contain a line break, \"[\" or \"]\"");
        // The same name is refused both as a section name and, on the next line, as a key.
        EXPECT_FALSE(ini.WriteString(name, "Cmd", "set wlan ssid x"));
        EXPECT_FALSE(ini.WriteInteger("Settings", name, 1));
    }
    // Semicolons, spaces and parentheses are allowed in a name.
    EXPECT_EQ(IniNameError("Cold Room; 25 C (north)"), "");

    // A fresh load holds only the one valid key, so no refused write reached the file.
    TIniFile reread(folder.File("s.ini"));
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.ReadSections(), std::vector<std::string>({"Settings"}));
    EXPECT_FALSE(reread.SectionExists("Commands"));
    EXPECT_EQ(reread.ReadSectionValues("Settings").size(), 1u);
}

// A UTF-8 signature at the start of a later line (files pasted together), or after blanks, is
// no part of the key it stands before, so the file written back reads the same.
TEST(IniFile, SignatureInsideTheFileIsDropped) {
    // In both fixtures the signatures are dropped and AdvancedOptions belongs to the unnamed
    // section "". In the first it is because "[Broken=0" lacks its "]"; in the second the key is
    // the file's first line.
    for (const char* fixture : {"[Broken=0\n\xEF\xBB\xBF\xEF\xBB\xBF"
                                "AdvancedOptions=0\n[Settings]\nA=1\n",
                                "\t\xEF\xBB\xBF"
                                "AdvancedOptions=0\n[Settings]\nA=1\n"}) {
        SCOPED_TRACE(fixture);
        TempFolder folder;
        const std::string path = folder.File("s.ini");
        WriteFixture(path, fixture, true);
        TIniFile ini(path);
        ASSERT_TRUE(ini.Load());
        ASSERT_TRUE(ini.WriteString("Settings", "B", "2"));
        TIniFile reread(path);
        ASSERT_TRUE(reread.Load());
        EXPECT_EQ(reread.ReadString("", "AdvancedOptions", "missing"), "0");
        // The unnamed section reads the same before and after the write, so the dropped signatures
        // did not resurface.
        EXPECT_EQ(reread.ReadSectionValues(""), ini.ReadSectionValues(""));
        EXPECT_EQ(reread.ReadString("Settings", "B", ""), "2");
    }
}

// A section line whose "]" or name was lost in an edit by hand is skipped: its keys stay in
// the section above, and a write leaves the file reading as it did.
TEST(IniFile, SectionLineWithoutItsBracketIsSkippedAndWrittenBackAlike) {
    // After a UTF-8 signature too, which an editor may put in front of the first line, and
    // with a signature and blanks in front of the broken line itself.
    for (const bool crlf : {false, true}) {
        // Each broken line either lacks "]" or has only blanks inside the brackets, sometimes with
        // leading signatures or blanks.
        for (const std::string brokenLine : {"  [Broken=0", "[]", "[ \t]", "\xEF\xBB\xBF []",
                                             "\t\xEF\xBB\xBF\t\xEF\xBB\xBF [Broken"}) {
            SCOPED_TRACE(brokenLine);
            TempFolder folder;
            const std::string path = folder.File("s.ini");
            WriteFixture(path,
                         "[Settings]\nBaud=9600\n" + brokenLine + "\nDebugLog=0\n[Other]\nA=1\n",
                         crlf);
            const std::string signedPath = folder.File("signed.ini");
            // The signature comes before a broken first line, which makes its keys fall outside
            // any named section.
            WriteFixture(signedPath, "\xEF\xBB\xBF[Broken=0\nDebugLog=0\n[Other]\nA=1\n", crlf);
            TIniFile withSignature(signedPath);
            ASSERT_TRUE(withSignature.Load());
            const std::vector<std::string> sections = withSignature.ReadSections();
            EXPECT_EQ(sections.back(), "Other");
            ASSERT_TRUE(withSignature.WriteString("Other", "B", "2"));
            TIniFile signedReread(signedPath);
            ASSERT_TRUE(signedReread.Load());
            // The write must leave the section list exactly as it read before.
            EXPECT_EQ(signedReread.ReadSections(), sections);
            EXPECT_EQ(signedReread.ReadString("Other", "A", ""), "1");

            TIniFile ini(path);
            ASSERT_TRUE(ini.Load());
            // DebugLog stays in Settings, because the broken line above it did not start a
            // section.
            const std::vector<std::pair<std::string, std::string>> settings = {{"Baud", "9600"},
                                                                               {"DebugLog", "0"}};
            EXPECT_EQ(ini.ReadSections(), std::vector<std::string>({"Settings", "Other"}));
            EXPECT_EQ(ini.ReadSectionValues("Settings"), settings);

            ASSERT_TRUE(ini.WriteString("Other", "B", "2"));
            TIniFile reread(path);
            ASSERT_TRUE(reread.Load());
            EXPECT_EQ(reread.ReadSections(), std::vector<std::string>({"Settings", "Other"}));
            EXPECT_EQ(reread.ReadSectionValues("Settings"), settings);
            EXPECT_EQ(reread.ReadString("Other", "A", ""), "1");
        }
    }
}

}  // namespace
