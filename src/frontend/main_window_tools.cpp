// The Tools page as the main window runs it: the pings, the destination test and the
// connect-time test on the tool task, and the Advanced Tools dialog's maintenance commands,
// which run to their end in the click while the window keeps painting.
#include "frontend/main_window_tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <exception>

#include "core/debug_log.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "frontend/dialogs/adjust_contrast_dlg.h"
#include "frontend/dialogs/advanced_tools_dlg.h"
#include "frontend/dialogs/ir_sens_calib_dlg.h"
#include "frontend/dialogs/rtd_zero_point_dlg.h"
#include "frontend/main_window.h"
#include "frontend/pages/ccx_page.h"
#include "frontend/pages/connect_time_chart.h"
#include "frontend/pages/password_page.h"
#include "frontend/palette_colours.h"
#include "frontend/status_bar.h"
#include "codecs/setup_validation.h"
#include "model/radio_type.h"
#include "operations/icmp_ping.h"
#include "operations/operation_settings.h"
#include "operations/task_error.h"
#include "operations/task_runner.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

namespace {
// Shown by each click handler and by AdvancedToolAllowed when connected_ is false, before anything
// is sent to the device.
const char* const kNotConnected = "No USB Programmer or device connected!";
const char* const kInvalidAddress = "Invalid address!";
// The connect-time test's labels and chart while it runs (colour value 15453831).
const QColor kConnectTestColour(135, 207, 235);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

// Sets the label's text and its WindowText colour, which ReadableOnWindow derives from the wanted
// colour and the label's own palette. ContactEnded uses green for a passed test and maroon for a
// failed one.
void ShowResult(QLabel* label, const std::string& text, const QColor& colour) {
    label->setText(QString::fromStdString(text));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ReadableOnWindow(palette, colour));
    label->setPalette(palette);
}
}  // namespace

// toolTask_ must already exist, because Operations and Advanced both take it by reference. Each
// outcome callback comes back into this window: a ping to PingEnded, a destination test to
// ContactEnded, and a connect-time cycle to ConnectCycleEnded.
void TfrmMain::CreateTools() {
    tools_ = std::make_unique<TToolsState>();
    tools_->Operations = std::make_unique<TToolOperations>(*toolTask_);
    tools_->Operations->SetObserver(PanelObserver());
    tools_->Operations->PingEnded = [this](const TPingOutcome& outcome) { PingEnded(outcome); };
    tools_->Operations->ContactEnded = [this](const TContactOutcome& outcome) {
        ContactEnded(outcome);
    };
    tools_->Operations->CycleEnded = [this](const TCycleOutcome& outcome) {
        ConnectCycleEnded(outcome);
    };
    tools_->Advanced = std::make_unique<TAdvancedTools>(*toolTask_);
    // The status bar is repainted at once because the maintenance commands block the click that
    // started them, so the text must show without waiting for the event loop.
    tools_->Advanced->Status = [this](const std::string& text) {
        status_->SetPanelText(1, QString::fromStdString(text));
        statusBar()->repaint();
    };
    // Each wait between connect-time cycles is one shot; ScheduleConnectCycle restarts the timer
    // with a new delay every time.
    tools_->CycleTimer.setSingleShot(true);
    connect(&tools_->CycleTimer, &QTimer::timeout, this, [this] { ConnectCycleTimerFired(); });

    connect(ui_->btPing, &QPushButton::clicked, this, [this] { btPingClick(); });
    connect(ui_->btPingFromPC, &QPushButton::clicked, this, [this] { btPingFromPCClick(); });
    connect(ui_->btContactDest, &QPushButton::clicked, this, [this] { btContactDestClick(); });
    connect(ui_->btnStartConnectTest, &QPushButton::clicked, this,
            [this] { btnStartConnectTestClick(); });
    connect(ui_->btnAdvanced, &QPushButton::clicked, this, [this] { btnAdvancedClick(); });
    connect(ui_->dbDestination, &QComboBox::currentIndexChanged, this,
            [this] { dbDestinationChange(); });
    // Switching to the Tools tab clears the old results. Switching to any other tab stops a
    // running connect-time test; StopConnectTest does nothing when the test is idle.
    connect(ui_->pcMain, &QTabWidget::currentChanged, this, [this] {
        if (ui_->pcMain->currentWidget() == ui_->tbTools) {
            tbToolsEnter();
        } else {
            tbToolsExit();
        }
    });
    connect(pages_.Ccx, &TCcxPage::TestPacketRequested, this,
            [this](bool serviceVariant) { btTestCCXClick(serviceVariant); });
    // Brings the IP field and the PC ping button into line with the combo's starting index.
    dbDestinationChange();
}

const QTimer& TfrmMain::ConnectCycleTimer() const {
    return tools_->CycleTimer;
}

TPingTarget TfrmMain::PingTarget() const {
    // currentIndex() is -1 when the combo has no selection, so it is clamped to 0, the first
    // TPingTarget value. For example, -1 gives max(0, -1) = 0.
    return static_cast<TPingTarget>(std::max(0, ui_->dbDestination->currentIndex()));
}

QLineEdit* TfrmMain::DestinationField() const {
    // Found by object name on the network setup page. It can be null, and every caller checks for
    // that.
    return ui_->tsNetwork->findChild<QLineEdit*>("edDestination");
}

bool TfrmMain::ToolTaskBusy() const {
    // True while a queued operation runs, while a PC ping waits for its echo, or while the
    // connect-time test is in any state but Idle. That includes Waiting and Polling, when no cycle
    // runs but the timer is pending.
    return OperationRunning() || tools_->PcPingRunning ||
           tools_->ConnectTest != TToolsState::TConnectTest::Idle;
}

void TfrmMain::FocusDestination() {
    ShowSetupTab(ui_->tsNetwork);
    if (QLineEdit* field = DestinationField()) {
        field->setFocus();
    }
}

void TfrmMain::dbDestinationChange() {
    const TPingTarget target = PingTarget();
    // The IP address field applies only to the IpAddress target.
    ui_->edIPAddress->setEnabled(target == TPingTarget::IpAddress);
    ui_->lbIPAddress->setEnabled(target == TPingTarget::IpAddress);
    // A ping from this PC has no use for the Gateway target, so the button stays off for it and
    // also while the tool task is busy.
    ui_->btPingFromPC->setEnabled(target != TPingTarget::Gateway && !ToolTaskBusy());
}

void TfrmMain::SetToolButtonsEnabled(bool enabled) {
    ui_->btPing->setEnabled(enabled);
    // Keeps the same Gateway rule as dbDestinationChange, so enabling the buttons never turns on
    // the PC ping for Gateway.
    ui_->btPingFromPC->setEnabled(enabled && PingTarget() != TPingTarget::Gateway);
    ui_->btContactDest->setEnabled(enabled);
    ui_->btnStartConnectTest->setEnabled(enabled);
    ui_->btnAdvanced->setEnabled(enabled);
}

void TfrmMain::tbToolsEnter() {
    ui_->lbPingResults->clear();
    ui_->lbContactResults->clear();
    ui_->lbResultTimings->clear();
    ui_->lbResultChBSSID->clear();
    // A test that is still running keeps its figures and tinted labels.
    if (tools_->ConnectTest == TToolsState::TConnectTest::Idle) {
        ResetConnectTestDisplay();
    }
}

void TfrmMain::tbToolsExit() {
    StopConnectTest();
}

// ---- Ping ----

void TfrmMain::btPingClick() {
    // Clicks made while another tool is running are ignored without a message.
    if (ToolTaskBusy()) {
        return;
    }
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return;
    }
    ui_->lbPingResults->clear();
    const std::string address = ui_->edIPAddress->text().trimmed().toStdString();
    // Only the IpAddress target checks the typed address here. The other targets send the
    // destination field's text unchecked, and a rejection comes back as InvalidDestination in
    // PingEnded.
    if (PingTarget() == TPingTarget::IpAddress && !IsPingableAddress(address)) {
        messages_.Warning(this, kInvalidAddress);
        ui_->edIPAddress->setFocus();
        return;
    }
    // The lambda captures address and destination by reference. This holds only because
    // BeginToolQuery calls it before returning.
    const QLineEdit* destination = DestinationField();
    BeginToolQuery([&] {
        tools_->Operations->StartPing(
            {QueryRequest(), PingTarget(), address,
             destination != nullptr ? destination->text().trimmed().toStdString() : std::string()});
    });
}

// Menus and tool buttons are disabled before the start call. Device polling is suspended and the
// operation begun only after the request has been queued.
void TfrmMain::BeginToolQuery(const std::function<void()>& start) {
    SetMenusEnabled(false);
    SetToolButtonsEnabled(false);
    start();
    SuspendDevicePolling();
    BeginOperation(TOperation::Tool, *toolTask_);
}

// EndOperationWith takes two functions: one re-enables the tool buttons according to the
// connection, and one reports the outcome. showResult runs only on an empty error; otherwise the
// error is explained with the device the operation ran against.
void TfrmMain::ToolQueryEnded(const TError& taskError, const std::string& error,
                              const std::function<void()>& showResult) {
    EndOperationWith([this] { SetToolButtonsEnabled(connected_); },
                     [&] {
                         if (error.empty()) {
                             showResult();
                             return;
                         }
                         ShowOutcomeBox("Error", TBeep::Warning, &IUserMessages::Error,
                                        ExplainTaskError(operationDevice_, taskError, error));
                     });
}

void TfrmMain::PingEnded(const TPingOutcome& outcome) {
    ToolQueryEnded(outcome.TaskError, outcome.Error, [this, &outcome] {
        ui_->lbPingResults->setText(QString::fromStdString(outcome.Result));
    });
    // After the error box, a destination the device rejected sends the user to the setup field so
    // it can be corrected.
    if (!outcome.Error.empty() && outcome.InvalidDestination) {
        FocusDestination();
    }
}

// No connected_ check is made here, since PingHost sends the echo from this PC. With any target
// but IpAddress, the address is the destination from the network setup page.
void TfrmMain::btPingFromPCClick() {
    if (ToolTaskBusy()) {
        return;
    }
    ui_->lbPingResults->clear();
    std::string address;
    if (PingTarget() == TPingTarget::IpAddress) {
        address = ui_->edIPAddress->text().trimmed().toStdString();
        if (!IsPingableAddress(address)) {
            messages_.Warning(this, kInvalidAddress);
            ui_->edIPAddress->setFocus();
            return;
        }
    } else {
        const QLineEdit* destination = DestinationField();
        address = destination != nullptr ? destination->text().trimmed().toStdString() : "";
        if (!IsPingableAddress(address)) {
            ShowSetupTab(ui_->tsNetwork);
            messages_.Warning(this, kInvalidAddress);
            FocusDestination();
            return;
        }
        // The all-ones broadcast address passes IsPingableAddress, so it is rejected separately.
        if (address == "255.255.255.255") {
            ShowSetupTab(ui_->tsNetwork);
            messages_.Warning(this, "Cannot Ping Broadcast Address!");
            FocusDestination();
            return;
        }
    }
    // The echo is awaited on the window's clock: it repaints, its buttons wait.
    tools_->PcPingRunning = true;
    // Remembers whether the tool buttons were on, which follows the connection, so the guard can
    // put them back exactly as they were.
    const bool wasEnabled = ui_->btPing->isEnabled();
    SetToolButtonsEnabled(false);
    responsiveClock_.Engage();
    TPcPingResult result;
    {
        // The buttons come back however the ping ends.
        const auto restore = qScopeGuard([this, wasEnabled] {
            responsiveClock_.Release();
            tools_->PcPingRunning = false;
            SetToolButtonsEnabled(wasEnabled);
            // The PC ping button is re-enabled even without a device, because this ping does not
            // use one. Only the Gateway target keeps it off.
            ui_->btPingFromPC->setEnabled(PingTarget() != TPingTarget::Gateway);
        });
        result = PingHost(address);
    }
    // The reply text is shown first; an error from PingHost then gets its own box, and the label
    // still reads "Ping Failed!".
    ui_->lbPingResults->setText(result.Answered ? QString::fromStdString("Reply from " + address)
                                                : QString("Ping Failed!"));
    status_->SetPanelText(1, QString());
    if (!result.Error.empty()) {
        messages_.Error(this, QString::fromStdString(result.Error));
    }
}

// ---- Destination test ----

void TfrmMain::btContactDestClick() {
    if (ToolTaskBusy()) {
        return;
    }
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return;
    }
    // The three result labels are cleared so that a failed run does not leave the figures of the
    // previous run on screen.
    ui_->lbContactResults->clear();
    ui_->lbResultTimings->clear();
    ui_->lbResultChBSSID->clear();
    BeginToolQuery([this] { tools_->Operations->StartContactDest(QueryRequest()); });
}

void TfrmMain::ContactEnded(const TContactOutcome& outcome) {
    // Update stays off while retrieveRequired_ is set, even when a device is connected.
    ui_->btRetrieve->setEnabled(connected_);
    ui_->btUpdate->setEnabled(connected_ && !retrieveRequired_);
    // A task error is shown in its box; otherwise the test's result is shown on the page.
    ToolQueryEnded(outcome.TaskError, outcome.Error, [this, &outcome] {
        if (outcome.Succeeded) {
            ShowResult(ui_->lbContactResults, outcome.Result, kGreen);
            ui_->lbResultTimings->setText(QString::fromStdString(outcome.Timings));
            ui_->lbResultChBSSID->setText(QString::fromStdString(outcome.ChannelAndAp));
            return;
        }
        // A failed task also beeps; a test that merely did not pass shows its maroon result
        // silently.
        if (outcome.TaskFailed) {
            messages_.Beep(TBeep::Warning);
        }
        ShowResult(ui_->lbContactResults, outcome.Result, kMaroon);
    });
}

// ---- Connect-time test ----

void TfrmMain::ResetConnectTestDisplay() {
    // Giving each label the group box's palette removes the tint set when the test starts.
    for (QLabel* label : ConnectTestLabels()) {
        label->clear();
        label->setPalette(ui_->gbTestConnectTime->palette());
    }
    ui_->DBChart1->Clear();
    ui_->DBChart1->ResetBackground();
}

std::vector<QLabel*> TfrmMain::ConnectTestLabels() const {
    return {ui_->lbConnectTimeCnt, ui_->lbConnectTime, ui_->lbConnectTimeAve, ui_->lbConnectTimeMin,
            ui_->lbConnectTimeMax};
}

void TfrmMain::btnStartConnectTestClick() {
    // This check comes before ToolTaskBusy, because a running test makes ToolTaskBusy true.
    // Without this order the Stop click would be ignored.
    if (tools_->ConnectTest != TToolsState::TConnectTest::Idle) {
        StopConnectTest();
        return;
    }
    if (ToolTaskBusy()) {
        return;
    }
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return;
    }
    ResetConnectTestDisplay();
    ui_->btnStartConnectTest->setText("Stop");
    ui_->btnStartConnectTest->setAccessibleName("Stop");
    // Logging is switched to the connect-time test's own debug-log setting for the run. The
    // previous value is restored by StopConnectTest.
    tools_->SavedLogging = LoggingOn();
    SetLoggingOn(settings_->ReadCTTDebugLog());
    SuspendDevicePolling();
    SetMenusEnabled(false);
    SetToolButtonsEnabled(false);
    // All tool buttons were just disabled; only this one comes back, now acting as Stop.
    ui_->btnStartConnectTest->setEnabled(true);
    for (QLabel* label : ConnectTestLabels()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, TintedBase(palette, kConnectTestColour, 1.0));
        label->setPalette(palette);
    }
    ui_->DBChart1->SetBackground(TintedBase(palette(), kConnectTestColour, 1.0));
    // The test is set up once, and then the first cycle is a new one.
    tools_->Operations->BeginConnectTest(QueryRequest(), ui_->cbConnectTimeSendPckt->isChecked());
    StartConnectCycle(true);
}

void TfrmMain::StartConnectCycle(bool newCycle) {
    // Each cycle is a separate operation on the tool task, begun here and ended through
    // ConnectCycleEnded.
    tools_->ConnectTest = TToolsState::TConnectTest::Running;
    tools_->Operations->StartCycle(newCycle);
    BeginOperation(TOperation::Tool, *toolTask_);
    // Leaving the Tools page stops the test.
    ui_->pcMain->tabBar()->setEnabled(true);
}

// Example: a Poll outcome with NextDelayMs 500 sets Polling and starts the timer at 500 ms. When
// it fires, StartConnectCycle(false) continues the same cycle. A Joined outcome sets Waiting, and
// the next cycle is a new one.
void TfrmMain::ScheduleConnectCycle(int delayMs, bool newCycle) {
    tools_->ConnectTest =
        newCycle ? TToolsState::TConnectTest::Waiting : TToolsState::TConnectTest::Polling;
    tools_->NextCycleIsNew = newCycle;
    tools_->CycleTimer.start(delayMs);
}

void TfrmMain::ConnectCycleEnded(const TCycleOutcome& outcome) {
    // The pump and the clock are released on every outcome, even for a test already stopped.
    StopTaskPump();
    responsiveClock_.Release();
    if (tools_->ConnectTest == TToolsState::TConnectTest::Idle) {
        return;  // stopped while the cycle ran to its end
    }
    // A cycle whose results cannot be shown ends the test as Stop does; the exception goes
    // on to the ".err" file.
    const int exceptionsBefore = std::uncaught_exceptions();
    const auto stopOnThrow = qScopeGuard([this, exceptionsBefore] {
        if (std::uncaught_exceptions() > exceptionsBefore) {
            StopConnectTest();
        }
    });
    // The running figures come from Operations; the outcome carries only this cycle's own numbers.
    const TConnectTimeStats& stats = tools_->Operations->Stats();
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    switch (outcome.Kind) {
        // A joined cycle updates all five labels and adds a chart point with the running average.
        // The next new cycle starts after NextDelayMs.
        case TCycleOutcome::Joined:
            ui_->lbConnectTime->setText(text(ConnectTimeLabel(outcome.TotalSeconds)));
            ui_->lbConnectTimeCnt->setText(" " + QString::number(stats.AllCycles()));
            ui_->lbConnectTimeAve->setText(text(ConnectTimeLabel(stats.Average())));
            ui_->lbConnectTimeMin->setText(text(ConnectTimeLabel(stats.Minimum())));
            ui_->lbConnectTimeMax->setText(text(ConnectTimeLabel(stats.Maximum())));
            ui_->DBChart1->AddCycle(outcome.Cycle.Number, outcome.Cycle.ConnectSeconds,
                                    outcome.Cycle.PacketSeconds, stats.Average());
            status_->SetPanelText(1, QString());
            ScheduleConnectCycle(outcome.NextDelayMs, true);
            break;
        case TCycleOutcome::Failed:
            ui_->lbConnectTime->setText("failed");
            ui_->lbConnectTimeCnt->setText(" " + QString::number(stats.AllCycles()));
            // A failed cycle adds its own chart point and leaves the average, minimum and maximum
            // labels unchanged.
            ui_->DBChart1->AddFailedCycle(outcome.Cycle.Number, outcome.Cycle.ConnectSeconds);
            // At once, from the event loop rather than from inside this step.
            ScheduleConnectCycle(0, true);
            break;
        case TCycleOutcome::Poll:
            // A poll error is shown in the status bar only; the test keeps polling the same cycle.
            if (!outcome.Error.empty()) {
                status_->SetPanelText(1, text(outcome.Error));
            }
            ScheduleConnectCycle(outcome.NextDelayMs, false);
            break;
        case TCycleOutcome::TimedOut:
            // A timed-out cycle updates only the time label, and a new cycle follows after
            // NextDelayMs.
            ui_->lbConnectTime->setText("timeout");
            status_->SetPanelText(1, QString());
            ScheduleConnectCycle(outcome.NextDelayMs, true);
            break;
    }
}

// Idle covers a timeout that was already queued when the test was stopped.
void TfrmMain::ConnectCycleTimerFired() {
    tools_->CycleTimer.stop();
    if (tools_->ConnectTest == TToolsState::TConnectTest::Idle) {
        return;
    }
    // If the device was lost, or the tool operation ended between cycles, the test is stopped
    // instead of starting a cycle with no device.
    if (!connected_ || operation_ != TOperation::Tool) {
        StopConnectTest();  // the device went between two cycles
        return;
    }
    StartConnectCycle(tools_->NextCycleIsNew);
}

// Calling this while idle does nothing, so the tab change and the button can both call it safely.
void TfrmMain::StopConnectTest() {
    if (tools_->ConnectTest == TToolsState::TConnectTest::Idle) {
        return;
    }
    // Read before the state becomes Idle. Setting Idle first means that a ConnectCycleEnded
    // arriving during RunTaskToEnd returns early instead of scheduling another cycle.
    const bool cycleRunning = tools_->ConnectTest == TToolsState::TConnectTest::Running;
    tools_->ConnectTest = TToolsState::TConnectTest::Idle;
    tools_->CycleTimer.stop();
    for (QLabel* label : ConnectTestLabels()) {
        label->setPalette(ui_->gbTestConnectTime->palette());
    }
    ui_->DBChart1->ResetBackground();
    ui_->btnStartConnectTest->setText("Start");
    ui_->btnStartConnectTest->setAccessibleName("Start");
    if (cycleRunning && connected_ && toolTask_->Running()) {
        // The cycle's exchange is finished, not cut off mid-way.
        StopTaskPump();
        responsiveClock_.Engage();
        RunTaskToEnd(*toolTask_);
    }
    // From here the test is torn down in reverse of its start: the operation, the test in
    // Operations, the menus and buttons, the saved logging, then polling, which resumes only with
    // a device connected.
    StopTaskPump();
    EndOperation();
    tools_->Operations->EndConnectTest();
    status_->SetPanelText(1, QString());
    SetMenusEnabled(true);
    SetToolButtonsEnabled(connected_);
    SetLoggingOn(tools_->SavedLogging);
    if (connected_) {
        ResumeDevicePolling();
    }
}

// ---- Advanced Tools ----

TAdvancedToolsRequest TfrmMain::AdvancedToolsRequest() {
    // A fresh snapshot of the device kind, radio, settings, sensor identity and password.
    // RunAdvancedCommand passes it to Advanced before every command, so edits made since the
    // dialog opened are used.
    TAdvancedToolsRequest request;
    request.DeviceType = deviceKind_;
    request.RadioType = radioType_;
    request.Settings = ReadOperationSettings(*settings_);
    request.KnownIdentity = sensorKind_;
    request.Password = pages_.Password->CurrentPassword();
    return request;
}

void TfrmMain::btnAdvancedClick() {
    // The dialog is rebuilt on each click, so its actions match the radio type and sensor at that
    // moment.
    TfrmToolsAdvanced dialog(this);
    using Tool = TfrmToolsAdvanced;
    const bool wifi = radioType_ == rtWifi;
    // Example: 1 adds proximity calibration, contrast and channel count; 2 adds only contrast and
    // channel count; 0 adds none of the three.
    const int advanced = sensorKind_.IsAdvancedOptions;
    if (wifi) {
        dialog.SetAction(Tool::ResetBaudRate, [this](Tool& d) { ResetBaudRate(d); });
        dialog.SetAction(Tool::ResetRadio, [this](Tool& d) { ResetRadio(d); });
    }
    dialog.SetAction(
        Tool::ClearLog, [this](Tool& d) { ClearLogBuffer(d); }, settings_->ReadEnableClearLog());
    dialog.SetAction(Tool::CalibrateRtdChannel, [this](Tool& d) { CalibrateRtdChannel(d); });
    if (advanced == 1) {
        dialog.SetAction(Tool::ProximitySensorCalibration,
                         [this](Tool& d) { CalibrateProximitySensor(d); });
    }
    if (advanced != 0) {
        dialog.SetAction(Tool::AdjustContrast, [this](Tool& d) { AdjustContrast(d); });
        dialog.SetAction(Tool::SetNumberOfChannels, [this](Tool& d) { SetNumberOfChannels(d); });
    }
    dialog.exec();
}

// Only a missing device gets an error box; a busy tool task refuses silently.
bool TfrmMain::AdvancedToolAllowed() {
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return false;
    }
    return !ToolTaskBusy();
}

// Returns the command's error text, where empty means success. An empty panelText leaves the
// status panel as the caller set it, as the proximity and contrast dialogs need.
std::string TfrmMain::RunAdvancedCommand(TfrmToolsAdvanced& dialog, const QString& panelText,
                                         const std::function<std::string()>& command) {
    dialog.SetToolButtonsEnabled(false);
    if (!panelText.isEmpty()) {
        status_->SetPanelText(1, panelText);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    statusBar()->repaint();
    // The request is set right before the command so that it carries current settings.
    tools_->Advanced->SetRequest(AdvancedToolsRequest());
    SuspendDevicePolling();
    // The command blocks this click; the window's clock keeps it painting meanwhile. However
    // it ends, the cursor, the polling and the dialog's tools come back.
    responsiveClock_.Engage();
    const auto restore = qScopeGuard([this, &dialog] {
        responsiveClock_.Release();
        QApplication::restoreOverrideCursor();
        if (connected_) {
            ResumeDevicePolling();
        }
        dialog.SetToolButtonsEnabled(true);
    });
    return command();
}

// The panel reads "Error" while the error box is up and is cleared once the call returns, on both
// paths.
void TfrmMain::ShowAdvancedResult(const std::string& error, const QString& success) {
    if (error.empty()) {
        messages_.Information(this, success);
    } else {
        status_->SetPanelText(1, "Error");
        messages_.Error(this, QString::fromStdString(error));
    }
    status_->SetPanelText(1, QString());
}

void TfrmMain::RunConfirmedCommand(TfrmToolsAdvanced& dialog, const QString& question,
                                   const QString& panelText, const std::function<TError()>& command,
                                   const QString& success) {
    // The question is asked only when a device is connected and the task is idle; a declined
    // question sends nothing.
    if (!AdvancedToolAllowed() || !messages_.Question(this, question)) {
        return;
    }
    // The full TError is kept through the capture, because RunAdvancedCommand returns only its
    // text and the NotNeeded check below needs the kind.
    TError error;
    RunAdvancedCommand(dialog, panelText, [&error, &command] {
        error = command();
        return error.Text();
    });
    // The rate was right already: news for the user, not a failure.
    if (error.Is(TErrorKind::NotNeeded)) {
        messages_.Information(this, QString::fromStdString(error.Text()));
        status_->SetPanelText(1, QString());
        return;
    }
    ShowAdvancedResult(error.Text(), success);
}

void TfrmMain::ResetBaudRate(TfrmToolsAdvanced& dialog) {
    // Only this command can come back as NotNeeded, when the rate was already right.
    RunConfirmedCommand(
        dialog, "Reset the baud rate on this sensor?", "Resetting Baud Rate",
        [this] { return tools_->Advanced->ResetBaudRate(); }, "Baud rate has been reset.");
}

void TfrmMain::ResetRadio(TfrmToolsAdvanced& dialog) {
    RunConfirmedCommand(
        dialog, "Reset radio to factory defaults?", "Resetting Radio",
        [this] { return OtherError(tools_->Advanced->ResetRadio()); },
        "Radio has been reset to factory settings.");
}

void TfrmMain::ClearLogBuffer(TfrmToolsAdvanced& dialog) {
    RunConfirmedCommand(
        dialog, "Clear the log buffer on this sensor?", "Clearing Log Buffer",
        [this] { return OtherError(tools_->Advanced->SendClearLog()); },
        "Log Buffer has been cleared.");
}

void TfrmMain::CalibrateRtdChannel(TfrmToolsAdvanced& dialog) {
    if (!AdvancedToolAllowed()) {
        return;
    }
    TfrmRTDZeroPointCalibQuery query(&dialog);
    // A cancelled query gives no channel, and nothing is sent.
    const std::optional<int> channel = query.Ask();
    if (!channel) {
        return;
    }
    const std::string error = RunAdvancedCommand(
        dialog, "Calibrating RTD Channel " + QString::number(*channel) + "...",
        [this, &channel] { return tools_->Advanced->SendRtdCalibration(*channel); });
    ShowAdvancedResult(error, "Channel has been calibrated.");
}

void TfrmMain::CalibrateProximitySensor(TfrmToolsAdvanced& dialog) {
    if (!AdvancedToolAllowed()) {
        return;
    }
    // The panel text is set for the whole calibration dialog and cleared once it closes. The
    // per-send panel text is left empty, so this text stays.
    status_->SetPanelText(1, "IR Sensor Calibration");
    statusBar()->repaint();
    // The dialog gets a function that sends one calibration, which returns its error text, and a
    // function that reports errors in a box.
    TfrmIRSensCalib calibration(
        [this, &dialog] {
            return RunAdvancedCommand(
                dialog, QString(), [this] { return tools_->Advanced->SendProximityCalibration(); });
        },
        [this](const std::string& error) { messages_.Error(this, QString::fromStdString(error)); },
        &dialog);
    calibration.exec();
    status_->SetPanelText(1, QString());
}

void TfrmMain::AdjustContrast(TfrmToolsAdvanced& dialog) {
    if (!AdvancedToolAllowed()) {
        return;
    }
    TfrmAdjustContrast contrast(
        [this, &dialog](int percent) {
            const std::string error = RunAdvancedCommand(dialog, QString(), [this, percent] {
                return tools_->Advanced->SendContrast(percent);
            });
            if (!error.empty()) {
                status_->SetPanelText(1, "Error");
                PostErrorMessage(QString::fromStdString(error));
            }
        },
        &dialog);
    contrast.exec();
}

void TfrmMain::SetNumberOfChannels(TfrmToolsAdvanced& dialog) {
    if (!AdvancedToolAllowed()) {
        return;
    }
    TfrmDisplaySetNoChannelsQuery query(&dialog);
    // A cancelled query gives no count, and nothing is sent.
    const std::optional<int> count = query.Ask();
    if (!count) {
        return;
    }
    const QString number = QString::number(*count);
    const std::string error =
        RunAdvancedCommand(dialog, "Setting the number of channels to " + number + "...",
                           [this, &count] { return tools_->Advanced->SendChannelCount(*count); });
    // The change takes effect only after the USB programmer is disconnected, so the success
    // message says so.
    ShowAdvancedResult(error, "The number of channels has been set to " + number + "." +
                                  "\r\n\r\n" +
                                  "DISCONNECT THE USB PROGRAMMER TO COMPLETE THE CHANGES.");
}

// ---- CCX test packet ----

void TfrmMain::btTestCCXClick(bool serviceVariant) {
    // A missing radio task, or one that is busy, ignores the click without a message.
    if (ToolTaskBusy() || !radioTask_) {
        return;
    }
    if (!connected_) {
        messages_.Error(this, kNotConnected);
        return;
    }
    // The page is collected into a copy, so an invalid entry leaves setup_ untouched. Only the
    // four CCX fields are copied back once validation passes.
    TSensorSetup collected = setup_;
    pages_.Ccx->CollectSetup(collected);
    const TSetupRuleFailure failure = ValidateCcxValues(collected, ValidationContext());
    if (failure.Failed()) {
        ShowValidationFailure(failure);
        return;
    }
    setup_.Network.UseCCX = collected.Network.UseCCX;
    setup_.Network.CCXTransmitPeriod = collected.Network.CCXTransmitPeriod;
    setup_.Network.CCXChannelMask = collected.Network.CCXChannelMask;
    setup_.Network.CCXDataRate = collected.Network.CCXDataRate;
    SuspendDevicePolling();
    std::string error;
    {
        // Polling resumes however the send ends, even if it throws, but only while a device is
        // still connected.
        const auto resume = qScopeGuard([this] {
            if (connected_) {
                ResumeDevicePolling();
            }
        });
        error = SendCcxTestPacket(*radioTask_, CcxTestPacket(setup_.Network.CCXChannelMask,
                                                             setup_.Network.CCXDataRate,
                                                             serviceVariant));
    }
    if (error.empty()) {
        messages_.Information(this, "CCX Blink Mode test packet sent!");
    } else {
        ShowOutcomeBox("Error", TBeep::Warning, &IUserMessages::Error, error);
    }
}
