#pragma once

#include <memory>

#include "alarms/alarm_contact_page.h"
#include "alarms/kept_time_list.h"

namespace Ui {
class TfrmAlarmAdvIODiscrete;
}

// The contact input of the analog/counter board: a mode (count only, time filtered, logging
// of changes), the active state and, when time filtered, the filter time.
class TfrmAlarmAdvIODiscrete : public TAlarmContactPage {
    Q_OBJECT
  public:
    enum TMode { modeCountOnly = 0, modeTimeFiltered = 1, modeLogAlarm = 2, modeLogNoAlarm = 3 };
    enum TState { stateOpen = 0, stateClose = 1 };

    TfrmAlarmAdvIODiscrete(int channel, const TSensorKindInfo& kind,
                           const TSensorSetup& windowSetup, TWarningBox warn,
                           QWidget* parent = nullptr);
    ~TfrmAlarmAdvIODiscrete() override;

    bool ValidateAlarms() override;
    void SetEditEnabled(bool enabled) override;
    void Activated() override;

  signals:
    // Whether "Alarm On Exit" applies: only a time-filtered contact alarms on exit.
    void TimeFilterMode(bool filtered);

  protected:
    void Encode(TAlarmChannelInfo& record) const override;
    void ShowRecord(const TAlarmChannelInfo& record) override;

  private:
    void ApplyModeControls(int mode);
    void ShowModeMarks(int mode);
    int Mode() const;

    std::unique_ptr<Ui::TfrmAlarmAdvIODiscrete> ui_;
    std::unique_ptr<TKeptTimeList> time_;
    // The time kept while the list is cleared, and the state every mode change restores.
    int savedTimeIndex_ = 0;
    int savedActiveState_ = stateOpen;
    bool editEnabled_ = true;
};
