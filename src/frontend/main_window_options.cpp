// The program options as the main window offers them: the Advanced Options dialog and what
// its settings change on the pages, and the retrieved network extras ("More").
#include <QAction>
#include <QTabWidget>

#include "core/debug_log.h"
#include "engine/modem_task.h"
#include "frontend/dialogs/advanced_options_dlg.h"
#include "frontend/dialogs/network_more_dlg.h"
#include "frontend/main_window.h"
#include "frontend/pages/network_page.h"
#include "frontend/pages/sensor_page.h"
#include "model/radio_type.h"
#include "operations/operation_settings.h"
#include "storage/option_tables.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

void TfrmMain::ConnectOptionDialogs() {
    connect(ui_->mnAdvancedOptions, &QAction::triggered, this,
            [this] { mnAdvancedOptionsClick(); });
    connect(pages_.Network, &TNetworkPage::MoreRequested, this, [this] { btNetworkMoreClick(); });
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
