/*
 * Holds what every channel page shares: the channel number and kind, its tab in the host's tab
 * widget, and how rejected values are reported. Reject first brings the tab forward, then focuses
 * the control and shows the warning.
 */
#include "alarms/alarm_io_view_page.h"

#include <QLabel>
#include <QTabWidget>

#include "model/engr_units.h"

TAlarmIOViewPage::TAlarmIOViewPage(int channel, const TSensorKindInfo& kind, TWarningBox warn,
                                   QWidget* parent)
    : QWidget(parent), channel_(channel), kind_(kind), warn_(std::move(warn)) {}

int32_t TAlarmIOViewPage::EngrCode() const {
    // Channel 1 uses EngEnum1; any other channel number uses EngEnum2.
    return channel_ == 1 ? kind_.EngEnum1 : kind_.EngEnum2;
}

void TAlarmIOViewPage::AttachToTab(QTabWidget* tabs) {
    tabs_ = tabs;
    const TEngrEnum& entry = FindEngrEnum(EngrCode());
    const QString n = QString::number(channel_);
    const QString caption = "Chl" + n + ": " + QString::fromStdString(entry.ShortName);
    tabs->addTab(this, caption);
    // The title label exists only on some page layouts; pages without it just get the tab caption.
    if (auto* title = findChild<QLabel*>("plIOAlarmAnalogName")) {
        title->setText("Channel" + n + ": " + QString::fromStdString(entry.Name));
        title->setAccessibleName(title->text());
    }
}

bool TAlarmIOViewPage::IsActivePage() const {
    // False until AttachToTab has run.
    return tabs_ != nullptr && tabs_->currentWidget() == this;
}

void TAlarmIOViewPage::ShowOwnTab() {
    emit ShowPageRequested();
    if (tabs_ != nullptr) {
        tabs_->setCurrentWidget(this);
    }
}

bool TAlarmIOViewPage::Reject(QWidget* control, const QString& text) {
    ShowOwnTab();
    control->setFocus();
    // With no warning box set, the rejection only moves the tab and focus; the result is false
    // either way.
    if (warn_) {
        warn_(text);
    }
    return false;
}
