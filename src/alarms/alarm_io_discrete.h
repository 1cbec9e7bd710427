/*
 * Contact-channel page whose combo box choice and time list set one of the record's two limits.
 * The choice's meaning depends on the board; the time list is enabled only while editing is
 * allowed and an alarm is chosen.
 */
#pragma once

#include <memory>

#include "alarms/alarm_contact_page.h"
#include "alarms/kept_time_list.h"

namespace Ui {
class TfrmAlarmIODiscrete;
}

// The contact channel of an advanced sensor: the alarm fires on "Open" or "Close" after
// a time.
class TfrmAlarmIODiscrete : public TAlarmContactPage {
    Q_OBJECT
  public:
    // Values are the indices of the alarm combo box items, set and read directly with
    // setCurrentIndex and currentIndex.
    enum TChoice { choiceDisabled = 0, choiceOpen = 1, choiceClose = 2 };

    TfrmAlarmIODiscrete(int channel, const TSensorKindInfo& kind, const TSensorSetup& windowSetup,
                        TWarningBox warn, QWidget* parent = nullptr);
    ~TfrmAlarmIODiscrete() override;

    bool ValidateAlarms() override;
    void SetEditEnabled(bool enabled) override;

  protected:
    void Encode(TAlarmChannelInfo& record) const override;
    void ShowRecord(const TAlarmChannelInfo& record) override;

  private:
    void EnableTime();
    bool Counter() const;

    std::unique_ptr<Ui::TfrmAlarmIODiscrete> ui_;
    std::unique_ptr<TKeptTimeList> time_;
    bool editEnabled_ = true;
};
