// Retrieve and Update as the main window runs them: preconditions, the controls disabled
// while the command task runs from the pump, progress and status, the pages shown and
// collected, the boxes, and the window's state after each end.
#include <QAction>
#include <QScopeGuard>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "alarms/alarm_info.h"
#include "core/debug_log.h"
#include "core/text_utils.h"
#include "engine/cmd_resp_task.h"
#include "frontend/main_window.h"
#include "frontend/pages/ccx_page.h"
#include "frontend/pages/io_definition_page.h"
#include "frontend/pages/network_page.h"
#include "frontend/pages/password_page.h"
#include "frontend/pages/radio_page.h"
#include "frontend/pages/sensor_page.h"
#include "frontend/pages/setup_page.h"
#include "frontend/status_bar.h"
#include "model/hex_fields.h"
#include "operations/history_warning.h"
#include "operations/sensor_operations.h"
#include "operations/task_error.h"
#include "operations/task_runner.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

namespace {

// Both Retrieve and Update show this box when no device is connected.
const char* const kNotConnected = "No USB Programmer or device connected!";

// The tab of the Setup page that holds a field's control, for a field no page claims.
const char* SetupTabOf(TSetupField field) {
    // ShowValidationFailure uses this only when no page's FocusField accepts the field. The name
    // is then looked up among pcSetup's children. None gives an empty name, so no tab is found.
    switch (field) {
        case TSetupField::StaticIP:
        case TSetupField::SubnetMask:
        case TSetupField::Gateway:
        case TSetupField::DNS:
        case TSetupField::Destination:
        case TSetupField::DestinationPort:
        case TSetupField::SSID:
        case TSetupField::ChannelMask:
        case TSetupField::WepKey:
        case TSetupField::Phrase:
        case TSetupField::UserName:
        case TSetupField::EnterprisePassword:
        case TSetupField::Dynamic:
            return "tsNetwork";
        case TSetupField::CCXTransmitPeriod:
        case TSetupField::CCXChannelMask:
        case TSetupField::CCXDataRate:
            return "tsCCX";
        case TSetupField::IDUser:
        case TSetupField::IDLocation:
        case TSetupField::Description:
            return "tsIDInfo";
        case TSetupField::ChannelUnits:
            return "tsIODefinition";
        case TSetupField::Alarm:
            return "tsAlarm";
        case TSetupField::None:
            return "";
        case TSetupField::DisplayOnTime:
        case TSetupField::ProbePollTime:
        case TSetupField::BatteryLow:
        case TSetupField::XmitStop:
        case TSetupField::TransmitPeriod:
        case TSetupField::Tries:
        case TSetupField::LoggingPeriod:
        case TSetupField::GroupTimeout:
        case TSetupField::ChannelName:
            return "tsSensor";
    }
    // Reached only for a value outside the enum's named cases.
    return "";
}

// The battery rule compares two lists; its box comes before the tab changes.
bool BoxBeforeTab(const TSetupRuleFailure& failure) {
    // Example: an XmitStop failure whose message contains " is less than or equal to " shows its
    // box first. Every other failure switches tab before its box.
    return failure.Field == TSetupField::XmitStop &&
           Contains(failure.Message, " is less than or equal to ");
}

}  // namespace

// Status text goes to panel 1 and progress goes to the status bar. CreateOperations adds
// IdentityFound to this observer.
TOperationObserver TfrmMain::PanelObserver() {
    TOperationObserver observer;
    observer.Status = [this](const std::string& text) {
        status_->SetPanelText(1, QString::fromStdString(text));
    };
    observer.ShowProgress = [this](int steps) { ShowProgress(steps); };
    observer.StepProgress = [this] { StepProgress(); };
    return observer;
}

void TfrmMain::CreateOperations() {
    operations_ = std::make_unique<TSensorOperations>(*retrieveTask_, *updateTask_);
    TOperationObserver observer = PanelObserver();
    // Only CCX support is taken from an identity found during a run. The full identity is applied
    // when a Retrieve ends.
    observer.IdentityFound = [this](const TSensorKindInfo& identity) {
        ccxSupported_ = identity.IsCCXSupported;
    };
    operations_->SetObserver(std::move(observer));
    // The operations call back into RetrieveEnded and UpdateEnded, which split success from task
    // errors.
    operations_->RetrieveEnded = [this](const TRetrieveOutcome& outcome) {
        RetrieveEnded(outcome);
    };
    operations_->UpdateEnded = [this](const TUpdateOutcome& outcome) { UpdateEnded(outcome); };

    connect(ui_->btRetrieve, &QPushButton::clicked, this, [this] { btRetrieveClick(); });
    connect(ui_->btUpdate, &QPushButton::clicked, this, [this] { btUpdateClick(); });
    connect(this, &TfrmMain::UpdateRequested, this, [this] { OnUpdateRequested(); });
    // Any change on any page enables both save controls and marks panel 2 as Modified.
    for (TSetupPage* page : pages_.All()) {
        connect(page, &TSetupPage::Modified, this, [this] { MarkModified(); });
    }
    // The I/O definition's scaling is the window's at once; the alarm limits are shown in it.
    connect(pages_.IODefinition, &TIODefinitionPage::ScalingChanged, this, [this](int channel) {
        // Channels are numbered from 1: channel 1 writes ExChannel[0].
        setup_.AdvancedSetup.ExChannel[channel - 1] = pages_.IODefinition->Channel(channel);
        if (alarmPage_) {
            alarmPage_->ScalingChanged(channel);
        }
    });
    connect(pages_.IODefinition, &TIODefinitionPage::UnitsChanged, this,
            [this](int channel, const QString& units) {
                if (alarmPage_) {
                    alarmPage_->UnitsChanged(channel, units);
                }
            });
    // A Network page change also enables its Save Network button, besides the MarkModified
    // connection made for every page.
    connect(pages_.Network, &TSetupPage::Modified, this,
            [this] { pages_.Network->SaveNetworkButton()->setEnabled(true); });
}

// ---- Controls ----

bool TfrmMain::NetworkTabShown() const {
    // The network tools are touched only while the Network tab is visible.
    return ui_->pcSetup->isTabVisible(ui_->pcSetup->indexOf(ui_->tsNetwork));
}

void TfrmMain::SetOperationButtonsEnabled(bool enabled) {
    ui_->btRetrieve->setEnabled(enabled);
    // Update stays disabled while a Retrieve is still required, even when enabled is true.
    ui_->btUpdate->setEnabled(enabled && !retrieveRequired_);
    if (NetworkTabShown()) {
        pages_.Network->SetNetworkToolsEnabled(enabled);
    }
}

void TfrmMain::SetOperationControls(const TOperationControls& controls) {
    // Nothing that talks to the sensor is offered without one.
    ui_->btRetrieve->setEnabled(connected_ && controls.Retrieve);
    ui_->btUpdate->setEnabled(connected_ && controls.Update);
    if (NetworkTabShown()) {
        pages_.Network->SetMoreShown(connected_ && controls.MoreShown);
        pages_.Network->SetNetworkToolsEnabled(connected_ && controls.NetworkTools);
    }
}

void TfrmMain::ShowProgress(int count) {
    status_->ShowProgress(count);
}

void TfrmMain::StepProgress() {
    status_->StepProgress();
}

void TfrmMain::HideProgress() {
    status_->HideProgress();
}

void TfrmMain::MarkModified() {
    ui_->mnFileSaveItem->setEnabled(true);
    ui_->sbSaveSettings->setEnabled(true);
    status_->SetPanelText(2, "Modified");
}

// Panel 1 shows panelText only while the modal box is open and is cleared after it. The member
// pointer picks Error, Warning or Information.
void TfrmMain::ShowOutcomeBox(const char* panelText, TBeep beep,
                              void (IUserMessages::*box)(QWidget*, const QString&),
                              const std::string& text) {
    status_->SetPanelText(1, panelText);
    messages_.Beep(beep);
    (messages_.*box)(this, QString::fromStdString(text));
    status_->SetPanelText(1, QString());
}

void TfrmMain::ShowHistoryWarning(const char* operation, bool configured,
                                  const std::string& historyError) {
    // An empty warning means nothing to report, so no box is shown.
    const std::string warning = HistoryWarning(operation, configured, historyError);
    if (!warning.empty()) {
        ShowOutcomeBox("Warning", TBeep::Warning, &IUserMessages::Warning, warning);
    }
}

void TfrmMain::ClearSettingsPages() {
    ShowMainPage(ui_->tbSetup);
    // Index -1 leaves no template chosen, so no setup name from an earlier sensor stays on show.
    ui_->cbTemplate->setCurrentIndex(-1);
    if (NetworkTabShown()) {
        pages_.Network->NetworkTemplateList()->setCurrentIndex(-1);
        pages_.Network->SetMoreShown(false);
    }
    for (TSetupPage* page : pages_.All()) {
        page->ClearPage();
    }
    // The network channel mask, default port and CCX channel mask are shown from the settings
    // file, not left blank.
    pages_.Network->ShowDefaults(ParseChannelMask(settings_->ReadChannelMask()),
                                 settings_->ReadDefaultPort());
    pages_.Ccx->SetChannelMask(ParseChannelMask(settings_->ReadCCXChannelMask()));
    ui_->mnFileSaveItem->setEnabled(false);
    ui_->sbSaveSettings->setEnabled(false);
    status_->SetPanelText(2, QString());
    // Nothing of an earlier sensor is kept as retrieved.
    setup_ = {};
    asRead_.reset();
    // The device and sensor kind survive the reset, so pages collected later still carry the
    // device's identity.
    setup_.DeviceType = deviceKind_;
    setup_.SensorKind = sensorKind_;
    // Called only after the pages show their cleared values and defaults.
    KeepPagesAsSaved();
}

void TfrmMain::ShowSetupOnPages() {
    // This is the reverse of CollectPages: each page shows its part of setup_, and the alarm page
    // last.
    for (TSetupPage* page : pages_.All()) {
        page->ShowSetup(setup_);
    }
    if (alarmPage_) {
        alarmPage_->ShowFromSetup(setup_);
    }
}

TSensorSetup TfrmMain::CollectPages() const {
    // Collection starts from setup_, so fields no page collects keep their retrieved values. Each
    // page then overwrites its own fields, and the alarm page writes last.
    TSensorSetup setup = setup_;
    for (const TSetupPage* page : pages_.All()) {
        page->CollectSetup(setup);
    }
    if (alarmPage_) {
        alarmPage_->ReadIntoSetup(setup);
    }
    return setup;
}

// ---- Running an operation ----

void TfrmMain::BeginOperation(TOperation operation, TCmdRespTask& task) {
    // ShowTaskErrorBox explains errors with operationDevice_, so the device the operation started
    // on is used even if deviceKind_ changes meanwhile.
    operation_ = operation;
    operationDevice_ = deviceKind_;
    ui_->pcMain->tabBar()->setEnabled(false);
    responsiveClock_.Engage();
    // The task is captured by reference, so it must outlive the pump's run. Each pump tick makes
    // one step, and PauseWhileTaskWaits follows it.
    pump_.Start([&task](bool& done) {
        task.Step(done);
        PauseWhileTaskWaits(task);
    });
}

void TfrmMain::EndOperation() {
    responsiveClock_.Release();
    operation_ = TOperation::None;
    ui_->pcMain->tabBar()->setEnabled(true);
    // CloseIfPendingAfterOperation runs after operation_ is None, so the operation counts as ended
    // when it is called.
    CloseIfPendingAfterOperation();
}

void TfrmMain::EndOperationWith(const std::function<void()>& restoreControls,
                                const std::function<void()>& report) {
    // Order: the operation ends, the pump stops, then progress, menus and controls are restored.
    // Only then does report show its modal boxes.
    EndOperation();
    if (connected_) {
        StopTaskPump();  // otherwise detection has the pump again
    }
    HideProgress();
    SetMenusEnabled(true);
    restoreControls();
    // However the report ends, a step in it that throws included (the exception goes on to
    // the ".err" file), panel 1 is cleared and the device polled again.
    const auto resume = qScopeGuard([this] {
        status_->SetPanelText(1, QString());
        if (connected_) {
            ResumeDevicePolling();
        }
    });
    report();
}

// Does nothing when no operation runs. Unlike EndOperationWith, it neither restores the operation
// controls nor resumes polling.
void TfrmMain::AbandonOperation() {
    if (!OperationRunning()) {
        return;
    }
    EndOperation();
    HideProgress();
    SetMenusEnabled(true);
}

// ---- Retrieve ----

void TfrmMain::btRetrieveClick() {
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return;
    }
    if (OperationRunning()) {
        return;
    }
    // The pages are cleared before the task starts, so nothing of an earlier sensor shows during
    // or after the Retrieve.
    ClearSettingsPages();
    SetMenusEnabled(false);
    SetOperationControls(
        {.Retrieve = false, .Update = false, .NetworkTools = false, .MoreShown = false});
    StartRetrieveTask();
    SuspendDevicePolling();
}

void TfrmMain::StartRetrieveTask() {
    TRetrieveRequest request;
    request.DeviceType = deviceKind_;
    request.RadioType = radioType_;
    request.Settings = ReadOperationSettings(*settings_);
    request.DataFolder = dataFolder_;
    operations_->StartRetrieve(request);
    BeginOperation(TOperation::Retrieve, *retrieveTask_);
}

void TfrmMain::RetrieveEnded(const TRetrieveOutcome& outcome) {
    if (outcome.TaskError.Failed()) {
        // SearchRadioType returns true when it takes the Retrieve over. This window then shows
        // nothing now.
        if (SearchRadioType(outcome)) {
            return;  // its end shows the Retrieve's error
        }
        RetrieveError(outcome);
    } else {
        RetrieveFinished(outcome);
    }
}

void TfrmMain::RetrieveFinished(const TRetrieveOutcome& outcome) {
    // Cleared even when the outcome did not succeed without a task error, so Update is enabled
    // again either way.
    retrieveRequired_ = false;
    EndOperationWith(RestoreOperationControls(/*moreShown=*/true), [this, &outcome] {
        if (!outcome.Succeeded) {
            ShowOutcomeBox("Error", TBeep::Warning, &IUserMessages::Error, outcome.Error);
        } else {
            setup_ = outcome.Setup;
            // asRead_ keeps the sensor as read. ValidationContext and Update requests compare
            // against it while setup_ is edited through the pages.
            asRead_ = outcome.Setup;
            // The identity is applied before the values are shown, so pages and the alarm page
            // match the sensor's kind.
            ApplySensorIdentity(outcome.Setup.SensorKind);
            ShowSetupOnPages();
            if (!outcome.CcxWarning.empty()) {
                ShowOutcomeBox("Warning", TBeep::Warning, &IUserMessages::Warning,
                               outcome.CcxWarning);
            }
            // Templates are matched before the pages are kept as saved.
            MatchTemplates();
            KeepPagesAsSaved();
            ShowOutcomeBox("Parameters Read", TBeep::Default, &IUserMessages::Information,
                           "Sensor Parameters Retrieved!");
        }
        // Said after the operation's own result, which stands.
        ShowHistoryWarning("Retrieve", false, outcome.HistoryError);
    });
}

void TfrmMain::RetrieveError(const TRetrieveOutcome& outcome) {
    EndOperationWith(RestoreOperationControls(/*moreShown=*/false),
                     [this, &outcome] { ShowTaskErrorBox(outcome.TaskError, outcome.Error); });
}

// Returns a lambda rather than acting now. Update's state is read from retrieveRequired_ when the
// lambda runs, after RetrieveFinished has cleared it.
std::function<void()> TfrmMain::RestoreOperationControls(bool moreShown) {
    return [this, moreShown] {
        SetOperationControls({.Retrieve = true,
                              .Update = !retrieveRequired_,
                              .NetworkTools = true,
                              .MoreShown = moreShown});
    };
}

void TfrmMain::ShowTaskErrorBox(const TError& error, const std::string& shown,
                                const std::string& writtenSoFar) {
    std::string text = ExplainTaskError(operationDevice_, error, shown);
    // Example: a failed Update that had written some settings gets a blank line, then what was
    // written, under the explanation.
    if (!writtenSoFar.empty()) {
        text += "\r\n\r\n" + writtenSoFar;
    }
    ShowOutcomeBox("Error", TBeep::Warning, &IUserMessages::Error, text);
}

// ---- Update ----

TValidationContext TfrmMain::ValidationContext() const {
    TValidationContext context;
    context.DeviceType = deviceKind_;
    context.RadioType = radioType_;
    context.Settings = ReadOperationSettings(*settings_).Codec;
    // The pointer refers into asRead_. It is null when nothing was retrieved and must not outlive
    // a change of asRead_.
    context.AsRead = asRead_ ? &*asRead_ : nullptr;
    return context;
}

bool TfrmMain::ValidatePages(const TSensorSetup& setup) {
    const TValidationContext context = ValidationContext();
    // Order: network and option values, then the page controls, then the sensor list values, then
    // the alarms. A failed control check returns at once, because AcceptControlCheck has shown its
    // own box.
    TSetupRuleFailure failure = ValidateNetworkAndOptionValues(setup, context);
    if (!failure.Failed()) {
        if (!ValidatePageControls(setup)) {
            return false;
        }
        failure = ValidateSensorListValues(setup, context);
    }
    if (failure.Failed()) {
        ShowValidationFailure(failure);
        return false;
    }
    // Last, the alarm page's own rules; it shows its tab and box itself.
    return deviceKind_ == TDeviceType::Beacon || !alarmPage_ || alarmPage_->ValidateAlarms();
}

bool TfrmMain::PasswordsInUse() const {
    // Needs both advanced options from the sensor and passwords enabled in the settings file.
    return sensorKind_.IsAdvancedOptions == 1 && settings_->ReadEnablePassword();
}

bool TfrmMain::ValidatePageControls(const TSensorSetup& setup) {
    // A beacon or a sensor without advanced options has no password or channel controls to check.
    if (deviceKind_ == TDeviceType::Beacon || setup.SensorKind.IsAdvancedOptions == 0) {
        return true;
    }
    if (PasswordsInUse() &&
        !AcceptControlCheck(pages_.Password->CheckPasswords(), ui_->tsPassword)) {
        return false;
    }
    // Channels 1 and 2 are checked in order, and the first refusal stops.
    for (int channel : {1, 2}) {
        if (!AcceptControlCheck(pages_.IODefinition->ValidateChannel(channel),
                                ui_->tsIODefinition)) {
            return false;
        }
    }
    return true;
}

bool TfrmMain::AcceptControlCheck(const TControlCheck& check, QWidget* tab) {
    if (!check.Failed()) {
        return true;
    }
    ShowSetupTab(tab);
    if (check.Focus != nullptr) {
        check.Focus->setFocus(Qt::OtherFocusReason);
    }
    // For a question, the user's yes lets validation go on despite the failed check.
    if (check.Question) {
        return messages_.Question(this, check.Message);
    }
    messages_.Warning(this, check.Message);
    return false;
}

void TfrmMain::ShowValidationFailure(const TSetupRuleFailure& failure) {
    const bool boxFirst = BoxBeforeTab(failure);
    if (boxFirst) {
        messages_.Warning(this, QString::fromStdString(failure.Message));
    }
    ShowMainPage(ui_->tbSetup);
    TSetupPage* claimed = nullptr;
    // The first page whose FocusField accepts the field claims it, and its parent widget is taken
    // as its tab.
    for (TSetupPage* page : pages_.All()) {
        if (page->FocusField(failure.Field)) {
            claimed = page;
            break;
        }
    }
    QWidget* tab = claimed != nullptr
                       ? claimed->parentWidget()
                       : ui_->pcSetup->findChild<QWidget*>(SetupTabOf(failure.Field));
    // findChild can find any descendant, so the widget is shown only if it really is one of
    // pcSetup's tabs.
    if (tab != nullptr && ui_->pcSetup->indexOf(tab) >= 0) {
        ShowSetupTab(tab);
        if (claimed != nullptr) {
            // The tab's change moved the focus; the field takes it back.
            claimed->FocusField(failure.Field);
        }
    }
    if (!boxFirst) {
        messages_.Warning(this, QString::fromStdString(failure.Message));
    }
}

void TfrmMain::btUpdateClick() {
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return;
    }
    // A failed check leaves menus and controls enabled, since nothing has been disabled yet.
    if (OperationRunning() || !ValidatePages(CollectPages())) {
        return;
    }
    const QString templateName = ui_->cbTemplate->currentText();
    // A chosen template's name is written per device kind. An empty combo text writes nothing.
    if (!templateName.isEmpty()) {
        settings_->WriteLastTemplate(templateName.toStdString(), deviceKind_);
    }
    SetMenusEnabled(false);
    pages_.Radio->HideRetrievedParameters();
    BeginUpdate();
}

void TfrmMain::OnUpdateRequested() {
    // Another process gets what the Update button would give now, and the same checks.
    if (!connected_ || OperationRunning() || !ui_->btUpdate->isEnabled()) {
        LogMessage("Update request ignored: no sensor ready for an Update");
        return;
    }
    if (ValidatePages(CollectPages())) {
        BeginUpdate();
    }
}

void TfrmMain::BeginUpdate() {
    pages_.Sensor->HideSensorValues({TSensorValueLabel::Tries, TSensorValueLabel::DisplayOnTime,
                                     TSensorValueLabel::ProbePollTime,
                                     TSensorValueLabel::LowBattery, TSensorValueLabel::XmitStop});
    SetMenusEnabled(false);
    SetOperationControls(
        {.Retrieve = false, .Update = false, .NetworkTools = false, .MoreShown = false});
    StartUpdateTask();
}

void TfrmMain::StartUpdateTask() {
    TUpdateRequest request;
    request.DeviceType = deviceKind_;
    request.RadioType = radioType_;
    request.Settings = ReadOperationSettings(*settings_);
    request.Setup = CollectPages();
    request.TemplateName = ui_->cbTemplate->currentText().toStdString();
    request.DataFolder = dataFolder_;
    request.AsRead = asRead_;
    // Passwords are sent only when both the sensor and the settings use them.
    if (PasswordsInUse()) {
        request.LoginPassword = pages_.Password->CurrentPassword();
        request.ChangePassword = pages_.Password->ChangePassword();
        request.NewPassword = pages_.Password->NewPassword();
    }
    // A non-empty text means the operations refused the request. LastRefusal gives the rule that
    // failed.
    const std::string refused = operations_->StartUpdate(request);
    if (!refused.empty()) {
        // The rules held a moment ago; nothing was started, so the window is as before.
        SetMenusEnabled(true);
        SetOperationButtonsEnabled(connected_);
        ShowValidationFailure(operations_->LastRefusal());
        return;
    }
    // Polling is suspended only once the Update has actually started.
    SuspendDevicePolling();
    BeginOperation(TOperation::Update, *updateTask_);
}

void TfrmMain::UpdateEnded(const TUpdateOutcome& outcome) {
    if (outcome.TaskError.Failed()) {
        UpdateError(outcome);
    } else {
        UpdateFinished(outcome);
    }
}

void TfrmMain::ShowSensorTransmitPeriod(int seconds) {
    // setup_ takes the pages' current values first, so edits on other pages are kept when the
    // sensor page is shown again with the sensor's period.
    setup_ = CollectPages();
    setup_.TransmitPeriod = seconds;
    pages_.Sensor->ShowSetup(setup_);
}

void TfrmMain::UpdateFinished(const TUpdateOutcome& outcome) {
    EndOperationWith(RestoreOperationControls(/*moreShown=*/false), [this, &outcome] {
        // The CCX page shows its support and test button only with the Network tab visible and CCX
        // enabled in the settings.
        if (NetworkTabShown() && settings_->ReadEnableCCX()) {
            pages_.Ccx->ShowSupport(ccxSupported_);
            pages_.Ccx->SetTestEnabled(ccxSupported_);
        }
        if (!outcome.Succeeded) {
            ShowOutcomeBox("Error", TBeep::Warning, &IUserMessages::Error, outcome.Error);
        } else {
            // A negative period means the sensor reported none, so the pages are left as
            // collected.
            if (outcome.SensorTransmitPeriod >= 0) {
                ShowSensorTransmitPeriod(outcome.SensorTransmitPeriod);
            }
            pages_.Sensor->HideSensorValues(
                {TSensorValueLabel::Tries, TSensorValueLabel::LoggingPeriod});
            pages_.Ccx->ShowSupport(ccxSupported_);
            // The sensor now holds the pages.
            KeepPagesAsSaved();
            ShowOutcomeBox("Configured!", TBeep::Default, &IUserMessages::Information,
                           outcome.Message);
        }
        // A successful Update counts as configured for the history warning.
        ShowHistoryWarning("Update", outcome.Succeeded, outcome.HistoryError);
    });
}

void TfrmMain::UpdateError(const TUpdateOutcome& outcome) {
    EndOperationWith(RestoreOperationControls(/*moreShown=*/true), [this, &outcome] {
        // A failed login brings the Password tab forward only when passwords are enabled in the
        // settings file.
        if (outcome.TaskError.Is(TErrorKind::LoginFailed) && settings_->ReadEnablePassword()) {
            ShowSetupTab(ui_->tsPassword);
        }
        // A refused network choice shows the Network tab with the channel list focused before the
        // error box appears.
        if (outcome.NetworkChoiceRefused) {
            ShowSetupTab(ui_->tsNetwork);
            pages_.Network->FocusChannelList();
        }
        ShowTaskErrorBox(outcome.TaskError, outcome.Error, outcome.WrittenSoFar);
    });
}
