/*
 * Shows a sensor's Wi-Fi network setup in the tab's fields and collects it back, keeping each
 * security type's secret in its own field. ShowSetup and ClearPage fill the controls from code.
 * OnEdited marks an edit by enabling the save button and emitting Modified; it is reached from the
 * user's textEdited, clicked and activated signals and from ChooseNetwork and ChooseDestination.
 * The members editing_, channelMask_ and destPortOverride_ feed ApplyDynamic, ShowChannelMask,
 * ShowAuthenPanel and ShowDestinationPort, which SetEditingEnabled reruns after changing editing_.
 * The buttons only re-emit requests; results come back through ChooseNetwork, SetChannelMask and
 * ChooseDestination.
 */
#include "frontend/pages/network_page.h"

#include "core/text_utils.h"
#include "frontend/pages/byte_text.h"
#include "model/hex_fields.h"
#include "model/security.h"
#include "ui_network_page.h"

namespace {
// Index 0 of the channel list is the Auto Find item. While it is current, the mask label and the
// Auto Find button show, and both a cleared page and a scanned network select it.
constexpr int kAutoFindChannel = 0;
// Found by its text, since SetEnterpriseOffered adds and removes it at run time. addItem appends
// it at the end, and its position in the list is then read as the authentication type by
// CollectSetup and ShowAuthenPanel.
const char* const kEnterpriseItem = "WPA2-Enterprise (PEAP)";

// The two pre-shared-key types share the pass-phrase field and panel. The value -1 (no type shown)
// is neither of them.
bool IsPreSharedKey(int authenType) {
    return authenType == atWPAPSK || authenType == atWPA2PSK;
}
}  // namespace

// Single-byte text is enforced before the signals are connected. ClearPage sets values only from
// code, firing toggled and currentIndexChanged but not clicked or activated, so building the page
// raises no Modified.
TNetworkPage::TNetworkPage(QWidget* parent)
    : TSetupPage(parent), ui_(std::make_unique<Ui::TNetworkPage>()) {
    ui_->setupUi(this);
    for (QLineEdit* edit : TextEdits()) {
        AcceptSingleByteText(*edit);
    }
    ConnectEdits();
    ClearPage();
}

TNetworkPage::~TNetworkPage() = default;

// ClearPage, the single-byte filter and the textEdited connections all walk this list. A text
// field added to the form must be added here to be cleared, filtered and counted as an edit.
std::vector<QLineEdit*> TNetworkPage::TextEdits() const {
    return {ui_->edStaticIP,    ui_->edSubnetMask, ui_->edGateway,
            ui_->edDNS,         ui_->edSSID,       ui_->edWEPKey,
            ui_->edPhrase,      ui_->edUserName,   ui_->edEnterprisePassword,
            ui_->edDestination, ui_->edDestPort};
}

void TNetworkPage::ConnectEdits() {
    for (QLineEdit* edit : TextEdits()) {
        connect(edit, &QLineEdit::textEdited, this, &TNetworkPage::OnEdited);
    }
    // The four buttons only forward their clicks as the page's request signals; the owner carries
    // out the exchanges.
    connect(ui_->btNetworkMore, &QPushButton::clicked, this, &TNetworkPage::MoreRequested);
    connect(ui_->btSSIDGet, &QPushButton::clicked, this, &TNetworkPage::FindNetworksRequested);
    connect(ui_->btAutoFind, &QPushButton::clicked, this, &TNetworkPage::ChannelsRequested);
    connect(ui_->btDiscover, &QPushButton::clicked, this, &TNetworkPage::DiscoverRequested);
    // toggled follows every change of the box, including setChecked from ShowSetup and ClearPage,
    // so the static fields stay in step. clicked comes only from the user and alone counts as an
    // edit.
    connect(ui_->cdDynamic, &QCheckBox::toggled, this, &TNetworkPage::ApplyDynamic);
    connect(ui_->cdDynamic, &QCheckBox::clicked, this, &TNetworkPage::OnEdited);
    // currentIndexChanged also follows selections made from code, so the mask label and the
    // security panel match whatever ShowSetup, ClearPage or ChooseNetwork selects.
    connect(ui_->cbChannel, &QComboBox::currentIndexChanged, this, &TNetworkPage::ShowChannelMask);
    connect(ui_->cbAuthenType, &QComboBox::currentIndexChanged, this,
            &TNetworkPage::ShowAuthenPanel);
    // "activated" comes from the user only; filling the lists is no edit.
    for (QComboBox* list : {ui_->cbChannel, ui_->cbAuthenType, ui_->cbSelectedKey}) {
        connect(list, &QComboBox::activated, this, &TNetworkPage::OnEdited);
    }
}

void TNetworkPage::OnEdited() {
    ui_->sbSaveNetwork->setEnabled(true);
    emit Modified();
}

// The lookup keeps the item from being added twice or removed when absent. While it is absent,
// ShowAuthenType shows an enterprise setup as WPA2-PSK.
void TNetworkPage::SetEnterpriseOffered(bool offered) {
    const int item = ui_->cbAuthenType->findText(kEnterpriseItem);
    if (offered && item < 0) {
        ui_->cbAuthenType->addItem(kEnterpriseItem);
    } else if (!offered && item >= 0) {
        ui_->cbAuthenType->removeItem(item);
    }
}

void TNetworkPage::SetChannelMask(int mask) {
    channelMask_ = mask;
    ShowChannelMask();
}

// Meant to follow a clear: the mask and port replace what ClearPage left, which is mask 0 and an
// empty port field.
void TNetworkPage::ShowDefaults(int channelMask, int destinationPort) {
    SetChannelMask(channelMask);
    ui_->edDestPort->setText(QString::number(destinationPort));
}

void TNetworkPage::ShowSetup(const TSensorSetup& setup) {
    const TWifiNetworkSetup& n = setup.Network;
    ui_->cdDynamic->setChecked(n.IsDynamic);
    ApplyDynamic();
    ui_->edStaticIP->setText(ByteText(n.StaticIP));
    ui_->edSubnetMask->setText(ByteText(n.SubnetMask));
    ui_->edGateway->setText(ByteText(n.Gateway));
    ui_->edDNS->setText(ByteText(n.DNS));
    ui_->edDestination->setText(ByteText(n.Destination));
    ShowDestinationPort(n.DestinationPort);
    ui_->edSSID->setText(ByteText(n.SSID));
    // A stored channel outside the list selects nothing (-1), and CollectSetup then keeps the
    // setup's stored channel. Example: with 15 items, channel 14 is listed and channel 15 is not.
    const bool channelListed = n.Channel >= 0 && n.Channel < ui_->cbChannel->count();
    ui_->cbChannel->setCurrentIndex(channelListed ? n.Channel : -1);
    SetChannelMask(n.ChannelMask);

    ShowAuthenType(n.AuthenType);
    // shownType is the type the list shows after the fallback, not the stored type. Without the
    // enterprise item, a stored enterprise setup shows as WPA2-PSK and its phrase lands in the
    // pass-phrase field.
    const int shownType = ui_->cbAuthenType->currentIndex();
    ui_->edWEPKey->setText(ByteText(n.Key));
    // SelectedKey counts from 1 and the list from 0, so key 1 selects item 0. A key of 0, or a key
    // past the list, selects nothing, and CollectSetup keeps the stored key.
    const bool keyListed = n.SelectedKey >= 1 && n.SelectedKey <= ui_->cbSelectedKey->count();
    ui_->cbSelectedKey->setCurrentIndex(keyListed ? n.SelectedKey - 1 : -1);
    // The user name is kept whatever the type, so that no earlier sensor's name stays behind;
    // a secret appears only in the field of the type shown.
    ui_->edUserName->setText(ByteText(n.UserName));
    ui_->edPhrase->setText(IsPreSharedKey(shownType) ? ByteText(n.Phrase) : QString());
    ui_->edEnterprisePassword->setText(shownType == atWPA2Enterprise ? ByteText(n.Phrase)
                                                                     : QString());
}

// Example: with an override of 5000 and a stored "4000", the field shows 5000 and the label beside
// it shows 4000. With a stored " 5000" (trimmed for the comparison) or an override of 0, the
// stored text stands alone and the label hides.
void TNetworkPage::ShowDestinationPort(const std::string& storedPort) {
    const QString stored = ByteText(storedPort);
    const QString override = QString::number(destPortOverride_);
    const bool overridden = destPortOverride_ != 0 && override != stored.trimmed();
    ui_->edDestPort->setText(overridden ? override : stored);
    ui_->lbDestPortRead->setText(overridden ? stored : QString());
    ui_->lbDestPortRead->setVisible(overridden);
}

// Writes over the given setup. A list with no selection leaves the setup's own channel, type or
// key untouched, so a caller passing the retrieved setup keeps those values.
void TNetworkPage::CollectSetup(TSensorSetup& setup) const {
    TWifiNetworkSetup& n = setup.Network;
    n.IsDynamic = ui_->cdDynamic->isChecked();
    n.StaticIP = ByteString(ui_->edStaticIP->text());
    n.SubnetMask = ByteString(ui_->edSubnetMask->text());
    n.Gateway = ByteString(ui_->edGateway->text());
    n.DNS = ByteString(ui_->edDNS->text());
    n.Destination = ByteString(ui_->edDestination->text());
    n.DestinationPort = ByteString(ui_->edDestPort->text());
    n.SSID = ByteString(ui_->edSSID->text());
    if (ui_->cbChannel->currentIndex() >= 0) {
        n.Channel = ui_->cbChannel->currentIndex();
    }
    n.ChannelMask = channelMask_;
    if (ui_->cbAuthenType->currentIndex() >= 0) {
        // The list position is the stored type, which holds only while the items follow the type
        // constants' order.
        n.AuthenType = static_cast<uint8_t>(ui_->cbAuthenType->currentIndex());
    }
    if (ui_->cbSelectedKey->currentIndex() >= 0) {
        n.SelectedKey = ui_->cbSelectedKey->currentIndex() + 1;
    }
    // The key is stored in upper case whatever case the user typed.
    n.Key = UpperCase(ByteString(ui_->edWEPKey->text()));
    n.UserName = ByteString(ui_->edUserName->text());
    // The phrase comes from the field of the collected type. For the other types the setup's
    // stored phrase is left as it was.
    if (IsPreSharedKey(n.AuthenType)) {
        n.Phrase = ByteString(ui_->edPhrase->text());
    } else if (n.AuthenType == atWPA2Enterprise) {
        n.Phrase = ByteString(ui_->edEnterprisePassword->text());
    }
}

// The blank state is dynamic addressing, Auto Find, mask 0, Open security and key 1 (item 0). The
// read-port label hides because no stored port stands beside the field.
void TNetworkPage::ClearPage() {
    for (QLineEdit* edit : TextEdits()) {
        edit->clear();
    }
    ui_->cdDynamic->setChecked(true);
    ApplyDynamic();
    ui_->cbChannel->setCurrentIndex(kAutoFindChannel);
    SetChannelMask(0);
    // The type constants double as list indexes here.
    ui_->cbAuthenType->setCurrentIndex(atOpen);
    ShowAuthenPanel();
    ui_->cbSelectedKey->setCurrentIndex(0);
    ui_->lbDestPortRead->clear();
    ui_->lbDestPortRead->hide();
}

// A field of another page returns false so the caller can try the next page. The channel mask has
// no field of its own, so the Auto Find button takes the focus.
bool TNetworkPage::FocusField(TSetupField field) {
    QWidget* control = nullptr;
    switch (field) {
        case TSetupField::StaticIP:
            control = ui_->edStaticIP;
            break;
        case TSetupField::SubnetMask:
            control = ui_->edSubnetMask;
            break;
        case TSetupField::Gateway:
            control = ui_->edGateway;
            break;
        case TSetupField::DNS:
            control = ui_->edDNS;
            break;
        case TSetupField::Destination:
            control = ui_->edDestination;
            break;
        case TSetupField::DestinationPort:
            control = ui_->edDestPort;
            break;
        case TSetupField::SSID:
            control = ui_->edSSID;
            break;
        case TSetupField::ChannelMask:
            control = ui_->btAutoFind;
            break;
        case TSetupField::WepKey:
            control = ui_->edWEPKey;
            break;
        case TSetupField::Phrase:
            control = ui_->edPhrase;
            break;
        case TSetupField::UserName:
            control = ui_->edUserName;
            break;
        case TSetupField::EnterprisePassword:
            control = ui_->edEnterprisePassword;
            break;
        case TSetupField::Dynamic:
            control = ui_->cdDynamic;
            break;
        default:
            return false;
    }
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

void TNetworkPage::FocusChannelList() {
    ui_->cbChannel->setFocus(Qt::OtherFocusReason);
}

// editing_ must be stored before the three calls at the end, which read it. templates alone
// governs the save button, so a template may be saved without a user edit.
void TNetworkPage::SetEditingEnabled(const TEditingAllowed& allowed) {
    const bool edit = allowed.edit;
    const bool operate = allowed.operate;
    const bool templates = allowed.templates;
    editing_ = edit;
    ui_->lbSavedNetworkSettings->setEnabled(templates);
    ui_->cbNetworkTemplate->setEnabled(templates);
    ui_->sbSaveNetwork->setEnabled(templates);
    ui_->btSSIDGet->setEnabled(operate);
    ui_->btDiscover->setEnabled(operate);
    ui_->gbNetworkSettings->setEnabled(edit);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->lbDestination, ui_->edDestination, ui_->lbDestPort, ui_->edDestPort, ui_->lbSSID,
             ui_->edSSID, ui_->lbChannel, ui_->cbChannel, ui_->btAutoFind, ui_->lbAuthenType,
             ui_->cbAuthenType, ui_->pnWEP128, ui_->pnWPA, ui_->pnWPAEnterprise}) {
        control->setEnabled(edit);
    }
    ApplyDynamic();
    ShowChannelMask();
    ShowAuthenPanel();
}

// The static address fields are usable only while editing is allowed and dynamic addressing is
// off. ClearPage's checked box therefore disables them.
void TNetworkPage::ApplyDynamic() {
    const bool staticAddress = editing_ && !ui_->cdDynamic->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->lbStaticIP, ui_->edStaticIP, ui_->lbSubnetMask, ui_->edSubnetMask, ui_->lbGateway,
             ui_->edGateway, ui_->lbDNS, ui_->edDNS, ui_->lbDNSOptional}) {
        control->setEnabled(staticAddress);
    }
}

// With Auto Find current, the label reads "( " followed by ChannelMaskText of the mask and " )".
// Any fixed channel hides the button and empties the label.
void TNetworkPage::ShowChannelMask() {
    const bool autoFind = ui_->cbChannel->currentIndex() == kAutoFindChannel;
    ui_->btAutoFind->setVisible(autoFind);
    ui_->lbChannelMask->setText(
        autoFind ? "( " + QString::fromStdString(ChannelMaskText(channelMask_, true)) + " )"
                 : QString());
    ui_->lbChannelMask->setEnabled(editing_);
}

// Example: without the enterprise item the list is one item shorter, so a stored atWPA2Enterprise
// reaches this branch and shows WPA2-PSK. Any other type past the list shows Open.
void TNetworkPage::ShowAuthenType(int authenType) {
    if (authenType >= ui_->cbAuthenType->count()) {
        // Without the enterprise item an enterprise network reads as WPA2-PSK.
        authenType = authenType == atWPA2Enterprise ? atWPA2PSK : atOpen;
    }
    ui_->cbAuthenType->setCurrentIndex(authenType);
    ShowAuthenPanel();
}

// Ends with OnEdited, so a scanned network enables saving and raises Modified like a typed edit.
void TNetworkPage::ChooseNetwork(const std::string& ssid, int authenType) {
    ui_->edSSID->setText(ByteText(ssid));
    // The network's channel is not taken: the radio finds it.
    ui_->cbChannel->setCurrentIndex(kAutoFindChannel);
    ShowChannelMask();
    ShowAuthenType(authenType);
    OnEdited();
}

std::string TNetworkPage::Destination() const {
    return ByteString(ui_->edDestination->text());
}

std::string TNetworkPage::DestinationPort() const {
    return ByteString(ui_->edDestPort->text());
}

void TNetworkPage::ChooseDestination(const std::string& address, const std::string& port) {
    // An unchanged destination returns early, so a Discover that picks the current one raises no
    // Modified.
    if (address == Destination() && port == DestinationPort()) {
        return;
    }
    ui_->edDestination->setText(ByteText(address));
    ui_->edDestPort->setText(ByteText(port));
    OnEdited();
}

// Only the list's current index picks the panel. A value of -1, from no selection or from editing
// being off, hides all three.
void TNetworkPage::ShowAuthenPanel() {
    // The panels share one place; without editing none is shown.
    const int type = editing_ ? ui_->cbAuthenType->currentIndex() : -1;
    ui_->pnWEP128->setVisible(type == atWEP);
    ui_->pnWPA->setVisible(IsPreSharedKey(type));
    ui_->pnWPAEnterprise->setVisible(type == atWPA2Enterprise);
}

// Only the two buttons change here; Discover follows SetEditingEnabled's operate flag.
void TNetworkPage::SetNetworkToolsEnabled(bool enabled) {
    ui_->btAutoFind->setEnabled(enabled);
    ui_->btSSIDGet->setEnabled(enabled);
}

void TNetworkPage::SetMoreShown(bool shown) {
    ui_->btNetworkMore->setVisible(shown);
}

QComboBox* TNetworkPage::NetworkTemplateList() const {
    return ui_->cbNetworkTemplate;
}

QToolButton* TNetworkPage::SaveNetworkButton() const {
    return ui_->sbSaveNetwork;
}
