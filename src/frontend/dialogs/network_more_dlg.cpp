#include "frontend/dialogs/network_more_dlg.h"

#include <QPushButton>

#include "frontend/pages/user_edits.h"
#include "storage/option_tables.h"
#include "ui_network_more_dlg.h"

namespace {
constexpr int kFirstVersionWithCaching = 9;

QString Seconds(double value, const char* units) {
    return QString::asprintf(" %3.1f", value) + units;
}
}  // namespace

TNetworkMoreDlg::TNetworkMoreDlg(const TWifiNetworkSetup& network, int radioVersion,
                                 QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TNetworkMoreDlg>()) {
    ui_->setupUi(this);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    const bool caching = radioVersion >= kFirstVersionWithCaching;
    ui_->cbDHCPCaching->setEnabled(caching);
    ui_->cbARPCaching->setEnabled(caching);
    ui_->cbDNSCaching->setEnabled(caching);
    ui_->cbDHCPCaching->setChecked(caching && network.DHCPCaching);
    ui_->cbARPCaching->setChecked(caching && network.ARPCaching);
    ui_->cbDNSCaching->setChecked(caching && network.DNSCaching);
    const bool rssi = caching && network.RSSIXmitMultiple != 0;
    ui_->cbIncludeRSSI->setChecked(rssi);
    SetCaption(ui_->cbIncludeRSSI, rssi
                                       ? QString("Include RSSI (%1X)").arg(network.RSSIXmitMultiple)
                                       : QString("Include RSSI"));

    ui_->cbUsingExtAnt->setChecked(network.UsingExtAnt);
    ui_->cbUsingExtAnt->setEnabled(network.ExtAntSupported);

    ui_->lbConnectWindowValue->setText(Seconds(network.ConnectWindow, "  sec"));
    ui_->lbDataRateValue->setText(Seconds(DataRateMbit(network.DataRate), "  Mbit/sec"));
    ui_->lbConnectWindowValue->setAccessibleName(ui_->lbConnectWindow->text());
    ui_->lbDataRateValue->setAccessibleName(ui_->lbDataRate->text());

    ui_->cbManagedAPs->setChecked(network.ManagedAPs);
    SetCaption(ui_->cbManagedAPs,
               network.ManagedAPsSignal < 0
                   ? QString("Managed APs Mode (Signal %1 dBm)").arg(network.ManagedAPsSignal)
                   : QString("Managed APs Mode"));
}

TNetworkMoreDlg::~TNetworkMoreDlg() = default;

bool ShowNetworkMore(QWidget* owner, const TWifiNetworkSetup& network, int radioVersion) {
    TNetworkMoreDlg dialog(network, radioVersion, owner);
    return dialog.exec() == QDialog::Accepted;
}
