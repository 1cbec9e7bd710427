// The Setup tabs the window shows for the radio type, the sensor kind and the options, the
// window's own moves between them, and the guard on the user's moves.
#include <QScopedValueRollback>
#include <QTabWidget>

#include "frontend/main_window.h"
#include "frontend/pages/io_definition_page.h"
#include "model/radio_type.h"
#include "model/sensor_kind.h"
#include "storage/quorvane_settings.h"
#include "ui_main_window.h"

void TfrmMain::ShowSetupTab(QWidget* tab) {
    ShowMainPage(ui_->tbSetup);
    const QScopedValueRollback unguarded(guardSetupTabs_, false);
    ui_->pcSetup->setCurrentWidget(tab);
    shownSetupTab_ = ui_->pcSetup->currentWidget();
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
    if (left == ui_->tsIODefinition &&
        !AcceptControlCheck(pages_.IODefinition->ValidateShownChannel(), left)) {
        return;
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
    const QScopedValueRollback unguarded(guardSetupTabs_, false);
    QTabWidget& tabs = *ui_->pcSetup;
    const auto show = [&tabs](QWidget* tab, bool shown) {
        tabs.setTabVisible(tabs.indexOf(tab), shown);
    };
    const bool digi = IsDigi(radioType_);
    show(ui_->tsNetwork, radioType_ == rtWifi);
    show(ui_->tsRadio, digi);
    show(ui_->tsPassword, PasswordsInUse());
    show(ui_->tsCCX, settings_->ReadEnableCCX() && radioType_ == rtWifi);
    // A beacon has its Sensor tab alone.
    const bool beacon = deviceKind_ == TDeviceType::Beacon;
    show(ui_->tsAlarm, !beacon && KindHasAlarms(sensorKind_));
    show(ui_->tsIDInfo, !beacon && sensorKind_.Logging);
    show(ui_->tsIODefinition, HasScaledChannel(sensorKind_));
    if (!tabs.isTabVisible(tabs.currentIndex())) {
        ShowFirstSetupTab();
    }
    shownSetupTab_ = ui_->pcSetup->currentWidget();
}
