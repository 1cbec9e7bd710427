// Status, Info and Find Networks as the main window runs them on the tool task: the pages'
// buttons and the move to their main pages, the controls disabled while a query runs, the
// results shown, and the network chosen from a scan put on the Network tab.
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>

#include "engine/cmd_resp_task.h"
#include "frontend/dialogs/wifi_networks_dialog.h"
#include "frontend/main_window.h"
#include "frontend/pages/info_page.h"
#include "frontend/pages/network_page.h"
#include "frontend/pages/status_page.h"
#include "frontend/status_bar.h"
#include "model/radio_type.h"
#include "operations/operation_settings.h"
#include "operations/query_operations.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

namespace {
// Shown by StartStatus and btInfoGetClick when no device is connected. btSSIDGetClick returns
// without it.
const char* const kNotConnected = "No USB Programmer or device connected!";
}  // namespace

// Builds the query operations on the tool task, so toolTask_ must exist first. The observer starts
// as the shared panel observer; the three Ended callbacks route each outcome back into this
// window.
void TfrmMain::CreateQueries() {
    queries_ = std::make_unique<TQueryOperations>(*toolTask_);
    TOperationObserver observer = PanelObserver();
    // Info lays the pages out for the sensor it finds.
    observer.IdentityFound = [this](const TSensorKindInfo& identity) {
        // Status and Scan may also report an identity. Only a running Info lays the pages out for
        // it.
        if (operation_ == TOperation::Info) {
            ApplySensorIdentity(identity);
        }
    };
    queries_->SetObserver(std::move(observer));
    queries_->StatusEnded = [this](const TStatusOutcome& outcome) { StatusEnded(outcome); };
    queries_->InfoEnded = [this](const TInfoOutcome& outcome) { InfoEnded(outcome); };
    queries_->ScanEnded = [this](const TScanOutcome& outcome) { ScanEnded(outcome); };

    connect(statusPage_, &TStatusPage::GetRequested, this, [this] { btStatusGetClick(); });
    connect(statusPage_, &TStatusPage::RestartRequested, this, [this] { btStatusRebootClick(); });
    connect(infoPage_, &TInfoPage::GetRequested, this, [this] { btInfoGetClick(); });
    connect(pages_.Network, &TNetworkPage::FindNetworksRequested, this,
            [this] { btSSIDGetClick(); });
    connect(ui_->pcMain, &QTabWidget::currentChanged, this, [this] { pcMainChange(); });
}

// Settings are read anew on each call, so a query uses the options as they stand when it starts.
TQueryRequest TfrmMain::QueryRequest() {
    return {deviceKind_, radioType_, ReadOperationSettings(*settings_), dataFolder_};
}

void TfrmMain::ShowMainPage(QWidget* page) {
    // The flag holds only while setCurrentWidget runs. The currentChanged it fires reaches
    // pcMainChange, which returns at once. Without it, the window's own move to a results page
    // would start the same query again.
    const QScopedValueRollback showing(showingMainPage_, true);
    ui_->pcMain->setCurrentWidget(page);
}

void TfrmMain::pcMainChange() {
    // Only a move by the user to Status or Info reaches this point. When connected, it runs that
    // query; when not, it blanks the page. Other tabs do nothing.
    if (showingMainPage_ || OperationRunning()) {
        return;
    }
    QWidget* page = ui_->pcMain->currentWidget();
    if (page == ui_->tbStatus) {
        if (connected_) {
            btStatusGetClick();
        } else {
            statusPage_->ClearStatus();
        }
    } else if (page == ui_->tbInfo) {
        if (connected_) {
            btInfoGetClick();
        } else {
            infoPage_->ClearInfo(settings_->ReadUseDisplayCCX(), radioType_ == rtWifi);
        }
    }
}

// ---- Status ----

void TfrmMain::btStatusGetClick() {
    StartStatus(false);
}

void TfrmMain::btStatusRebootClick() {
    StartStatus(true);
}

// The missing connection is reported first. A request while another operation runs is dropped
// without a message.
void TfrmMain::StartStatus(bool restart) {
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return;
    }
    if (OperationRunning()) {
        return;
    }
    // Menus and the page's buttons stay disabled until StatusEnded restores them through
    // QueryEnded.
    statusPage_->ClearStatus();
    SetMenusEnabled(false);
    statusPage_->SetButtonsEnabled(false);
    queries_->StartStatus(QueryRequest(), restart);
    SuspendDevicePolling();
    BeginOperation(TOperation::Status, *toolTask_);
}

void TfrmMain::StatusEnded(const TStatusOutcome& outcome) {
    // The Status buttons come back only if the device is still connected when the query ends.
    QueryEnded(
        outcome, ui_->tbStatus, [this] { statusPage_->SetButtonsEnabled(connected_); },
        [this, &outcome] {
            if (outcome.Wifi) {
                statusPage_->ShowWifiStatus(outcome.WifiStatus, outcome.WifiLines);
            } else {
                statusPage_->ShowDigiStatus(outcome.DigiStatus);
            }
            ShowHistoryWarning("Status", false, outcome.HistoryError);
        });
}

// Shared end of Status and Info. On a task failure only the error box is shown: results are not
// shown and the main page does not move. The restore function is passed on to EndOperationWith
// either way.
void TfrmMain::QueryEnded(const TQueryOutcome& outcome, QWidget* page,
                          const std::function<void()>& restoreControls,
                          const std::function<void()>& showResults) {
    EndOperationWith(restoreControls, [&] {
        if (outcome.TaskError.Failed()) {
            ShowTaskErrorBox(outcome.TaskError, outcome.Error);
            return;
        }
        showResults();
        ShowMainPage(page);
    });
}

// ---- Info ----

void TfrmMain::btInfoGetClick() {
    // Unlike Status, the page is cleared before the connection check, so Get while disconnected
    // still blanks it.
    infoPage_->ClearInfo(settings_->ReadUseDisplayCCX(), radioType_ == rtWifi);
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return;
    }
    if (OperationRunning()) {
        return;
    }
    SetMenusEnabled(false);
    infoPage_->SetGetEnabled(false);
    queries_->StartInfo(QueryRequest());
    SuspendDevicePolling();
    BeginOperation(TOperation::Info, *toolTask_);
}

void TfrmMain::InfoEnded(const TInfoOutcome& outcome) {
    // Unlike Status, Get is re-enabled whether or not the device is still connected.
    QueryEnded(
        outcome, ui_->tbInfo, [this] { infoPage_->SetGetEnabled(true); },
        [this, &outcome] {
            infoPage_->ShowInfo(outcome.View);
            ShowHistoryWarning("Info", false, outcome.HistoryError);
        });
}

// ---- Find Networks ----

void TfrmMain::btSSIDGetClick() {
    // Both a missing connection and a running operation end the scan with no message.
    if (!connected_ || OperationRunning()) {
        return;
    }
    SetMenusEnabled(false);
    // The retrieve, update and network tool controls and the More button all stay off until
    // ScanEnded restores them.
    SetOperationControls(
        {.Retrieve = false, .Update = false, .NetworkTools = false, .MoreShown = false});
    queries_->StartScan(QueryRequest());
    SuspendDevicePolling();
    BeginOperation(TOperation::Scan, *toolTask_);
}

void TfrmMain::ScanEnded(const TScanOutcome& outcome) {
    EndOperationWith(RestoreOperationControls(/*moreShown=*/false), [this, &outcome] {
        // A scan that ran without a task error but reports no success is shown as a failure too.
        if (outcome.TaskError.Failed() || !outcome.Succeeded) {
            ShowTaskErrorBox(outcome.TaskError, outcome.Error);
            return;
        }
        status_->SetPanelText(1, QString());
        const std::optional<TNetworkChoice> choice =
            ShowNetworksDialog(this, outcome.FirmwareVersion, outcome.Lines,
                               kFindNetworksHelpContext, messages_, &help_);
        // With no network chosen from the dialog, the Network page is left as it was.
        if (choice) {
            pages_.Network->ChooseNetwork(choice->SSID, choice->AuthenType);
            // A new SSID or authentication type can make the pages match a saved setup, or stop
            // matching one.
            MatchTemplates();
        }
    });
}
