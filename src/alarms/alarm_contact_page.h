#pragma once

#include "alarms/alarm_io_view_page.h"

// A channel page for a switch contact. The sensor knows only high and low limits, so the
// page encodes its choices into the channel's limit record and decodes them back. Until
// the user changes a choice, the page gives back the record it was shown with.
class TAlarmContactPage : public TAlarmIOViewPage {
    Q_OBJECT
  public:
    // The setup is the window's record; it outlives the page.
    TAlarmContactPage(int channel, const TSensorKindInfo& kind, const TSensorSetup& windowSetup,
                      TWarningBox warn, QWidget* parent = nullptr);

    void ReadIntoSetup(TSensorSetup& setup) const override;
    void AddAlarmCommands(TCmdScript& script, int sensorVersion) const override;
    void ShowFromSetup(const TSensorSetup& setup) override;
    bool LoadFromSetupSection(TIniFile& ini, const std::string& section) override;
    bool SaveToSetupSection(TIniFile& ini, const std::string& section) override;
    bool SameAsSetupSection(TIniFile& ini, const std::string& section) override;

  protected:
    // The choices on the page into the record; a span without a selected time stays.
    virtual void Encode(TAlarmChannelInfo& record) const = 0;
    virtual void ShowRecord(const TAlarmChannelInfo& record) = 0;
    // A user change of a choice: from now on the page encodes its choices.
    void UserChanged();
    const TOEMAdvEngr& Scaling() const;

  private:
    const TSensorSetup* windowSetup_;
    bool hasShown_ = false;
    bool edited_ = false;
    TAlarmChannelInfo shown_;
};
