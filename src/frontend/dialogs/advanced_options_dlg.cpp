/*
 * Loads the ui controls from TQuorvaneSettings in the constructor through ShowSettings, and writes
 * them back only from accept through StoreSettings, so Cancel changes nothing. The dialog keeps a
 * reference to the settings, which must outlive it. StoreSettings writes several settings only
 * when ShowSettings enabled or offered their control, so values the user could not see are kept as
 * they were.
 */
#include "frontend/dialogs/advanced_options_dlg.h"

#include <QIntValidator>
#include <QPushButton>
#include <iterator>

#include "frontend/pages/user_edits.h"
#include "storage/option_tables.h"
#include "storage/quorvane_settings.h"
#include "ui_advanced_options_dlg.h"

namespace {
constexpr int kMaxPort = 65535;
const char* const kManagedAPsCaption = "Managed APs mode (Multiple APs)";
}  // namespace

TAdvancedOptionsDlg::TAdvancedOptionsDlg(TQuorvaneSettings& settings, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TAdvancedOptionsDlg>()), settings_(settings) {
    ui_->setupUi(this);
    ui_->buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    ui_->buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The rows follow kConnectWindows in order, so a row index maps straight back to
    // kConnectWindows[row].Seconds when storing. The data-rate rows carry their value as item data
    // and are found by it.
    for (const TConnectWindow& row : kConnectWindows) {
        ui_->cbConnectWindow->addItem(row.Name);
    }
    for (const TListBoxSelection& rate : WLanDataRates()) {
        ui_->cbWLanDataRate->addItem(QString::fromStdString(rate.Name), rate.Value);
    }
    // The validator limits the field to 0 to 65535; an empty field is still allowed.
    ui_->edOvDestPort->setValidator(new QIntValidator(0, kMaxPort, ui_->edOvDestPort));
    ShowSettings();
}

TAdvancedOptionsDlg::~TAdvancedOptionsDlg() = default;

void TAdvancedOptionsDlg::ShowSettings() {
    TQuorvaneSettings& s = settings_;
    ui_->cbExtendedTransmitPeriod->setChecked(s.ReadXmitPeriodOverride());
    ui_->cbDebugLog->setChecked(s.ReadDebugLog());
    ui_->cbDHCPCaching->setChecked(s.ReadDHCPCache());
    ui_->cbARPCaching->setChecked(s.ReadARPCache());
    ui_->cbDNSCaching->setChecked(s.ReadDNSCache());
    ui_->cbAllowChannels12_13->setChecked(s.ReadEnableChannel12_13());
    ui_->cbConnectWindow->setCurrentIndex(ConnectWindowIndex(s.ReadConnectWindow()));
    const int rateRow = ui_->cbWLanDataRate->findData(s.ReadWLanRate());
    // A stored rate that is not in the list selects the first row, so OK replaces it with that
    // row's value.
    ui_->cbWLanDataRate->setCurrentIndex(rateRow < 0 ? 0 : rateRow);
    const int destPort = s.ReadDestPortOverride();
    // Port 0 shows as an empty field. An empty field fails toInt when storing and is written as 0,
    // so the value round-trips.
    ui_->edOvDestPort->setText(destPort == 0 ? QString() : QString::number(destPort));

    SetCaption(ui_->cbBroadcastRSSIMAC,
               QString("Include RSSI (Signal Strength) (%1X xmit)")
                   .arg(RSSIXmitMultipleOfClass(s.ReadRSSITransmitClass())));
    ui_->cbBroadcastRSSIMAC->setChecked(s.ReadBroadcastExtraParms());
    // A threshold of 0 disables the Managed APs box and leaves the dBm out of its caption. A
    // threshold of -70 gives "Managed APs mode (Multiple APs)(-70 dBm)".
    const int threshold = s.ReadLowSignalThreshold();
    ui_->cbManagedAPs->setEnabled(threshold != 0);
    SetCaption(ui_->cbManagedAPs,
               threshold == 0 ? QString(kManagedAPsCaption)
                              : QString("%1(%2 dBm)").arg(kManagedAPsCaption).arg(threshold));
    ui_->cbManagedAPs->setChecked(s.ReadLowSignalThresholdEnable());

    ui_->cbXSCAddress->setChecked(s.ReadXSCSerializeAddress());
    // Only whether the box can be changed depends on this setting; StoreSettings writes its state
    // either way.
    ui_->cbXSCAddress->setEnabled(s.ReadXSCSerializeAddressEnable());
    ui_->cbPassword->setChecked(s.ReadEnablePassword());
    ui_->cbCCXEnable->setChecked(s.ReadEnableCCX());
    ui_->cbExtendedCM->setChecked(s.ReadExtendedCommandMode());
    ui_->cbExtendedCM->setVisible(s.ReadEnableEnterprise());

    // The password option is set in the file only; CCX only where it is offered at all. The
    // fixed-size layout shrinks the dialog by the hidden groups.
    ui_->gbPasswordOptions->hide();
    ui_->gbCCXOptions->setVisible(s.ReadUseDisplayCCX());
}

void TAdvancedOptionsDlg::accept() {
    StoreSettings();
    QDialog::accept();
}

void TAdvancedOptionsDlg::StoreSettings() {
    TQuorvaneSettings& s = settings_;
    s.WriteXmitPeriodOverride(ui_->cbExtendedTransmitPeriod->isChecked());
    s.WriteDebugLog(ui_->cbDebugLog->isChecked());
    s.WriteDHCPCache(ui_->cbDHCPCaching->isChecked());
    s.WriteARPCache(ui_->cbARPCaching->isChecked());
    s.WriteDNSCache(ui_->cbDNSCaching->isChecked());
    s.WriteEnableChannel12_13(ui_->cbAllowChannels12_13->isChecked());
    // A stored window on no row (edited in the file) stays as it is.
    const int windowRow = ui_->cbConnectWindow->currentIndex();
    // Guards the table lookup against an index outside kConnectWindows.
    if (windowRow >= 0 && windowRow < static_cast<int>(std::size(kConnectWindows))) {
        s.WriteConnectWindow(kConnectWindows[windowRow].Seconds);
    }
    s.WriteWLanRate(ui_->cbWLanDataRate->currentData().toInt());
    bool isNumber = false;
    const int destPort = ui_->edOvDestPort->text().toInt(&isNumber);
    s.WriteDestPortOverride(isNumber ? destPort : 0);
    s.WriteBroadcastExtraParms(ui_->cbBroadcastRSSIMAC->isChecked());
    // With the box disabled (threshold 0), the stored enable flag is kept.
    if (ui_->cbManagedAPs->isEnabled()) {
        s.WriteLowSignalThresholdEnable(ui_->cbManagedAPs->isChecked());
    }
    s.WriteXSCSerializeAddress(ui_->cbXSCAddress->isChecked());
    s.WriteEnablePassword(ui_->cbPassword->isChecked());
    // Written under the same settings that decide in ShowSettings whether the CCX group and the
    // extended command box are shown.
    if (s.ReadUseDisplayCCX()) {
        s.WriteEnableCCX(ui_->cbCCXEnable->isChecked());
    }
    if (s.ReadEnableEnterprise()) {
        s.WriteExtendedCommandMode(ui_->cbExtendedCM->isChecked());
    }
}

// The dialog lives on the stack and exec runs it modally. When it returns Accepted, accept has
// already stored the settings.
bool ShowAdvancedOptions(QWidget* owner, TQuorvaneSettings& settings) {
    TAdvancedOptionsDlg dialog(settings, owner);
    return dialog.exec() == QDialog::Accepted;
}
