/*
 * Checks the Wi-Fi security tables: the columns picked by authentication type and firmware
 * version, stored-code decoding, and radio names.
 */
#include <gtest/gtest.h>

#include "model/radio_type.h"
#include "model/security.h"

namespace {

TEST(Security, ColumnsByFirmwareVersion) {
    struct Case {
        int v;
        int auth;
        int code;
        const char* radioName;
        const char* displayName;
    } cases[] = {
        {0, atWEP, 3, "WEP-128", "WEP"},
        {8, atWPAPSK, 1, "WPA-PSK", "WPA"},
        {8, atWPA2Enterprise, 2, "WPA2-PSK", "WPA2ENT"},
        {9, atWPAPSK, 2, "WPA1", "WPAv1"},
        {9, atWPA2PSK, 4, "WPA2", "WPA2PSK"},
        {10, atWPA2PSK, 4, "WPA2", "WPA2-PSK"},
        {16, atWPA2Enterprise, 4, "WPA2", "WPA2-Enterprise"},
        {16, atOpen, 0, "Open", "Open"},
        {16, 9, 0, "Open", "Open"},
    };
    // Columns depend on the version: WPA-PSK is code 1 at version 8 but code 2 at 9, WPA2-PSK is
    // code 4 from 9 on, and an unknown type such as 9 gives Open.
    for (const Case& c : cases) {
        const TSecurityModule m = SecurityModule(c.auth, c.v);
        EXPECT_EQ(m.RadioAuthCode, c.code) << c.v << "/" << c.auth;
        EXPECT_EQ(m.RadioAuthName, c.radioName) << c.v << "/" << c.auth;
        EXPECT_EQ(m.DisplayName, c.displayName) << c.v << "/" << c.auth;
    }
    EXPECT_EQ(SecurityReportName(atWPAPSK), "WPA-PSK");
}

TEST(Security, StoredCodesWithAndWithoutEnterprise) {
    struct Case {
        int code;
        bool enterprise;
        TAuthenType expected;
    } cases[] = {
        {0, false, atOpen},   {1, false, atWEP},     {2, false, atWPA2PSK},
        {3, false, atWPAPSK}, {4, false, atWPA2PSK}, {4, true, atWPA2Enterprise},
        {2, true, atWPA2PSK}, {5, true, atOpen},     {-1, false, atOpen},
    };
    // Codes 2 and 4 both decode to WPA2-PSK, and enterprise turns only 4 into WPA2 Enterprise;
    // out-of-range codes give Open.
    for (const Case& c : cases) {
        EXPECT_EQ(AuthenFromStoreCode(c.code, c.enterprise), c.expected)
            << c.code << " enterprise " << c.enterprise;
    }
    for (int auth = 0; auth < kAuthenTypeCount; ++auth) {
        // At version 10, each type's store code decodes back to that same type when enterprise is
        // set.
        EXPECT_EQ(AuthenFromStoreCode(SecurityModule(auth, 10).StoreCode, true), auth);
    }
}

TEST(RadioType, NameTables) {
    EXPECT_EQ(RadioTypeShortName(rtDigiXSC), "Digi XSC");
    EXPECT_EQ(RadioTypeLongName(rtDigiXSC), "900 Mhz");
    EXPECT_EQ(RadioTypeShortName(rtNotFound), "None");
    EXPECT_EQ(RadioTypeLongName(rtNotFound), "Not Found");
    // A type past the table gives an empty long name.
    EXPECT_EQ(RadioTypeLongName(8), "");
}

}  // namespace
