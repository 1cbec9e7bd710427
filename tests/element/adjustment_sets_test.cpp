/*
 * Tests that adjustment sets kept in one INI file survive a save and reload under any locale, take
 * defaults for keys the file lacks, refuse names that would break a section header, and delete one
 * set without touching the others. Each test works on Adjustments.INI in the fixture's own
 * temporary folder. The first test saves with a German locale, checks the raw text and the file
 * mode, then reopens the file under both German and the C locale.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QLocale>
#include <string>

#include "core/temp_folder.h"
#include "element/adjustment_sets.h"
#include "storage/ini_file.h"

namespace {

// A locale that writes a decimal comma, so any number stored in its format would differ from what
// the C locale reads.
const QLocale kGerman(QLocale::German, QLocale::Germany);

class AdjustmentSetsTest : public ::testing::Test {
  protected:
    // Every test uses this one file name inside the fixture's temporary folder.
    std::string Path() const { return folder_.File("Adjustments.INI"); }
    // Writes raw bytes so a test controls the exact content, CR LF and decimal commas included,
    // without going through TIniFile.
    void WriteText(const std::string& text) {
        QFile file(QString::fromStdString(Path()));
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on
        // even when the open fails.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    TempFolder folder_;
};

TEST_F(AdjustmentSetsTest, SavedSetsOpenAsTheyWereInAnyLocale) {
    TAdjustParms office;
    office.SensorRange = 1;
    office.ClipMaxValue = 3000;
    office.BackgroundAutoCal = true;
    office.AutoCalSettings = 1;
    office.AssumedBackground = 420;
    office.AutoCalFrequency = 7.5;
    office.StartupAutoCalInterval = 0.1;
    office.SignalFiltering = 12;
    office.Altitude = 9052;
    office.OutsideLevel = 430;
    office.CalibrationMode = 2;
    // Cellar differs from Office in just two fields, so reading one set's section for the other
    // shows up as a mismatch.
    TAdjustParms cellar = office;
    cellar.SensorRange = 2;
    cellar.BackgroundAutoCal = false;
    {
        TIniFile file(Path(), kGerman);
        TAdjustmentSets sets(file);
        ASSERT_EQ(sets.Save("Office", office), "");
        ASSERT_EQ(sets.Save("Cellar", cellar), "");
    }
    const std::string text = TempFolder::Read(Path());
    // Point decimals are expected although the file was written through the German locale.
    EXPECT_NE(text.find("AutoCalFrequency=7.5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("StartupAutoCalInterval=0.1\r\n"), std::string::npos) << text;
    // ClipMaxValue is not written at all; the read-back seeds it with the same 3000 so the
    // whole-struct comparison still holds.
    EXPECT_EQ(text.find("ClipMax"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(::stat(Path().c_str(), &status), 0);
    // Owner read and write only; group and others get nothing.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    for (const QLocale& locale : {kGerman, QLocale::c()}) {
        TIniFile file(Path(), locale);
        ASSERT_TRUE(file.Load());
        TAdjustmentSets sets(file);
        // Names come back in the order the sets were saved, not sorted.
        EXPECT_EQ(sets.Names(), (std::vector<std::string>{"Office", "Cellar"}));
        TAdjustParms read;
        read.ClipMaxValue = 3000;  // not kept in sets
        ASSERT_TRUE(sets.Load("Office", read));
        EXPECT_EQ(read, office);
        ASSERT_TRUE(sets.Load("cellar", read));  // names compare without case
        EXPECT_EQ(read, cellar);
        // An unknown name gives false; what read holds afterwards is not checked.
        EXPECT_FALSE(sets.Load("Attic", read));
    }
}

TEST_F(AdjustmentSetsTest, MissingKeysTakeTheirDefaults) {
    // Only two keys, one with a decimal comma; every other field must come back as its default.
    WriteText("[Sparse]\r\nSensorRange=2\r\nAutoCalFrequency=2,5\r\n");
    TIniFile file(Path(), kGerman);
    ASSERT_TRUE(file.Load());
    TAdjustmentSets sets(file);
    TAdjustParms read;
    // Seeded with a non-default value, so the check below proves Load sets absent keys to their
    // defaults instead of leaving them.
    read.AssumedBackground = 999;
    ASSERT_TRUE(sets.Load("Sparse", read));
    EXPECT_EQ(read.SensorRange, 2);
    EXPECT_FALSE(read.BackgroundAutoCal);
    EXPECT_EQ(read.AutoCalSettings, 0);
    EXPECT_EQ(read.AssumedBackground, 0);
    EXPECT_EQ(read.AutoCalFrequency, 2.5);  // written in a decimal-comma locale
    EXPECT_EQ(read.StartupAutoCalInterval, 0.0);
    // Not every default is zero: the signal filter, altitude and outside level have their own.
    EXPECT_EQ(read.SignalFiltering, 32);
    EXPECT_EQ(read.Altitude, 500);
    EXPECT_EQ(read.OutsideLevel, 450);
    EXPECT_EQ(read.CalibrationMode, 0);
}

TEST_F(AdjustmentSetsTest, NamesThatWouldBreakTheFileAreRefused) {
    // No locale is given here; the names are refused before anything is written.
    TIniFile file(Path());
    TAdjustmentSets sets(file);
    // Each name holds a bracket, a CR LF or a lone LF.
    for (const char* name : {"a]b", "[x", "two\r\nlines", "new\nline"}) {
        EXPECT_EQ(sets.Save(name, TAdjustParms()),
                  "A name cannot contain a line break, \"[\" or \"]\"")
            << name;
    }
    // None of the refused saves left a set behind.
    EXPECT_TRUE(sets.Names().empty());
}

TEST_F(AdjustmentSetsTest, DeleteRemovesOneSet) {
    TIniFile file(Path());
    TAdjustmentSets sets(file);
    ASSERT_EQ(sets.Save("A", TAdjustParms()), "");
    ASSERT_EQ(sets.Save("B", TAdjustParms()), "");
    EXPECT_TRUE(sets.Delete("A"));
    EXPECT_EQ(sets.Names(), std::vector<std::string>{"B"});
    // A second TIniFile loaded from disk shows the delete reached the file, not just the first
    // object.
    TIniFile again(Path());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(TAdjustmentSets(again).Names(), std::vector<std::string>{"B"});
}

}  // namespace
