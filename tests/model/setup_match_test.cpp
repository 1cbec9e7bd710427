// Whether a saved setup is the one the pages show: each field by its control's precision,
// and only the fields the pages use for the sensor and the network.
#include <gtest/gtest.h>

#include <functional>

#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"
#include "model/setup_match.h"

namespace {

// The setup as the pages show it: a Wi-Fi extended dual sensor using DHCP and a WPA2 pass phrase
// on the fixed channel 6, with one extended channel whose ConvScale is 2.5 and whose Units are
// bar.
TSensorSetup Pages() {
    TSensorSetup s;
    s.DeviceType = TDeviceType::UsbProgrammer;
    s.SensorKind = {skExtendedDual, 42, 41, true, rtWifi, false, 2, false};
    TWifiNetworkSetup& n = s.Network;
    n.IsDynamic = true;
    n.Destination = "10.0.0.5";
    n.DestinationPort = "6767";
    n.SSID = "Plant";
    n.AuthenType = atWPA2PSK;
    n.Channel = 6;
    n.Phrase = "pass phrase";
    s.TransmitPeriod = 300;
    s.LoggingPeriod = 60;
    s.NoTries = 3;
    s.AdvancedSetup.ExChannel[0] = {0, 0, 2.5, -25.0, "bar", 2};
    return s;
}

// The context is a Wi-Fi radio with the tries, transmit period and logging controls in use; CCX is
// left off, so UseCCX is not compared unless a case turns it on.
const TSetupMatchContext kWifi{.RadioType = rtWifi,
                               .TriesEnabled = true,
                               .TransmitPeriodSelected = true,
                               .LoggingListEnabled = true,
                               .LoggingSelected = true};

// Each case edits the stored copy or the context and says whether the stored setup must still
// match the pages.
struct Case {
    const char* what;
    std::function<void(TSensorSetup& stored, TSetupMatchContext& context)> change;
    bool matches;
};

}  // namespace

TEST(SetupMatch, FieldsByThePagesPrecision) {
    const Case cases[] = {
        {"the same", [](TSensorSetup&, TSetupMatchContext&) {}, true},
        {"another sensor kind",
         [](TSensorSetup& s, TSetupMatchContext&) { s.SensorKind.Kind = skTemperature; }, false},
        {"transmit period", [](TSensorSetup& s, TSetupMatchContext&) { s.TransmitPeriod = 600; },
         false},
        {"no transmit period chosen",
         [](TSensorSetup&, TSetupMatchContext& c) { c.TransmitPeriodSelected = false; }, false},
        {"tries while offered", [](TSensorSetup& s, TSetupMatchContext&) { s.NoTries = 2; }, false},
        {"tries while not offered",
         [](TSensorSetup& s, TSetupMatchContext& c) {
             // With the tries control disabled, NoTries is left out of the comparison, so 2
             // against the pages' 3 is ignored.
             s.NoTries = 2;
             c.TriesEnabled = false;
         },
         true},
        {"logging period", [](TSensorSetup& s, TSetupMatchContext&) { s.LoggingPeriod = 30; },
         false},
        {"logging period while the list is off",
         [](TSensorSetup& s, TSetupMatchContext& c) {
             s.LoggingPeriod = 30;
             // A disabled logging list likewise takes LoggingPeriod out of the comparison.
             c.LoggingListEnabled = false;
         },
         true},
        {"static address unused with DHCP",
         [](TSensorSetup& s, TSetupMatchContext&) { s.Network.StaticIP = "1.2.3.4"; }, true},
        {"destination",
         [](TSensorSetup& s, TSetupMatchContext&) { s.Network.Destination = "10.0.0.6"; }, false},
        {"pass phrase", [](TSensorSetup& s, TSetupMatchContext&) { s.Network.Phrase = "other"; },
         false},
        {"WEP key unused with WPA2",
         [](TSensorSetup& s, TSetupMatchContext&) { s.Network.Key = "0123456789"; }, true},
        {"channel mask unused on a fixed channel",
         [](TSensorSetup& s, TSetupMatchContext&) { s.Network.ChannelMask = 7; }, true},
        {"network unused on a Digi radio",
         [](TSensorSetup& s, TSetupMatchContext& c) {
             s.Network.SSID = "x";
             // On a Digi radio, none of the Wi-Fi network fields is compared.
             c.RadioType = rtDigiXSC;
         },
         true},
        {"CCX off in the options",
         [](TSensorSetup& s, TSetupMatchContext&) { s.Network.UseCCX = true; }, true},
        {"CCX flag",
         [](TSensorSetup& s, TSetupMatchContext& c) {
             s.Network.UseCCX = true;
             // Both flags are set, because UseCCX counts only when the options enable CCX and the
             // stored setup supports it.
             c.EnableCCX = c.StoredSupportsCCX = true;
         },
         false},
        {"scale within the stored decimals",
         [](TSensorSetup& s, TSetupMatchContext&) {
             // 2.505 agrees with 2.5 at the precision the stored channel gives, while 2.52 does
             // not, so the scale is compared at the control's precision rather than exactly.
             s.AdvancedSetup.ExChannel[0].ConvScale = 2.505;
         },
         true},
        {"scale beyond the stored decimals",
         [](TSensorSetup& s, TSetupMatchContext&) {
             s.AdvancedSetup.ExChannel[0].ConvScale = 2.52;
         },
         false},
        {"units",
         [](TSensorSetup& s, TSetupMatchContext&) { s.AdvancedSetup.ExChannel[0].Units = "psi"; },
         false},
        {"channel name",
         [](TSensorSetup& s, TSetupMatchContext&) { s.AdvancedSetup.ChannelName[1] = "B"; }, false},
    };
    // Pages() is built fresh on both sides, so only the case's edit separates the two setups.
    for (const Case& c : cases) {
        TSensorSetup stored = Pages();
        TSetupMatchContext context = kWifi;
        c.change(stored, context);
        EXPECT_EQ(SensorSetupMatches(Pages(), stored, context), c.matches) << c.what;
    }
}

TEST(SetupMatch, CounterAndBeacon) {
    TSensorSetup pages = Pages();
    pages.DeviceType = TDeviceType::Counter;
    pages.SensorKind = {skCounter, 0, 0, false, rtWifi, false, 0, false};
    pages.CounterGroupTimeout = 2.0;
    TSensorSetup stored = pages;
    // 2.03 still counts as equal to 2.0 and 2.04 does not, so the group timeout is compared at a
    // precision coarser than exact equality.
    stored.CounterGroupTimeout = 2.03;
    EXPECT_TRUE(SensorSetupMatches(pages, stored, kWifi));
    stored.CounterGroupTimeout = 2.04;
    EXPECT_FALSE(SensorSetupMatches(pages, stored, kWifi));
    stored = pages;
    stored.CounterDirection = true;
    EXPECT_FALSE(SensorSetupMatches(pages, stored, kWifi));

    // A beacon is its direction and power alone.
    pages.DeviceType = TDeviceType::Beacon;
    pages.SensorKind = {skBeacon, 0, 0, false, rtNone, false, 0, false};
    stored = pages;
    // TransmitPeriod and SSID differ here, and the context has no radio.
    stored.TransmitPeriod = 1;
    stored.Network.SSID = "other";
    EXPECT_TRUE(SensorSetupMatches(pages, stored, {.RadioType = rtNone}));
    // CounterPower is still compared, so flipping it breaks the match.
    stored.CounterPower = !pages.CounterPower;
    EXPECT_FALSE(SensorSetupMatches(pages, stored, {.RadioType = rtNone}));
}

// NetworkPartsEqual compares only the network block under the given context, so each step first
// sets the authentication or addressing mode under which the next field counts.
TEST(SetupMatch, NetworkAuthentications) {
    TWifiNetworkSetup pages = Pages().Network;
    pages.AuthenType = atWEP;
    pages.Key = "0123456789";
    // With WEP, the key and its selected index are compared and Phrase is not.
    pages.SelectedKey = 2;
    TWifiNetworkSetup stored = pages;
    stored.Phrase = "unused";
    EXPECT_TRUE(NetworkPartsEqual(pages, stored, kWifi));
    stored.SelectedKey = 1;
    EXPECT_FALSE(NetworkPartsEqual(pages, stored, kWifi));

    // The next assignment copies pages over stored, so only UserName differs, and with WPA2
    // Enterprise the user name counts.
    pages.AuthenType = stored.AuthenType = atWPA2Enterprise;
    stored = pages;
    stored.UserName = "someone";
    EXPECT_FALSE(NetworkPartsEqual(pages, stored, kWifi));

    pages.Channel = stored.Channel = 0;  // "Auto Find" uses the mask
    stored = pages;
    // With channel 0 the mask is in use, so a different ChannelMask breaks the match, the reverse
    // of the fixed-channel case above.
    stored.ChannelMask = 0x421;
    EXPECT_FALSE(NetworkPartsEqual(pages, stored, kWifi));

    stored = pages;
    // stored was copied just before, and clearing IsDynamic on both leaves both on static
    // addressing, where DNS is compared.
    pages.IsDynamic = stored.IsDynamic = false;
    stored.DNS = "10.0.0.9";
    EXPECT_FALSE(NetworkPartsEqual(pages, stored, kWifi));
}
