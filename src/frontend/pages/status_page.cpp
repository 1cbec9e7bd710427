/*
 * Displays the results of a status query in labels and forwards the Get and Restart clicks as
 * signals for the owner to act on. Every value goes through SetValue, which colours a failed part
 * red. The constructor calls ClearStatus, so the page starts empty with the DNS, resolved and
 * lease rows disabled. ShowWifiStatus enables those rows as its lines argument says.
 * ShowDigiStatus writes only the two battery values.
 */
#include "frontend/pages/status_page.h"

#include "frontend/pages/byte_text.h"
#include "frontend/pages/value_rows.h"
#include "frontend/palette_colours.h"
#include "ui_status_page.h"

namespace {
// Red is passed through ReadableOnWindow with the label's palette. The empty style sheet returns
// the label to its default colour after a failure was shown.
void SetValue(QLabel& value, const std::string& text) {
    value.setText(ByteText(text));
    // A part of the connection that failed is shown in red.
    value.setStyleSheet(
        IsFailedStatusText(text)
            ? QString("color: %1;").arg(ReadableOnWindow(value.palette(), Qt::red).name())
            : QString());
}
}  // namespace

TStatusPage::TStatusPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TStatusPage>()) {
    ui_->setupUi(this);
    connect(ui_->btStatusGet, &QPushButton::clicked, this, &TStatusPage::GetRequested);
    connect(ui_->btStatusReboot, &QPushButton::clicked, this, &TStatusPage::RestartRequested);
    // Runs before any status arrives, so no stale or designer text is visible.
    ClearStatus();
}

TStatusPage::~TStatusPage() = default;

void TStatusPage::ClearStatus() {
    for (QLabel* value : {ui_->lbsDHCP, ui_->lbsIP, ui_->lbsSubnetMask, ui_->lbsGateway,
                          ui_->lbsDNS, ui_->lbsResolved, ui_->lbsConnection, ui_->lbsSignalStrength,
                          ui_->lbsChannel, ui_->lbsDHCPLease, ui_->lbsBattLife, ui_->lbsBattDate}) {
        SetValue(*value, "");
    }
    // These three rows depend on the Wi-Fi lines flags and stay disabled until ShowWifiStatus
    // enables them.
    for (QLabel* value : {ui_->lbsDNS, ui_->lbsResolved, ui_->lbsDHCPLease}) {
        SetValueRowEnabled(*this, *value, false);
    }
}

void TStatusPage::ShowWifiStatus(const TWifiStatusInfo& s, const TWifiStatusLines& lines) {
    SetValue(*ui_->lbsDHCP, s.DHCP);
    SetValue(*ui_->lbsIP, s.IP);
    SetValue(*ui_->lbsSubnetMask, s.Mask);
    SetValue(*ui_->lbsGateway, s.GW);
    SetValue(*ui_->lbsDNS, s.DNS);
    SetValue(*ui_->lbsResolved, s.ResolvedIP);
    SetValue(*ui_->lbsConnection, s.Connection);
    SetValue(*ui_->lbsSignalStrength, s.RSSI);
    SetValue(*ui_->lbsChannel, s.Channel);
    SetValue(*ui_->lbsDHCPLease, s.DHCPLease);
    SetValue(*ui_->lbsBattLife, s.EstBattLife);
    SetValue(*ui_->lbsBattDate, s.EstBattExpired);
    SetValueRowEnabled(*this, *ui_->lbsDNS, lines.DNS);
    SetValueRowEnabled(*this, *ui_->lbsResolved, lines.Resolved);
    SetValueRowEnabled(*this, *ui_->lbsDHCPLease, lines.DHCPLease);
}

// The network labels keep what they last showed, which is empty after ClearStatus.
void TStatusPage::ShowDigiStatus(const TDigiStatusInfo& s) {
    SetValue(*ui_->lbsBattLife, s.EstBattLife);
    SetValue(*ui_->lbsBattDate, s.EstBattExpired);
}

void TStatusPage::SetRestartShown(bool shown) {
    ui_->btStatusReboot->setVisible(shown);
}

void TStatusPage::SetButtonsEnabled(bool enabled) {
    ui_->btStatusGet->setEnabled(enabled);
    ui_->btStatusReboot->setEnabled(enabled);
}

void TStatusPage::SetNetworkGroupsVisible(bool shown) {
    for (QWidget* group : {ui_->gbStatusIPSettings, ui_->gbStatusWLAN}) {
        group->setVisible(shown);
        // Visibility and enabled state move together for both groups.
        group->setEnabled(shown);
    }
}
