#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "alarms/alarm_types.h"
#include "engine/cmd_info.h"
#include "model/sensor_kind.h"
#include "model/sensor_setup.h"

class TIniFile;

// The alarm page the window hosts on its Alarm tab, chosen by sensor kind. It edits the
// alarm fields of the window's setup (hysteresis, alarm on exit, the channels' limits) and
// keeps its own keys in a saved sensor setup section.
class TAlarmInfo : public QWidget {
    Q_OBJECT
  public:
    explicit TAlarmInfo(TWarningBox warn, QWidget* parent = nullptr);

    // Keeps the kind and the window's setup, which must outlive the page.
    virtual void InitForKind(const TSensorKindInfo& kind, const TSensorSetup& setup);
    // The page's values into the setup's alarm fields; nothing else changes.
    virtual void ReadIntoSetup(TSensorSetup& setup) const = 0;
    // The writes the page's values give (the window's Update takes them from the setup).
    virtual void AddAlarmCommands(TCmdScript& script, int sensorVersion) const = 0;
    // False after the first broken rule, which was shown with its warning box.
    virtual bool ValidateAlarms() { return true; }
    virtual void ShowFromSetup(const TSensorSetup&) {}
    // The temperature display unit changed.
    virtual void RefreshUnits() {}
    // The I/O definition scaling (raw, High or Low) of channel 1 or 2 changed.
    virtual void ScalingChanged(int) {}
    virtual void UnitsChanged(int, const QString&) {}
    virtual void SetEditEnabled(bool) {}
    virtual bool LoadFromSetupSection(TIniFile&, const std::string&) { return true; }
    virtual bool SaveToSetupSection(TIniFile&, const std::string&) { return true; }
    virtual bool SameAsSetupSection(TIniFile&, const std::string&) { return true; }

    const TSensorKindInfo& KindInfo() const { return kindInfo_; }

  signals:
    // The page rejected a value: the window shows its Setup page and Alarm tab.
    void ShowPageRequested();
    // The user changed a value.
    void Changed();

  protected:
    const TWarningBox& Warn() const { return warn_; }
    const TSensorSetup* WindowSetup() const { return setup_; }

  private:
    TWarningBox warn_;
    TSensorKindInfo kindInfo_;
    const TSensorSetup* setup_ = nullptr;
};
