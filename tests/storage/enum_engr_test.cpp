#include <gtest/gtest.h>

#include "core/temp_folder.h"
#include "ini_fixture.h"
#include "storage/enum_engr.h"

namespace {

class EnumEngr : public testing::Test {
  protected:
    void SetUp() override {
        WorkingEngrTable().Reset();
        SetTempDisplayUnit(kFahrenheit);
    }
    void TearDown() override { SetUp(); }

    void Load(const std::string& lines, bool crlf = true) {
        WriteFixture(folder_.File("ENUMENGR.INI"), "[Enumerated Engineering Units]\n" + lines,
                     crlf);
        BuildWorkingEngrTable(folder_.Path(), QLocale::c());
    }

    TempFolder folder_;
};

TEST_F(EnumEngr, NoFileLeavesTheBuiltInTable) {
    BuildWorkingEngrTable(folder_.Path(), QLocale::c());
    EXPECT_EQ(WorkingEngrTable().Count(), 28);
    WriteFixture(folder_.File("ENUMENGR.INI"), "[Other]\n90=0,0,10,1,V\n", true);
    BuildWorkingEngrTable(folder_.Path(), QLocale::c());
    EXPECT_EQ(WorkingEngrTable().Count(), 28);
}

TEST_F(EnumEngr, LineRedefinesAnExistingCode) {
    Load(
        "63=0,-40,4095,185,\xC2\xB0"
        "F,1,Temperature\n");
    const TEngrEnum& e = FindEngrEnum(63);
    EXPECT_EQ(e.Name, "Temperature");
    EXPECT_EQ(e.ShortName, "");
    EXPECT_TRUE(e.IsTemperature);
    EXPECT_EQ(e.TempUnit, kFahrenheit);
    EXPECT_DOUBLE_EQ(e.Scale, 225.0 / 4095.0);
    EXPECT_DOUBLE_EQ(e.Offset, -40.0);
    EXPECT_EQ(e.Decimals, 1);
    EXPECT_FALSE(e.IODefinable);
    // Replaced in place and appended as well.
    EXPECT_EQ(WorkingEngrTable().Entries()[1].TempUnit, kFahrenheit);
    EXPECT_EQ(WorkingEngrTable().Count(), 29);
}

TEST_F(EnumEngr, ItemsAndTheirDefaults) {
    Load(
        "90=0,0,4095,100,V\n"          // decimals and name missing
        "91=x,1.5,y,2.5,mA,z,Loop\n"   // unparsable numbers
        "92=10,5,10,7,c,2,Probe\n"     // no raw range
        "93=0,0, 100,50,F,0, Name \n"  // items as they stand
        "94=0,0,100,50,\xB0"
        "c\n"  // degree sign of a Windows file
        "95=0,0,100,50,CC\n"
        "96=0,0,100\n"        // four items: ignored
        "abc=0,0,100,50,V\n"  // code does not parse: ignored
        "-1=0,0,100,50,V\n",  // -1 cannot be defined
        false);
    EXPECT_EQ(WorkingEngrTable().Count(), 28 + 6);
    const TEngrEnum& a = FindEngrEnum(90);
    EXPECT_EQ(a.Units, "V");
    EXPECT_EQ(a.Decimals, 1);
    EXPECT_EQ(a.Name, "");
    EXPECT_DOUBLE_EQ(a.Scale, 100.0 / 4095.0);
    const TEngrEnum& b = FindEngrEnum(91);
    EXPECT_EQ(b.RawMin, 0);
    EXPECT_DOUBLE_EQ(b.EngrMin, 1.5);
    EXPECT_EQ(b.RawMax, 0);
    EXPECT_EQ(b.Decimals, 1);
    EXPECT_EQ(b.Name, "Loop");
    const TEngrEnum& c = FindEngrEnum(92);
    EXPECT_DOUBLE_EQ(c.Scale, 1.0);
    EXPECT_DOUBLE_EQ(c.Offset, 0.0);
    EXPECT_EQ(c.TempUnit, kCelsius);
    const TEngrEnum& d = FindEngrEnum(93);
    EXPECT_EQ(d.RawMax, 0);      // " 100" does not parse as it stands
    EXPECT_EQ(d.Name, " Name");  // the line's end is trimmed by the file reader
    EXPECT_EQ(d.TempUnit, kFahrenheit);
    EXPECT_EQ(FindEngrEnum(94).TempUnit, kCelsius);
    EXPECT_FALSE(FindEngrEnum(95).IsTemperature);
    EXPECT_EQ(FindEngrEnum(96).Code, 0);
    EXPECT_EQ(FindEngrEnum(-1).Code, 0);
}

TEST_F(EnumEngr, CelsiusEntryFollowsTheDisplayUnit) {
    Load("80=0,0,1000,100,c,1,Probe\n");
    SetTempDisplayUnit(kFahrenheit);
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(80, 100.0), 212.0);
    EXPECT_EQ(DisplayUnits(80),
              "\xC2\xB0"
              "F");
    SetTempDisplayUnit(kCelsius);
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(80, 100.0), 100.0);
}

TEST_F(EnumEngr, FullTableStillReplacesButNoLongerAppends) {
    std::string lines;
    for (int code = 100; code < 172; ++code) {
        lines += std::to_string(code) + "=0,0,10,1,V,1,Added\n";
    }
    lines += "200=0,0,10,1,V,1,Late\n";
    lines += "63=0,0,10,1,V,1,Replaced\n";
    lines += "171=0,0,10,1,V,1,Changed\n";
    Load(lines);
    EXPECT_EQ(WorkingEngrTable().Count(), 100);
    EXPECT_EQ(FindEngrEnum(171).Name, "Changed");
    EXPECT_EQ(FindEngrEnum(200).Code, 0);
    EXPECT_EQ(FindEngrEnum(63).Name, "Replaced");
    EXPECT_EQ(WorkingEngrTable().Entries()[1].Name, "Replaced");
}

TEST_F(EnumEngr, GarbageFileAddsNothing) {
    WriteFixture(folder_.File("ENUMENGR.INI"),
                 std::string("[Enumerated Engineering Units]\n90=0,0,1,1,V\n\0\xff", 47), false);
    BuildWorkingEngrTable(folder_.Path(), QLocale::c());
    EXPECT_EQ(WorkingEngrTable().Count(), 28);
}

// Entries that cannot convert both ways are refused, each with a message naming its line,
// and the rest of the file still counts: a raw range whose span overflows a count, and an
// engineering range of no width, with which limits written back would not be those shown.
TEST_F(EnumEngr, EntriesThatCannotConvertBothWaysAreRefusedByTheirLine) {
    WriteFixture(folder_.File("ENUMENGR.INI"),
                 "[Enumerated Engineering Units]\n"
                 "90=-2147483648,0,2147483647,100,V\n"
                 "91=0,5,4095,5,V\n"
                 "92=0,0,4095,100,%\n"
                 "93=7,5,7,5,V\n",
                 true);
    const std::vector<std::string> refusals = BuildWorkingEngrTable(folder_.Path(), QLocale::c());
    EXPECT_EQ(refusals,
              (std::vector<std::string>{
                  "ENUMENGR.INI: the line \"90=-2147483648,0,2147483647,100,V\" is refused: its "
                  "raw range is wider than a count can span",
                  "ENUMENGR.INI: the line \"91=0,5,4095,5,V\" is refused: its engineering minimum "
                  "equals its maximum"}));
    EXPECT_EQ(FindEngrEnum(90).Code, 0);
    EXPECT_EQ(FindEngrEnum(91).Code, 0);
    EXPECT_EQ(FindEngrEnum(92).Code, 92);
    // Without a raw range the counts are taken as they are, as before.
    EXPECT_EQ(FindEngrEnum(93).Code, 93);
    EXPECT_DOUBLE_EQ(FindEngrEnum(93).Scale, 1.0);
}

TEST_F(EnumEngr, NumbersUseTheLocale) {
    TEngrEnum entry;
    ASSERT_TRUE(ParseEnumEngrLine("81", "0,-12.5,100,12.5,V", QLocale::c(), entry));
    EXPECT_DOUBLE_EQ(entry.EngrMin, -12.5);
    EXPECT_DOUBLE_EQ(entry.Scale, 0.25);
    // With a decimal comma a dot is no number.
    ASSERT_TRUE(ParseEnumEngrLine("81", "0,-12.5,100,12.5,V", QLocale(QLocale::German), entry));
    EXPECT_DOUBLE_EQ(entry.EngrMin, 0.0);
    // Non-finite numbers are no numbers either.
    ASSERT_TRUE(ParseEnumEngrLine("81", "0,nan,100,inf,V", QLocale::c(), entry));
    EXPECT_DOUBLE_EQ(entry.EngrMin, 0.0);
    EXPECT_DOUBLE_EQ(entry.EngrMax, 0.0);
}

}  // namespace
