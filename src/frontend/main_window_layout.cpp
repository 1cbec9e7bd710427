// Which radio the window talks through and which Setup tabs it shows for it: the RadioType
// menu, the radio task that follows it, and the tabs by radio type, sensor kind and options.
#include <QAction>
#include <QTabWidget>

#include "device/media_usb.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "engine/radio_select.h"
#include "frontend/main_window.h"
#include "frontend/main_window_names.h"
#include "frontend/pages/io_definition_page.h"
#include "frontend/pages/radio_page.h"
#include "frontend/pages/sensor_page.h"
#include "model/radio_type.h"
#include "model/sensor_kind.h"
#include "operations/operation_settings.h"
#include "operations/task_runner.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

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

void TfrmMain::ConnectRadioTypeMenu() {
    for (int radioType :
         {int(rtNone), int(rtWifi), int(rtDigiXSC), int(rtDigiZigbee), int(rtUnknown)}) {
        connect(RadioTypeItem(radioType), &QAction::triggered, this,
                [this, radioType] { OnRadioChangeClick(radioType); });
    }
}

void TfrmMain::OnRadioChangeClick(int radioType) {
    if (OperationRunning()) {
        RadioTypeItem(radioType_)->setChecked(true);
        return;
    }
    if (radioType != radioType_) {
        settings_->WriteRadioType(radioType);
        UseRadioType(radioType);
    }
    if (connected_) {
        SetEditingEnabled(true, true, true);
    }
}

void TfrmMain::UseRadioType(int radioType) {
    radioType_ = radioType;
    RadioTypeItem(radioType)->setChecked(true);
    pages_.Sensor->SetOfferedRanges(radioType, ReadOperationSettings(*settings_).Codec);
    pages_.Radio->SetRadioType(radioType);
    SetSetupTabsVisible();
    SelectRadioTask(radioType);
    setWindowTitle(QString::fromStdString(WindowCaption(radioType)));
}

void TfrmMain::SelectRadioTask(int radioType) {
    if (!medium_) {
        return;
    }
    ::SelectRadioTask(radioTask_, radioType, *medium_,
                      {retrieveTask_.get(), updateTask_.get(), toolTask_.get()}, QuorvaneVariant());
}

void TfrmMain::ShowSetupTab(QWidget* tab) {
    ui_->pcMain->setCurrentWidget(ui_->tbSetup);
    const bool guarding = guardSetupTabs_;
    guardSetupTabs_ = false;
    ui_->pcSetup->setCurrentWidget(tab);
    shownSetupTab_ = ui_->pcSetup->currentWidget();
    guardSetupTabs_ = guarding;
}

void TfrmMain::ConnectSetupTabGuard() {
    shownSetupTab_ = ui_->pcSetup->currentWidget();
    connect(ui_->pcSetup, &QTabWidget::currentChanged, this, [this] { OnSetupTabChanged(); });
}

void TfrmMain::OnSetupTabChanged() {
    QWidget* left = shownSetupTab_;
    QWidget* now = ui_->pcSetup->currentWidget();
    if (!guardSetupTabs_ || left == now || left == nullptr ||
        !ui_->pcSetup->isTabVisible(ui_->pcSetup->indexOf(left))) {
        shownSetupTab_ = now;
        return;
    }
    if (left == ui_->tsIODefinition) {
        const TControlCheck check = pages_.IODefinition->ValidateShownChannel();
        if (check.Failed()) {
            ShowSetupTab(left);
            if (check.Focus != nullptr) {
                check.Focus->setFocus(Qt::OtherFocusReason);
            }
            messages_.Warning(this, check.Message);
            return;
        }
    }
    // A beacon has nothing to edit but its Sensor tab.
    if (left == ui_->tsSensor && deviceKind_ == TDeviceType::Beacon) {
        ShowSetupTab(left);
        return;
    }
    shownSetupTab_ = now;
}

void TfrmMain::SetSetupTabsVisible() {
    // Hiding the tab on display moves to another without the user leaving it.
    const bool guarding = guardSetupTabs_;
    guardSetupTabs_ = false;
    ApplySetupTabVisibility();
    guardSetupTabs_ = guarding;
    shownSetupTab_ = ui_->pcSetup->currentWidget();
}

void TfrmMain::ApplySetupTabVisibility() {
    QTabWidget& tabs = *ui_->pcSetup;
    const auto show = [&tabs](QWidget* tab, bool shown) {
        tabs.setTabVisible(tabs.indexOf(tab), shown);
    };
    const bool digi = IsDigi(radioType_);
    show(ui_->tsNetwork, radioType_ == rtWifi);
    show(ui_->tsRadio, digi);
    show(ui_->tsPassword, PasswordsInUse());
    show(ui_->tsCCX, settings_->ReadEnableCCX() && radioType_ == rtWifi);
    show(ui_->tsIDInfo, sensorKind_.Logging);
    show(ui_->tsIODefinition, HasScaledChannel(sensorKind_));
    if (!tabs.isTabVisible(tabs.currentIndex())) {
        ShowFirstSetupTab();
    }
}
