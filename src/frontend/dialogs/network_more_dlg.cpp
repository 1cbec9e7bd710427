/*
 * Fills a read-only dialog from a Wi-Fi network setup and the radio's firmware version. The
 * caching boxes and the RSSI option apply only from version 9. The two value labels get a tinted
 * palette that also holds in the disabled state. Two captions add numbers when the setup carries
 * them.
 */
#include "frontend/dialogs/network_more_dlg.h"

#include <QPushButton>

#include "frontend/pages/user_edits.h"
#include "frontend/palette_colours.h"
#include "storage/option_tables.h"
#include "ui_network_more_dlg.h"

namespace {
constexpr int kFirstVersionWithCaching = 9;

QString Seconds(double value, const char* units) {
    // %3.1f pads to three characters: 2.5 with "  sec" gives " 2.5  sec".
    return QString::asprintf(" %3.1f", value) + units;
}
}  // namespace

TNetworkMoreDlg::TNetworkMoreDlg(const TWifiNetworkSetup& network, int radioVersion,
                                 QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TNetworkMoreDlg>()) {
    ui_->setupUi(this);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Below version 9 the caching boxes are disabled and unchecked, whatever the setup holds.
    const bool caching = radioVersion >= kFirstVersionWithCaching;
    ui_->cbDHCPCaching->setEnabled(caching);
    ui_->cbARPCaching->setEnabled(caching);
    ui_->cbDNSCaching->setEnabled(caching);
    ui_->cbDHCPCaching->setChecked(caching && network.DHCPCaching);
    ui_->cbARPCaching->setChecked(caching && network.ARPCaching);
    ui_->cbDNSCaching->setChecked(caching && network.DNSCaching);
    // Checked only with caching support and a non-zero multiple: a multiple of 4 gives "Include
    // RSSI (4X)".
    const bool rssi = caching && network.RSSIXmitMultiple != 0;
    ui_->cbIncludeRSSI->setChecked(rssi);
    SetCaption(ui_->cbIncludeRSSI, rssi
                                       ? QString("Include RSSI (%1X)").arg(network.RSSIXmitMultiple)
                                       : QString("Include RSSI"));

    ui_->cbUsingExtAnt->setChecked(network.UsingExtAnt);
    // The stored state is shown even when external antennas are unsupported; the box is then just
    // disabled.
    ui_->cbUsingExtAnt->setEnabled(network.ExtAntSupported);

    // The retrieved values on a green tint of the theme's base, in its text colour: they are
    // read, not edited, so the disabled group does not grey them out.
    for (QLabel* value : {ui_->lbConnectWindowValue, ui_->lbDataRateValue}) {
        QPalette palette = value->palette();
        const QColor text = palette.color(QPalette::Active, QPalette::Text);
        const QColor tinted = TintedBase(palette, QColor(0, 255, 0));
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            // Setting all three groups keeps the tint and text colour when the group is disabled.
            palette.setColor(group, QPalette::Window, tinted);
            palette.setColor(group, QPalette::WindowText, text);
        }
        value->setPalette(palette);
        value->setAutoFillBackground(true);
    }
    ui_->lbConnectWindowValue->setText(Seconds(network.ConnectWindow, "  sec"));
    ui_->lbDataRateValue->setText(Seconds(DataRateMbit(network.DataRate), "  Mbit/sec"));
    // Screen readers announce each value label under its caption's text.
    ui_->lbConnectWindowValue->setAccessibleName(ui_->lbConnectWindow->text());
    ui_->lbDataRateValue->setAccessibleName(ui_->lbDataRate->text());

    ui_->cbManagedAPs->setChecked(network.ManagedAPs);
    // Only a negative signal is shown: -70 gives "Managed APs Mode (Signal -70 dBm)", while zero
    // or above leaves the plain caption.
    SetCaption(ui_->cbManagedAPs,
               network.ManagedAPsSignal < 0
                   ? QString("Managed APs Mode (Signal %1 dBm)").arg(network.ManagedAPsSignal)
                   : QString("Managed APs Mode"));
}

TNetworkMoreDlg::~TNetworkMoreDlg() = default;

bool ShowNetworkMore(QWidget* owner, const TWifiNetworkSetup& network, int radioVersion) {
    TNetworkMoreDlg dialog(network, radioVersion, owner);
    // The setup passed in is not changed; the result only tells how the dialog closed.
    return dialog.exec() == QDialog::Accepted;
}
