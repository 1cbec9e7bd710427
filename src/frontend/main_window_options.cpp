// The dialogs the main window opens over its pages: the Advanced Options and what its
// settings change on the pages, the retrieved network extras ("More"), the channels of
// "Auto Find" and of CCX blinking, and the destination found by "Discover".
#include <QAction>
#include <QTabWidget>
#include <QToolButton>
#include <optional>
#include <string>

#include "core/debug_log.h"
#include "engine/modem_task.h"
#include "frontend/dialogs/advanced_options_dlg.h"
#include "frontend/dialogs/auto_find_dlg.h"
#include "frontend/dialogs/discover_dlg.h"
#include "frontend/dialogs/network_more_dlg.h"
#include "frontend/main_window.h"
#include "frontend/pages/ccx_page.h"
#include "frontend/pages/network_page.h"
#include "frontend/pages/sensor_page.h"
#include "model/radio_type.h"
#include "operations/operation_settings.h"
#include "storage/option_tables.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

namespace {
// The port a destination field without a number stands for.
constexpr int kDefaultDestPort = 6767;
}  // namespace

void TfrmMain::ConnectOptionDialogs() {
    connect(ui_->mnAdvancedOptions, &QAction::triggered, this,
            [this] { mnAdvancedOptionsClick(); });
    connect(pages_.Network, &TNetworkPage::MoreRequested, this, [this] { btNetworkMoreClick(); });
    connect(pages_.Network, &TNetworkPage::ChannelsRequested, this, [this] { btAutoFindClick(); });
    connect(pages_.Network, &TNetworkPage::DiscoverRequested, this, [this] { btDiscoverClick(); });
    connect(pages_.Ccx, &TCcxPage::ChannelMaskRequested, this,
            [this] { btnSelectCCXChannelMaskClick(); });
}

void TfrmMain::mnAdvancedOptionsClick() {
    if (ShowAdvancedOptions(this, *settings_)) {
        ApplyAdvancedOptions();
    }
}

void TfrmMain::ApplyAdvancedOptions() {
    SetLoggingOn(settings_->ReadDebugLog());
    pages_.Network->SetDestPortOverride(settings_->ReadDestPortOverride());
    // The lists keep the values they showed; only what they offer follows the options.
    pages_.Sensor->SetOfferedRanges(radioType_, ReadOperationSettings(*settings_).Codec);
    ui_->pcSetup->setTabVisible(ui_->pcSetup->indexOf(ui_->tsPassword), PasswordsInUse());
    ui_->pcSetup->setTabVisible(ui_->pcSetup->indexOf(ui_->tsCCX),
                                settings_->ReadEnableCCX() && radioType_ == rtWifi);
}

void TfrmMain::btNetworkMoreClick() {
    TWifiNetworkSetup network = setup_.Network;
    network.RSSIXmitMultiple = RSSIXmitMultipleOfClass(setup_.RSSIXmitClass);
    const int radioVersion = radioTask_ ? radioTask_->VersionNumber() : 0;
    ShowNetworkMore(this, network, radioVersion);
}

void TfrmMain::ChannelMaskChosen() {
    MarkModified();
    pages_.Network->SaveNetworkButton()->setEnabled(true);
}

void TfrmMain::btAutoFindClick() {
    if (OperationRunning()) {
        return;
    }
    // An empty mask is taken: the radio then searches no channel of its own choosing.
    if (const std::optional<int> mask =
            SelectChannels(this, pages_.Network->ChannelMask(), settings_->ReadEnableChannel12_13(),
                           kChannelsHelpContext, &help_)) {
        pages_.Network->SetChannelMask(*mask);
        ChannelMaskChosen();
    }
}

void TfrmMain::btnSelectCCXChannelMaskClick() {
    if (OperationRunning()) {
        return;
    }
    const int current = pages_.Ccx->ChannelMask();
    for (;;) {
        const std::optional<int> mask = SelectChannels(
            this, current, settings_->ReadEnableChannel12_13(), kChannelsHelpContext, &help_);
        if (!mask || *mask == current) {
            return;
        }
        if (*mask != 0) {
            pages_.Ccx->SetChannelMask(*mask);
            ChannelMaskChosen();
            return;
        }
        messages_.Error(this, "Must select a Channel(s)!");
    }
}

void TfrmMain::SetDiscovery(const TDiscoverOptions& options, TDiscoveryFactory createExchange) {
    discoverOptions_ = options;
    createDiscovery_ = std::move(createExchange);
}

void TfrmMain::btDiscoverClick() {
    if (OperationRunning()) {
        return;
    }
    std::string address = pages_.Network->Destination();
    // The port is written back as a number: a field without one becomes the discovery port.
    bool isNumber = false;
    int port = QString::fromStdString(pages_.Network->DestinationPort()).trimmed().toInt(&isNumber);
    if (!isNumber) {
        port = kDefaultDestPort;
    }
    ShowDiscoverDialog(this, address, kDiscoverHelpContext, discoverOptions_, createDiscovery_,
                       messages_, &help_);
    pages_.Network->ChooseDestination(address, std::to_string(port));
}
