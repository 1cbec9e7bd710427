// The Network, Password and CCX Blink Mode tabs of the Setup page: setups shown and
// collected, the controls' limits and lists, the masked password fields, accessible names
// and focus on a field that broke a rule.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include "accessibility.h"
#include "frontend/pages/ccx_page.h"
#include "frontend/pages/network_page.h"
#include "frontend/pages/password_page.h"
#include "frontend/pages/pw_edit.h"

namespace {

// Finds the named child anywhere below the page. A missing name records a failure that carries the
// name and still returns null, so the calling test goes on with that result.
template <typename T>
T* Control(const QWidget& page, const char* name) {
    T* control = page.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Collects a list's item texts in index order, so a whole list compares with one QStringList
// equality, order included.
QStringList Items(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) {
        items << list.itemText(i);
    }
    return items;
}

// A page in a shown, active window, so that focus and visibility behave as on a desktop.
template <typename Page>
struct ShownPage {
    // Shows the page and makes it the active window, then waits until the platform reports it
    // active. setFocus, focusWidget and the masking done on focus loss only act on an active
    // window; the wait's false result on timeout is recorded as a failure.
    ShownPage() {
        page.show();
        QApplication::setActiveWindow(&page);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
    }
    Page page;
};

// The base network for most cases: open authentication, a static address with every address field
// filled, and fixed channel 6. The mask is kept even though a fixed channel is chosen.
TWifiNetworkSetup StaticNetwork() {
    TWifiNetworkSetup n;
    n.IsDynamic = false;
    n.StaticIP = "192.168.1.20";
    n.SubnetMask = "255.255.255.0";
    n.Gateway = "192.168.1.1";
    n.DNS = "192.168.1.2";
    n.Destination = "collector.example";
    n.DestinationPort = "6767";
    n.SSID = "B\xFCro plant";  // single bytes as the sensor keeps them
    n.Channel = 6;
    // Bit n of a channel mask stands for channel n + 1, as the page's label shows it: 0x7FF sets
    // bits 0 to 10 and reads "( 1 - 11 )", and 0x421 sets bits 0, 5 and 10 and reads "( 1,6,11 )".
    n.ChannelMask = 0x7FF;
    return n;
}

// The name is handed to SCOPED_TRACE, so a failed comparison tells which case it came from.
struct RoundTripCase {
    const char* name;
    TWifiNetworkSetup network;
};

// Each case starts from StaticNetwork and changes only what its authentication mode or addressing
// needs. A field that fails to round-trip therefore points at one mode.
std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    TWifiNetworkSetup open = StaticNetwork();
    cases.push_back({"open, static, fixed channel", open});

    TWifiNetworkSetup dynamicAuto = StaticNetwork();
    dynamicAuto.IsDynamic = true;
    dynamicAuto.DNS = "";
    // Channel 0 is the "Auto Find" item, which sits at index 0 of the channel list; the mask then
    // carries the channels to search.
    dynamicAuto.Channel = 0;
    dynamicAuto.ChannelMask = 0x421;
    cases.push_back({"open, dynamic, auto channel", dynamicAuto});

    TWifiNetworkSetup wep = StaticNetwork();
    wep.AuthenType = atWEP;
    // The key is already upper case because collecting upper-cases it. A lower-case key here would
    // come back different and fail the equality check.
    wep.Key = "0123456789ABCDEF0123456789";
    wep.SelectedKey = 3;
    wep.Channel = 13;
    cases.push_back({"WEP-128, key 3, channel 13", wep});

    for (uint8_t type : {atWPAPSK, atWPA2PSK}) {
        TWifiNetworkSetup wpa = StaticNetwork();
        wpa.AuthenType = type;
        wpa.Phrase = "correct horse battery staple";
        wpa.IsDynamic = true;
        cases.push_back({type == atWPAPSK ? "WPA-PSK" : "WPA2-PSK", wpa});
    }

    TWifiNetworkSetup enterprise = StaticNetwork();
    enterprise.AuthenType = atWPA2Enterprise;
    enterprise.UserName = "DOMAIN\\alice";
    // Forty characters is the maximum length of edEnterprisePassword, so this case checks that the
    // longest allowed password survives.
    enterprise.Phrase = std::string(40, 'p');
    enterprise.Channel = 0;
    // 0x1FFF sets bits 0 to 12, which is channels 1 to 13, the full channel list.
    enterprise.ChannelMask = 0x1FFF;
    cases.push_back({"WPA2-Enterprise", enterprise});
    return cases;
}

// One page serves every case. Each ShowSetup must therefore overwrite what the case before it
// left, and collecting into a default setup means every Network field must come from the page.
// Enterprise is offered so the WPA2-Enterprise case is not shown as WPA2-PSK.
TEST(NetworkPage, ShownSetupIsCollectedUnchanged) {
    TNetworkPage page;
    page.SetEnterpriseOffered(true);
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        TSensorSetup shown;
        shown.Network = c.network;
        page.ShowSetup(shown);
        TSensorSetup collected;
        page.CollectSetup(collected);
        EXPECT_EQ(collected.Network, c.network);
    }
}

// A WEP setup on fixed channel 6 has no mask label and no Auto Find button. Only the WEP panel is
// shown, and the static address fields are enabled.
TEST(NetworkPage, ShowsTheControlsOfTheSetup) {
    TNetworkPage page;
    page.SetEnterpriseOffered(true);
    TSensorSetup setup;
    setup.Network = StaticNetwork();
    setup.Network.AuthenType = atWEP;
    setup.Network.Key = std::string(26, 'a');
    page.ShowSetup(setup);

    EXPECT_EQ(Control<QLineEdit>(page, "edSSID")->text(), QString::fromUtf8("B\xC3\xBCro plant"));
    EXPECT_EQ(Control<QComboBox>(page, "cbChannel")->currentText(), "6");
    EXPECT_EQ(Control<QLabel>(page, "lbChannelMask")->text(), "");
    // isHidden is used because this page is never shown. isVisible would be false for every child
    // of an unshown window, whatever the page set.
    EXPECT_TRUE(Control<QWidget>(page, "btAutoFind")->isHidden());
    EXPECT_FALSE(Control<QWidget>(page, "pnWEP128")->isHidden());
    EXPECT_TRUE(Control<QWidget>(page, "pnWPA")->isHidden());
    EXPECT_TRUE(Control<QWidget>(page, "pnWPAEnterprise")->isHidden());
    EXPECT_TRUE(Control<QLineEdit>(page, "edStaticIP")->isEnabled());

    // The key goes back in upper case.
    TSensorSetup collected;
    page.CollectSetup(collected);
    // Twenty-six 'a' characters go in and twenty-six 'A' characters come back.
    EXPECT_EQ(collected.Network.Key, std::string(26, 'A'));

    // The same page is shown again, now with a dynamic address and automatic channel. This turns
    // the mask label and Auto Find on and the static address controls off.
    setup.Network.IsDynamic = true;
    setup.Network.Channel = 0;
    setup.Network.ChannelMask = 0x7FF;
    page.ShowSetup(setup);
    EXPECT_EQ(Control<QLabel>(page, "lbChannelMask")->text(), "( 1 - 11 )");
    EXPECT_FALSE(Control<QWidget>(page, "btAutoFind")->isHidden());
    // SetChannelMask changes the label at once, without a new ShowSetup.
    page.SetChannelMask(0x421);
    EXPECT_EQ(Control<QLabel>(page, "lbChannelMask")->text(), "( 1,6,11 )");
    for (const char* name : {"edStaticIP", "edSubnetMask", "edGateway", "edDNS", "lbStaticIP"}) {
        EXPECT_FALSE(Control<QWidget>(page, name)->isEnabled()) << name;
    }
}

// Without Enterprise the list has four items. An Enterprise setup is shown and collected as
// WPA2-PSK, with its password moved into the passphrase field and the Enterprise password field
// left empty.
TEST(NetworkPage, EnterpriseReadsAsWpa2PskWhenNotOffered) {
    TNetworkPage page;
    page.SetEnterpriseOffered(false);
    EXPECT_EQ(Items(*Control<QComboBox>(page, "cbAuthenType")),
              (QStringList{"None", "WEP-128", "WPA-PSK", "WPA2-PSK"}));
    TSensorSetup setup;
    setup.Network = StaticNetwork();
    setup.Network.AuthenType = atWPA2Enterprise;
    setup.Network.UserName = "alice";
    setup.Network.Phrase = "secret";
    page.ShowSetup(setup);
    EXPECT_EQ(Control<QComboBox>(page, "cbAuthenType")->currentText(), "WPA2-PSK");
    EXPECT_FALSE(Control<QWidget>(page, "pnWPA")->isHidden());
    EXPECT_EQ(Control<QLineEdit>(page, "edPhrase")->text(), "secret");
    EXPECT_EQ(Control<QLineEdit>(page, "edEnterprisePassword")->text(), "");
    TSensorSetup collected;
    page.CollectSetup(collected);
    EXPECT_EQ(collected.Network.AuthenType, atWPA2PSK);
    EXPECT_EQ(collected.Network.Phrase, "secret");
}

// Override 0 means no override, and the field shows the stored port. A nonzero override fills the
// field, and the stored port appears beside it only when it differs: 7000 over 6767 shows "6767",
// while 7000 over 7000 shows nothing extra.
TEST(NetworkPage, DestinationPortOverrideShowsTheStoredPortBeside) {
    struct Case {
        int overridePort;
        const char* stored;
        const char* field;
        bool storedShown;
    };
    const Case cases[] = {
        {0, "6767", "6767", false},
        {7000, "6767", "7000", true},
        {7000, "7000", "7000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overridePort);
        TNetworkPage page;
        // The override is set before the setup is shown, because showing the setup decides what
        // the field and the label hold.
        page.SetDestPortOverride(c.overridePort);
        TSensorSetup setup;
        setup.Network.DestinationPort = c.stored;
        page.ShowSetup(setup);
        EXPECT_EQ(Control<QLineEdit>(page, "edDestPort")->text(), c.field);
        auto* read = Control<QLabel>(page, "lbDestPortRead");
        EXPECT_EQ(!read->isHidden(), c.storedShown);
        if (c.storedShown) {
            EXPECT_EQ(read->text(), c.stored);
        }
    }
}

// Modified counts only edits made through the controls. Filling the page with ShowSetup and
// emptying it with ClearPage emit nothing, and the save button stays disabled until the first
// edit.
TEST(NetworkPage, UserEditsMarkModifiedAndFillingDoesNot) {
    ShownPage<TNetworkPage> shown;
    TNetworkPage& page = shown.page;
    QSignalSpy modified(&page, &TSetupPage::Modified);
    TSensorSetup setup;
    setup.Network = StaticNetwork();
    page.ShowSetup(setup);
    page.ClearPage();
    EXPECT_EQ(modified.count(), 0);

    page.SetEditingEnabled({.edit = true, .operate = true, .templates = false});
    auto* save = Control<QWidget>(page, "sbSaveNetwork");
    EXPECT_FALSE(save->isEnabled());
    auto* ssid = Control<QLineEdit>(page, "edSSID");
    QTest::keyClicks(ssid, "x");
    EXPECT_EQ(modified.count(), 1);
    // A character the sensor cannot hold in one byte is refused as it is typed.
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                   QString::fromUtf8("\xE2\x82\xAC"));
    QApplication::sendEvent(ssid, &euro);
    EXPECT_EQ(ssid->text(), "x");
    EXPECT_TRUE(save->isEnabled());
    // The click toggles the dynamic box and leaves the static address fields enabled, so the
    // address is static after it.
    Control<QCheckBox>(page, "cdDynamic")->click();
    EXPECT_EQ(modified.count(), 2);
    EXPECT_TRUE(Control<QWidget>(page, "edStaticIP")->isEnabled());
}

// With editing off the listed controls are disabled and the WPA panel is hidden even though the
// setup is WPA2-PSK, but the values stay. Turning editing back on shows the panel again for the
// setup's mode.
TEST(NetworkPage, EditingOffDisablesAndHidesThePanel) {
    TNetworkPage page;
    TSensorSetup setup;
    setup.Network = StaticNetwork();
    setup.Network.AuthenType = atWPA2PSK;
    page.ShowSetup(setup);
    page.SetEditingEnabled({.edit = false, .operate = false, .templates = false});
    for (const char* name : {"edSSID", "cbAuthenType", "edDestination", "btDiscover", "btSSIDGet",
                             "cbNetworkTemplate", "edStaticIP", "cdDynamic"}) {
        EXPECT_FALSE(Control<QWidget>(page, name)->isEnabled()) << name;
    }
    EXPECT_TRUE(Control<QWidget>(page, "pnWPA")->isHidden());
    // The values stay on display.
    EXPECT_EQ(Control<QLineEdit>(page, "edStaticIP")->text(), "192.168.1.20");
    page.SetEditingEnabled({.edit = true, .operate = true, .templates = true});
    EXPECT_FALSE(Control<QWidget>(page, "pnWPA")->isHidden());
    EXPECT_TRUE(Control<QWidget>(page, "edStaticIP")->isEnabled());
}

// Fifteen characters is the length of the longest dotted IPv4 address, 255.255.255.255. A secret
// field must be a TPWEdit and also use Password echo, so a plain line edit with masked echo fails
// the table.
TEST(SetupPagesLimits, FieldsHoldTheirMaximumLengthsAndMaskSecrets) {
    TNetworkPage network;
    TPasswordPage password;
    struct Case {
        const QWidget* page;
        const char* name;
        int maxLength;
        bool secret;
    };
    const Case cases[] = {
        {&network, "edStaticIP", 15, false},
        {&network, "edSubnetMask", 15, false},
        {&network, "edGateway", 15, false},
        {&network, "edDNS", 15, false},
        {&network, "edSSID", 32, false},
        {&network, "edWEPKey", 26, true},
        {&network, "edPhrase", 64, true},
        {&network, "edUserName", 30, false},
        {&network, "edEnterprisePassword", 40, true},
        {&password, "edCurrentPassword", 16, true},
        {&password, "edNewPassword", 16, true},
        {&password, "edNewPasswordAgain", 16, true},
    };
    // Each row is checked for its maximum length, its class and its echo mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = Control<QLineEdit>(*c.page, c.name);
        EXPECT_EQ(edit->maxLength(), c.maxLength);
        EXPECT_EQ(qobject_cast<TPWEdit*>(edit) != nullptr, c.secret);
        EXPECT_EQ(edit->echoMode() == QLineEdit::Password, c.secret);
    }
    EXPECT_EQ(Control<QWidget>(network, "edPhrase")->toolTip(),
              "Enter passphrase or 64 character hexadecimal key.");
}

TEST(SetupPagesLimits, ListsOfferTheirItems) {
    TNetworkPage network;
    network.SetEnterpriseOffered(true);
    TCcxPage ccx;
    // "Auto Find" comes first, so an item's index equals its channel number.
    QStringList channels{"Auto Find"};
    for (int i = 1; i <= 13; ++i) {
        channels << QString::number(i);
    }
    EXPECT_EQ(Items(*Control<QComboBox>(network, "cbChannel")), channels);
    EXPECT_EQ(Items(*Control<QComboBox>(network, "cbAuthenType")),
              (QStringList{"None", "WEP-128", "WPA-PSK", "WPA2-PSK", "WPA2-Enterprise (PEAP)"}));
    EXPECT_EQ(Items(*Control<QComboBox>(network, "cbSelectedKey")),
              (QStringList{"1", "2", "3", "4"}));

    // Each CCX item is compared as text together with its item data. Transmit periods carry
    // seconds, from "15 sec" at 15 to "12 hours" at 43200. The data-rate data jumps from 3 to 8
    // between the b and g items, so item data, not the index, carries the value.
    struct ListCase {
        const char* name;
        std::vector<std::pair<QString, int>> items;
    };
    const ListCase lists[] = {
        {"cbCCXTransmitPeriod",
         {{"15 sec", 15},
          {"30 sec", 30},
          {"1 min.", 60},
          {"2 min.", 120},
          {"4 min.", 240},
          {"5 min.", 300},
          {"10 min.", 600},
          {"15 min.", 900},
          {"20 min.", 1200},
          {"30 min.", 1800},
          {"1 hour", 3600},
          {"2 hours", 7200},
          {"4 hours", 14400},
          {"8 hours", 28800},
          {"12 hours", 43200}}},
        {"cbCCXDataRate",
         {{"1     - b", 0},
          {"2     - b", 1},
          {"5.5  - b", 2},
          {"11   - b", 3},
          {"6     - g", 8},
          {"9     - g", 9},
          {"12   - g", 10},
          {"18   - g", 11},
          {"24   - g", 12},
          {"36   - g", 13},
          {"48   - g", 14},
          {"54   - g", 15}}},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.name);
        auto* list = Control<QComboBox>(ccx, c.name);
        std::vector<std::pair<QString, int>> items;
        for (int i = 0; i < list->count(); ++i) {
            items.emplace_back(list->itemText(i), list->itemData(i).toInt());
        }
        EXPECT_EQ(items, c.items);
    }
}

// The field masks with '*' and asks input methods to treat its text as sensitive. Typing into an
// empty field stays readable until focus leaves, and afterwards the mask holds, even when the
// field gets focus again.
TEST(PasswordEdit, MasksWithStarsAndShowsOnlyANewEntryWhileTyped) {
    ShownPage<TPasswordPage> shown;
    auto* edit = Control<TPWEdit>(shown.page, "edCurrentPassword");
    auto* other = Control<QWidget>(shown.page, "cbChangePassword");
    EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*');

    // An empty field shows the new entry while it is typed.
    edit->setFocus();
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(edit->displayText(), "abc");
    EXPECT_TRUE(edit->inputMethodHints() & Qt::ImhSensitiveData);
    // Leaving and coming back mask it again.
    other->setFocus();
    EXPECT_TRUE(edit->Masked());
    EXPECT_EQ(edit->displayText(), "***");
    edit->setFocus();
    EXPECT_TRUE(edit->Masked());

    // Typing after a text that is there keeps the mask; moving keys keep it too.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, "d");
    EXPECT_EQ(edit->text(), "abdc");
    EXPECT_EQ(edit->displayText(), "****");

    // The whole text selected: the entry replaces it and is shown.
    edit->selectAll();
    QTest::keyClicks(edit, "xy");
    EXPECT_EQ(edit->text(), "xy");
    EXPECT_EQ(edit->displayText(), "xy");
    other->setFocus();
    EXPECT_EQ(edit->displayText(), "**");
}

// The new-password fields open only while Change Password is checked. Unchecking it empties both
// fields, SetEditingEnabled(false) disables even the current-password field, and ClearPage empties
// that field too.
TEST(PasswordPage, ChangePasswordEnablesAndEmptiesTheNewFields) {
    ShownPage<TPasswordPage> shown;
    TPasswordPage& page = shown.page;
    QSignalSpy modified(&page, &TSetupPage::Modified);
    auto* change = Control<QCheckBox>(page, "cbChangePassword");
    auto* newPassword = Control<QLineEdit>(page, "edNewPassword");
    auto* again = Control<QLineEdit>(page, "edNewPasswordAgain");
    EXPECT_FALSE(change->isChecked());
    EXPECT_FALSE(newPassword->isEnabled());
    EXPECT_FALSE(again->isEnabled());

    change->click();
    EXPECT_TRUE(page.ChangePassword());
    EXPECT_TRUE(newPassword->isEnabled());
    EXPECT_TRUE(Control<QWidget>(page, "lbNewPassword")->isEnabled());
    QTest::keyClicks(newPassword, "n3w!");
    QTest::keyClicks(again, "n3w!");
    QTest::keyClicks(Control<QLineEdit>(page, "edCurrentPassword"), "0ld!");
    EXPECT_EQ(page.NewPassword(), "n3w!");
    EXPECT_EQ(page.NewPasswordAgain(), "n3w!");
    EXPECT_EQ(page.CurrentPassword(), "0ld!");
    // At least one Modified is required, without fixing how many the typing emits.
    EXPECT_GE(modified.count(), 1);

    // Unchecking and checking again start afresh.
    change->click();
    EXPECT_FALSE(newPassword->isEnabled());
    EXPECT_EQ(page.NewPassword(), "");
    EXPECT_EQ(page.NewPasswordAgain(), "");

    page.SetEditingEnabled(false);
    EXPECT_FALSE(Control<QWidget>(page, "edCurrentPassword")->isEnabled());
    page.ClearPage();
    EXPECT_EQ(page.CurrentPassword(), "");

    // Passwords never travel in the setup.
    TSensorSetup before;
    // The collected setup starts as a copy of a default one, so equality shows that CollectSetup
    // wrote nothing.
    TSensorSetup collected = before;
    page.CollectSetup(collected);
    EXPECT_EQ(collected, before);
}

// The rows fix the order of the checks. The current password's length comes first, even when valid
// new passwords are given. The new and repeated lengths come before their match, so "abcd"/"abc"
// is too short, not different. An empty current password passes, and the minimum length is 4.
TEST(PasswordPage, PasswordRulesInTheirOrder) {
    struct Case {
        const char* current;
        bool change;
        const char* newPassword;
        const char* again;
        const char* message;
        const char* focus;
        bool question;
    };
    const char* const tooShort = "Password must be at least 4 characters!";
    const Case cases[] = {
        {"", false, "", "", "", nullptr, false},
        {"abcd", false, "", "", "", nullptr, false},
        {"abc", false, "", "", tooShort, "edCurrentPassword", false},
        {"abc", true, "abcd", "abcd", tooShort, "edCurrentPassword", false},
        {"", true, "ab", "ab", tooShort, "edNewPassword", false},
        {"", true, "abcd", "abc", tooShort, "edNewPasswordAgain", false},
        {"", true, "abcd", "abce", "Passwords are not the same!  Please re-enter.", "edNewPassword",
         false},
        {"", true, "", "", "Must specify a password or uncheck Change Password!",
         "cbChangePassword", false},
        {"abcd", true, "", "", "The Utility will attempt to clear password.  Continue?",
         "edNewPassword", true},
        {"abcd", true, "efgh", "efgh", "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + "/" + c.newPassword + "/" + c.again);
        TPasswordPage page;
        Control<QLineEdit>(page, "edCurrentPassword")->setText(c.current);
        Control<QCheckBox>(page, "cbChangePassword")->setChecked(c.change);
        Control<QLineEdit>(page, "edNewPassword")->setText(c.newPassword);
        Control<QLineEdit>(page, "edNewPasswordAgain")->setText(c.again);
        const TControlCheck check = page.CheckPasswords();
        EXPECT_EQ(check.Message, c.message);
        EXPECT_EQ(check.Question, c.question);
        // A passing check has an empty message and no focus control.
        EXPECT_EQ(check.Focus, c.focus ? page.findChild<QWidget*>(c.focus) : nullptr);
    }

    // Two different new passwords are both to be typed again.
    TPasswordPage page;
    Control<QCheckBox>(page, "cbChangePassword")->setChecked(true);
    Control<QLineEdit>(page, "edNewPassword")->setText("abcd");
    Control<QLineEdit>(page, "edNewPasswordAgain")->setText("abce");
    // Failed() must hold before the emptied fields are checked.
    ASSERT_TRUE(page.CheckPasswords().Failed());
    EXPECT_EQ(page.NewPassword(), "");
    EXPECT_EQ(page.NewPasswordAgain(), "");
}

// 700 seconds lies between the 600 and 900 items and is shown and collected as 600. When the
// sensor lacks CCX support its note is shown, and with UseCCX off the data-rate list and test
// group are disabled, while the mask and rate still come back unchanged.
TEST(CcxPage, ShowsAndCollectsTheCcxValues) {
    TCcxPage page;
    struct Case {
        const char* name;
        bool supported;
        bool use;
        int period;
        int mask;
        int rate;
        const char* periodShown;
        const char* rateShown;
        int periodCollected;
    };
    const Case cases[] = {
        {"listed values", true, true, 1800, 0x1FFF, 12, "30 min.", "24   - g", 1800},
        {"between items", true, true, 700, 0x421, 3, "10 min.", "11   - b", 600},
        {"not supported", false, false, 600, 0x421, 8, "10 min.", "6     - g", 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSensorSetup setup;
        setup.Network.SupportCCX = c.supported;
        setup.Network.UseCCX = c.use;
        setup.Network.CCXTransmitPeriod = c.period;
        // The casts match the setup's field types. 0x1FFF and 0x421 both fit in int16_t unchanged.
        setup.Network.CCXChannelMask = static_cast<int16_t>(c.mask);
        setup.Network.CCXDataRate = static_cast<uint8_t>(c.rate);
        page.ShowSetup(setup);
        EXPECT_EQ(Control<QLabel>(page, "lbCCXNotSupported")->isHidden(), c.supported);
        EXPECT_EQ(Control<QComboBox>(page, "cbCCXTransmitPeriod")->currentText(), c.periodShown);
        EXPECT_EQ(Control<QComboBox>(page, "cbCCXDataRate")->currentText(), c.rateShown);
        EXPECT_EQ(Control<QWidget>(page, "cbCCXDataRate")->isEnabled(), c.use);
        EXPECT_EQ(Control<QWidget>(page, "gbCCXTest")->isEnabled(), c.use);

        TSensorSetup collected;
        page.CollectSetup(collected);
        EXPECT_EQ(collected.Network.UseCCX, c.use);
        EXPECT_EQ(collected.Network.CCXTransmitPeriod, c.periodCollected);
        EXPECT_EQ(collected.Network.CCXChannelMask, static_cast<int16_t>(c.mask));
        EXPECT_EQ(collected.Network.CCXDataRate, c.rate);
    }
    // The mask label keeps the last case's mask, 0x421.
    EXPECT_EQ(Control<QLabel>(page, "lbCCXChannelMask")->text(), "( 1,6,11 )");
}

// Checking the enable box counts as one edit and fills in 10 minutes, "6     - g" and mask 0x421.
// The mask button only emits ChannelMaskRequested. Unchecking disables the rate list and test
// group again.
TEST(CcxPage, EnablingPresetsTheUsualValues) {
    ShownPage<TCcxPage> shown;
    TCcxPage& page = shown.page;
    QSignalSpy modified(&page, &TSetupPage::Modified);
    auto* enable = Control<QCheckBox>(page, "cbCCXEnable");
    EXPECT_FALSE(Control<QWidget>(page, "cbCCXTransmitPeriod")->isEnabled());

    enable->click();
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(Control<QComboBox>(page, "cbCCXTransmitPeriod")->currentText(), "10 min.");
    EXPECT_EQ(Control<QComboBox>(page, "cbCCXDataRate")->currentText(), "6     - g");
    EXPECT_EQ(page.ChannelMask(), 0x421);
    EXPECT_EQ(Control<QLabel>(page, "lbCCXChannelMask")->text(), "( 1,6,11 )");
    for (const char* name : {"cbCCXTransmitPeriod", "btnSelectCCXChannelMask", "cbCCXDataRate",
                             "lbCCXDataRate", "gbCCXTest"}) {
        EXPECT_TRUE(Control<QWidget>(page, name)->isEnabled()) << name;
    }
    QSignalSpy requested(&page, &TCcxPage::ChannelMaskRequested);
    QTest::mouseClick(Control<QAbstractButton>(page, "btnSelectCCXChannelMask"), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);

    enable->click();
    EXPECT_FALSE(Control<QWidget>(page, "cbCCXDataRate")->isEnabled());
    EXPECT_FALSE(Control<QWidget>(page, "gbCCXTest")->isEnabled());
}

// ExpectEveryControlNamed returns how many controls it checked. Requiring more than 30 across the
// three pages keeps an empty walk from passing.
TEST(SetupPagesAccessibility, EveryControlIsNamedByItsCaptionOrLabel) {
    TNetworkPage network;
    TPasswordPage password;
    TCcxPage ccx;
    int checked = 0;
    for (const QWidget* page : {static_cast<QWidget*>(&network), static_cast<QWidget*>(&password),
                                static_cast<QWidget*>(&ccx)}) {
        checked += ExpectEveryControlNamed(*page);
    }
    EXPECT_GT(checked, 30);

    // A person finds the SSID field by its label.
    QWidget* found = nullptr;
    // Searching by accessible name shows that the label's text, "SSID:", is the field's name for
    // assistive tools.
    for (QWidget* widget : network.findChildren<QLineEdit*>()) {
        if (AccessibleName(widget) == "SSID:") {
            found = widget;
        }
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->objectName(), "edSSID");
}

// Each field's authentication type is chosen so that its panel is shown, since a hidden control
// cannot take focus. The page is made active again in every round because two shown pages compete
// for activation.
TEST(SetupPagesFocus, FocusGoesToTheControlOfTheField) {
    ShownPage<TNetworkPage> network;
    ShownPage<TCcxPage> ccx;
    struct Case {
        TSetupField field;
        uint8_t authenType;
        const char* control;
    };
    const Case cases[] = {
        {TSetupField::StaticIP, atOpen, "edStaticIP"},
        {TSetupField::SubnetMask, atOpen, "edSubnetMask"},
        {TSetupField::Gateway, atOpen, "edGateway"},
        {TSetupField::DNS, atOpen, "edDNS"},
        {TSetupField::Destination, atOpen, "edDestination"},
        {TSetupField::DestinationPort, atOpen, "edDestPort"},
        {TSetupField::SSID, atOpen, "edSSID"},
        {TSetupField::WepKey, atWEP, "edWEPKey"},
        {TSetupField::Phrase, atWPA2PSK, "edPhrase"},
        {TSetupField::UserName, atWPA2Enterprise, "edUserName"},
        {TSetupField::EnterprisePassword, atWPA2Enterprise, "edEnterprisePassword"},
        {TSetupField::Dynamic, atWPA2Enterprise, "cdDynamic"},
    };
    network.page.SetEnterpriseOffered(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        TSensorSetup setup;
        setup.Network = StaticNetwork();
        setup.Network.AuthenType = c.authenType;
        network.page.ShowSetup(setup);
        QApplication::setActiveWindow(&network.page);
        EXPECT_TRUE(network.page.FocusField(c.field));
        EXPECT_EQ(QApplication::focusWidget(), network.page.findChild<QWidget*>(c.control));
    }
    // FocusField returns false for a field the page does not hold, as here and for SSID on the CCX
    // page.
    EXPECT_FALSE(network.page.FocusField(TSetupField::TransmitPeriod));

    TSensorSetup setup;
    // UseCCX enables the CCX controls. Without it the rate list would be disabled and could not
    // take focus.
    setup.Network.UseCCX = true;
    ccx.page.ShowSetup(setup);
    QApplication::setActiveWindow(&ccx.page);
    const std::pair<TSetupField, const char*> ccxCases[] = {
        {TSetupField::CCXTransmitPeriod, "cbCCXTransmitPeriod"},
        {TSetupField::CCXChannelMask, "btnSelectCCXChannelMask"},
        {TSetupField::CCXDataRate, "cbCCXDataRate"},
    };
    for (const auto& [field, control] : ccxCases) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(ccx.page.FocusField(field));
        EXPECT_EQ(QApplication::focusWidget(), ccx.page.findChild<QWidget*>(control));
    }
    EXPECT_FALSE(ccx.page.FocusField(TSetupField::SSID));
    // The password page holds no network field, so even an unshown temporary page answers false.
    EXPECT_FALSE(TPasswordPage().FocusField(TSetupField::EnterprisePassword));
}

}  // namespace
