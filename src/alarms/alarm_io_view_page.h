#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "alarms/alarm_types.h"
#include "engine/cmd_info.h"
#include "model/sensor_kind.h"
#include "model/sensor_setup.h"

class QTabWidget;
class TIniFile;

// The alarm page of one channel, living on its tab of the alarm host. The host forwards its
// operations to the pages in tab order.
class TAlarmIOViewPage : public QWidget {
    Q_OBJECT
  public:
    TAlarmIOViewPage(int channel, const TSensorKindInfo& kind, TWarningBox warn,
                     QWidget* parent = nullptr);

    // Adds this page as a tab of the host's tab widget, with the channel's titles.
    virtual void AttachToTab(QTabWidget* tabs);
    // The page's controls into the setup's record of the channel.
    virtual void ReadIntoSetup(TSensorSetup& setup) const = 0;
    // The channel alarm write of the page's values.
    virtual void AddAlarmCommands(TCmdScript& script, int sensorVersion) const = 0;
    // Checks the controls; the first broken rule shows the tab, focuses its control,
    // shows its warning and gives false.
    virtual bool ValidateAlarms() = 0;
    virtual void ShowFromSetup(const TSensorSetup& setup) = 0;
    virtual void RefreshUnits() {}
    virtual void ScalingChanged() {}
    virtual void UnitsChanged(const QString&) {}
    virtual void SetEditEnabled(bool enabled) = 0;
    virtual bool LoadFromSetupSection(TIniFile& ini, const std::string& section) = 0;
    virtual bool SaveToSetupSection(TIniFile& ini, const std::string& section) = 0;
    virtual bool SameAsSetupSection(TIniFile& ini, const std::string& section) = 0;
    // The user made this page's tab the active one.
    virtual void Activated() {}

    // A limit page shows the range text under the host's hysteresis; a contact page has none.
    virtual bool HasFullScale() const { return false; }
    virtual QString FullScaleText() const { return {}; }

    bool IsActivePage() const;
    int Channel() const { return channel_; }
    const TSensorKindInfo& KindInfo() const { return kind_; }

  signals:
    void ShowPageRequested();
    void Changed();

  protected:
    // Brings the page's tab forward (after asking the window to show the Alarm tab).
    void ShowOwnTab();
    // Reports a rejected value: own tab, focus on the control, warning box; gives false.
    bool Reject(QWidget* control, const QString& text);
    // The channel's unit code (EngEnum1 or EngEnum2).
    int32_t EngrCode() const;

  private:
    int channel_;
    TSensorKindInfo kind_;
    TWarningBox warn_;
    QTabWidget* tabs_ = nullptr;
};
