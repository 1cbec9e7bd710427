/*
 * Shows and edits the sensor's CCX blink settings: ShowSetup copies the network setup into the
 * checkbox, the two lists and the channel-mask label, and CollectSetup copies them back. The
 * channel mask lives only in channelMask_, which SetChannelMask keeps in step with its label.
 * Choosing a mask and sending test packets are left to the owner through signals. ApplyEnable must
 * run after any change to the checkbox, because every CCX control and the test group follow its
 * state.
 */
#include "frontend/pages/ccx_page.h"

#include "model/hex_fields.h"
#include "model/selection.h"
#include "storage/option_tables.h"
#include "ui_ccx_page.h"

namespace {
// Each label pairs with a period in seconds; the number, not the label, is stored as item data and
// looked up by findData.
const TSelectionTable& CcxTransmitPeriods() {
    static const TSelectionTable periods = {
        {"15 sec", 15},     {"30 sec", 30},     {"1 min.", 60},      {"2 min.", 120},
        {"4 min.", 240},    {"5 min.", 300},    {"10 min.", 600},    {"15 min.", 900},
        {"20 min.", 1200},  {"30 min.", 1800},  {"1 hour", 3600},    {"2 hours", 7200},
        {"4 hours", 14400}, {"8 hours", 28800}, {"12 hours", 43200},
    };
    return periods;
}

// What checking "Enable CCX Mode:" starts from.
constexpr int kPresetTransmitPeriod = 600;
// The transmit preset matches the "10 min." entry, so findData finds it; a preset missing from its
// list would make findData return -1 and leave the list with no selection.
constexpr int kPresetDataRate = 8;  // "6     - g"

// Clearing first means a second fill does not duplicate items; each item keeps its number as item
// data.
void Fill(QComboBox& list, const TSelectionTable& table) {
    list.clear();
    for (const TListBoxSelection& item : table) {
        list.addItem(QString::fromStdString(item.Name), item.Value);
    }
}

// The item SelectNearest picks; values are compared as the sensor's 16-bit numbers.
void SelectNearestItem(QComboBox& list, int value) {
    std::vector<int32_t> values;
    for (int i = 0; i < list.count(); ++i) {
        values.push_back(list.itemData(i).toInt());
    }
    // The cast wraps values outside 0..65535; for example, -1 is compared as 65535.
    list.setCurrentIndex(SelectNearest(static_cast<uint16_t>(value), values).Index);
}
}  // namespace

TCcxPage::TCcxPage(QWidget* parent) : TSetupPage(parent), ui_(std::make_unique<Ui::TCcxPage>()) {
    ui_->setupUi(this);
    FillLists();
    // clicked fires only on a user click, not on setChecked, so ShowSetup's values are never
    // overwritten by the presets.
    connect(ui_->cbCCXEnable, &QCheckBox::clicked, this, &TCcxPage::OnEnableClicked);
    for (QComboBox* list : {ui_->cbCCXTransmitPeriod, ui_->cbCCXDataRate}) {
        // activated is emitted only for user choices, so selections made by code do not report
        // Modified.
        connect(list, &QComboBox::activated, this, &TSetupPage::Modified);
    }
    connect(ui_->btnSelectCCXChannelMask, &QPushButton::clicked, this,
            &TCcxPage::ChannelMaskRequested);
    // CCX 0 sends the normal packet; the two service buttons share the variant flag, so the owner
    // cannot tell them apart.
    connect(ui_->btTestCCX0, &QPushButton::clicked, this,
            [this] { emit TestPacketRequested(false); });
    for (QPushButton* service : {ui_->btTestCCX1, ui_->btTestCCX2}) {
        connect(service, &QPushButton::clicked, this, [this] { emit TestPacketRequested(true); });
    }
    // The page starts with CCX off, no selections, mask 0 and every CCX control disabled.
    ClearPage();
}

TCcxPage::~TCcxPage() = default;

void TCcxPage::FillLists() {
    Fill(*ui_->cbCCXTransmitPeriod, CcxTransmitPeriods());
    Fill(*ui_->cbCCXDataRate, WLanDataRates());
}

void TCcxPage::ShowSetup(const TSensorSetup& setup) {
    const TWifiNetworkSetup& n = setup.Network;
    ShowSupport(n.SupportCCX);
    ui_->cbCCXEnable->setChecked(n.UseCCX);
    SelectNearestItem(*ui_->cbCCXTransmitPeriod, n.CCXTransmitPeriod);
    SelectNearestItem(*ui_->cbCCXDataRate, n.CCXDataRate);
    SetChannelMask(static_cast<uint16_t>(n.CCXChannelMask));
    // setChecked raised no clicked signal, so the enabled state must be applied here.
    ApplyEnable();
}

void TCcxPage::CollectSetup(TSensorSetup& setup) const {
    TWifiNetworkSetup& n = setup.Network;
    n.UseCCX = ui_->cbCCXEnable->isChecked();
    // Without a selection the value stays as it was, and the value rules name it.
    if (ui_->cbCCXTransmitPeriod->currentIndex() >= 0) {
        n.CCXTransmitPeriod = ui_->cbCCXTransmitPeriod->currentData().toInt();
    }
    n.CCXChannelMask = static_cast<int16_t>(channelMask_);
    if (ui_->cbCCXDataRate->currentIndex() >= 0) {
        n.CCXDataRate = static_cast<uint8_t>(ui_->cbCCXDataRate->currentData().toInt());
    }
}

void TCcxPage::ClearPage() {
    ui_->cbCCXEnable->setChecked(false);
    // An index of -1 shows an empty list, which CollectSetup treats as no value to write.
    ui_->cbCCXTransmitPeriod->setCurrentIndex(-1);
    ui_->cbCCXDataRate->setCurrentIndex(-1);
    SetChannelMask(0);
    ApplyEnable();
}

// Returns false when no control on this page stands for the field.
bool TCcxPage::FocusField(TSetupField field) {
    QWidget* control = nullptr;
    switch (field) {
        case TSetupField::CCXTransmitPeriod:
            control = ui_->cbCCXTransmitPeriod;
            break;
        case TSetupField::CCXChannelMask:
            control = ui_->btnSelectCCXChannelMask;
            break;
        case TSetupField::CCXDataRate:
            control = ui_->cbCCXDataRate;
            break;
        default:
            return false;
    }
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

void TCcxPage::SetChannelMask(int mask) {
    channelMask_ = mask;
    // The label shows ChannelMaskText's result in brackets, for example "( ... )".
    ui_->lbCCXChannelMask->setText("( " + QString::fromStdString(ChannelMaskText(mask, true)) +
                                   " )");
}

void TCcxPage::ShowSupport(bool supported) {
    ui_->lbCCXNotSupported->setVisible(!supported);
}

void TCcxPage::SetTestEnabled(bool enabled) {
    ui_->gbCCXTest->setEnabled(enabled);
}

void TCcxPage::ApplyEnable() {
    const bool enabled = ui_->cbCCXEnable->isChecked();
    // The checkbox itself stays outside this list so that it can always be toggled.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->lbCCXTransmitPeriod, ui_->cbCCXTransmitPeriod, ui_->lbCCXChannels,
             ui_->lbCCXChannelMask, ui_->btnSelectCCXChannelMask, ui_->lbCCXDataRate,
             ui_->cbCCXDataRate, ui_->lbCCXDataRateUnits, ui_->gbCCXTest}) {
        control->setEnabled(enabled);
    }
}

void TCcxPage::OnEnableClicked(bool checked) {
    // Only checking applies the presets. Unchecking keeps the values but disables them. Modified
    // is reported either way.
    if (checked) {
        ui_->cbCCXTransmitPeriod->setCurrentIndex(
            ui_->cbCCXTransmitPeriod->findData(kPresetTransmitPeriod));
        SetChannelMask(kDefaultChannelMask);
        ui_->cbCCXDataRate->setCurrentIndex(ui_->cbCCXDataRate->findData(kPresetDataRate));
    }
    ApplyEnable();
    emit Modified();
}
