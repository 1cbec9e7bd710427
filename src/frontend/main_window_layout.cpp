// The window laid out for the device on the cable, the sensor kind behind it and the radio
// type: the RadioType menu and the radio task that follows it, the main tabs, and the groups
// of the Setup, Status and Tools pages.
#include <QAction>
#include <QScopedValueRollback>
#include <QTabWidget>

#include "alarms/alarm_info.h"
#include "alarms/alarm_page_factory.h"
#include "device/media_usb.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "engine/radio_select.h"
#include "frontend/main_window.h"
#include "frontend/main_window_names.h"
#include "frontend/pages/radio_page.h"
#include "frontend/pages/sensor_page.h"
#include "frontend/pages/status_page.h"
#include "model/radio_type.h"
#include "model/sensor_kind.h"
#include "operations/operation_settings.h"
#include "operations/task_runner.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

// Every value not listed, rtWifi included, falls to the Wi-Fi item.
QAction* TfrmMain::RadioTypeItem(int radioType) const {
    switch (radioType) {
        case rtNone:
            return ui_->mnRadioNone;
        case rtDigiXSC:
            return ui_->mnRadioDigi900;
        case rtDigiZigbee:
            return ui_->mnRadioZigbee;
        case rtUnknown:
            return ui_->mnRadioOther;
        default:
            return ui_->mnRadioWifi;
    }
}

// Each of the five items calls OnRadioChangeClick with its own radio type.
void TfrmMain::ConnectRadioTypeMenu() {
    for (int radioType :
         {int(rtNone), int(rtWifi), int(rtDigiXSC), int(rtDigiZigbee), int(rtUnknown)}) {
        connect(RadioTypeItem(radioType), &QAction::triggered, this,
                [this, radioType] { OnRadioChangeClick(radioType); });
    }
}

// During an operation the menu's new check mark is undone by checking the item of the type in use
// again.
void TfrmMain::OnRadioChangeClick(int radioType) {
    if (OperationRunning()) {
        RadioTypeItem(radioType_)->setChecked(true);
        return;
    }
    // Choosing the type already in use writes and reloads nothing. Only the editing controls are
    // enabled again, and only when a device is connected.
    if (radioType != radioType_) {
        settings_->WriteRadioType(radioType);
        UseRadioType(radioType);
        ReloadSetupLists(/*byDeviceKind=*/true);
    }
    if (connected_) {
        SetEditingEnabled({.edit = true, .operate = true, .templates = true});
    }
}

// Example: rtWifi shows the network status groups and all three tool groups. A Digi type shows
// only the destination test. rtNone shows none. The radio task and the caption follow last.
void TfrmMain::UseRadioType(int radioType) {
    radioType_ = radioType;
    RadioTypeItem(radioType)->setChecked(true);
    pages_.Sensor->SetOfferedRanges(radioType, ReadOperationSettings(*settings_).Codec);
    pages_.Radio->SetRadioType(radioType);
    SetSetupTabsVisible();
    const bool wifi = radioType == rtWifi;
    SetStatusGroupsVisible(wifi);
    SetToolGroupsVisible(wifi, wifi || IsDigi(radioType), wifi);
    SelectRadioTask(radioType);
    setWindowTitle(QString::fromStdString(WindowCaption(radioType)));
}

void TfrmMain::ApplyDeviceLayout() {
    // For a beacon the RadioType menu is hidden and rtNone is forced. Otherwise the saved radio
    // type passes through KnownRadioType.
    const bool beacon = deviceKind_ == TDeviceType::Beacon;
    const bool counter = deviceKind_ == TDeviceType::Counter;
    // A beacon has no radio of its own to choose; a counter takes Wi-Fi or Digi XBee 900.
    ui_->mnRadioType->menuAction()->setVisible(!beacon);
    ui_->mnRadioZigbee->setVisible(!counter);
    ui_->mnRadioOther->setVisible(!counter);
    UseRadioType(beacon ? int(rtNone) : KnownRadioType(settings_->ReadRadioType()));
    // Setup is always shown; a beacon hides Status, Info and Tools.
    SetMainTabsVisible(true, !beacon, !beacon, !beacon);
    // A counter or beacon gets its identity here rather than from a Retrieve. Logging is kept only
    // for a counter.
    if (counter || beacon) {
        TSensorKindInfo identity;
        identity.Kind = beacon ? skBeacon : skCounter;
        identity.Logging = !beacon && sensorKind_.Logging;
        identity.RadioType = static_cast<uint8_t>(radioType_);
        ApplySensorIdentity(identity);
    }
}

void TfrmMain::ApplySensorIdentity(const TSensorKindInfo& kind) {
    // The same kind keeps its alarm page and what it shows.
    if (!SameSensorKind(kind, sensorKind_) || (kind.Kind != skGeneral && !alarmPage_)) {
        RebuildAlarmPage(kind);
    }
    sensorKind_ = kind;
    ccxSupported_ = kind.IsCCXSupported;
    pages_.Sensor->ApplySensorKind(kind, deviceKind_);
    pages_.Sensor->CarbelinButton()->setVisible(CarbelinOffered(kind));
    ui_->lbSensorKind->setText(QString::fromStdString(SensorKindName(kind)));
    ui_->lbSensorKindLogging->setVisible(!kind.Logging);
    SetSetupTabsVisible();
}

void TfrmMain::RebuildAlarmPage(const TSensorKindInfo& kind) {
    // The old page is destroyed before the new one is built, so two alarm pages never share
    // plAlarm.
    alarmPage_.reset();
    alarmPage_ = CreateAlarmPage(
        kind, setup_, [this](const QString& text) { messages_.Warning(this, text); }, ui_->plAlarm);
    // CreateAlarmPage may give no page. alarmPage_ then stays empty, and every user of it checks
    // for that.
    if (!alarmPage_) {
        return;
    }
    ui_->plAlarmLayout->addWidget(alarmPage_.get());
    connect(alarmPage_.get(), &TAlarmInfo::Changed, this, [this] { MarkModified(); });
    connect(alarmPage_.get(), &TAlarmInfo::ShowPageRequested, this,
            [this] { ShowSetupTab(ui_->tsAlarm); });
    // The new page is editable only while a device is connected, like the other pages.
    alarmPage_->SetEditEnabled(connected_);
    PutSetupButtonsLast();
}

void TfrmMain::SetMainTabsVisible(bool setup, bool status, bool info, bool tools) {
    QTabWidget& tabs = *ui_->pcMain;
    // Hiding the page on display moves to another without the user asking for it.
    const QScopedValueRollback showing(showingMainPage_, true);
    tabs.setTabVisible(tabs.indexOf(ui_->tbSetup), setup);
    tabs.setTabVisible(tabs.indexOf(ui_->tbStatus), status);
    tabs.setTabVisible(tabs.indexOf(ui_->tbInfo), info);
    tabs.setTabVisible(tabs.indexOf(ui_->tbTools), tools);
    // The first visible tab becomes current. Example: for a beacon only Setup remains, so Setup is
    // shown.
    for (int i = 0; i < tabs.count(); ++i) {
        if (tabs.isTabVisible(i)) {
            tabs.setCurrentIndex(i);
            break;
        }
    }
}

void TfrmMain::SetStatusGroupsVisible(bool shown) {
    statusPage_->SetNetworkGroupsVisible(shown);
    statusPage_->SetRestartShown(shown);
}

void TfrmMain::SetToolGroupsVisible(bool ping, bool destinationTest, bool connectTest) {
    const std::pair<QWidget*, bool> groups[] = {{ui_->gbPing, ping},
                                                {ui_->gbContactDest, destinationTest},
                                                {ui_->gbTestConnectTime, connectTest}};
    // A hidden group is also disabled, so none of its controls can be reached.
    for (const auto& [group, shown] : groups) {
        group->setVisible(shown);
        group->setEnabled(shown);
    }
}

void TfrmMain::SelectRadioTask(int radioType) {
    // Without a medium no radio task is chosen.
    if (!medium_) {
        return;
    }
    ::SelectRadioTask(radioTask_, radioType, *medium_,
                      {retrieveTask_.get(), updateTask_.get(), toolTask_.get()}, QuorvaneVariant());
}
