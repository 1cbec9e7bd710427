#pragma once

#include <memory>
#include <vector>

#include "alarms/alarm_info.h"
#include "alarms/kept_value_edit.h"

class TAlarmIOViewPage;
namespace Ui {
class TfrmAlrmDualAnalog;
}

// The alarm page of kinds with channel alarms: one tab per measuring channel, the
// hysteresis and "Alarm On Exit". Its operations go to the channel pages in tab order.
class TfrmAlrmDualAnalog : public TAlarmInfo {
    Q_OBJECT
  public:
    explicit TfrmAlrmDualAnalog(TWarningBox warn, QWidget* parent = nullptr);
    ~TfrmAlrmDualAnalog() override;

    // Builds the channel tabs for the kind and the channels' I/O types in the setup; runs
    // once, right after creation.
    void InitForKind(const TSensorKindInfo& kind, const TSensorSetup& setup) override;
    void ReadIntoSetup(TSensorSetup& setup) const override;
    // Nothing: the channel pages and the setup carry the writes.
    void AddAlarmCommands(TCmdScript&, int) const override {}
    bool ValidateAlarms() override;
    void ShowFromSetup(const TSensorSetup& setup) override;
    void RefreshUnits() override;
    void ScalingChanged(int channel) override;
    void UnitsChanged(int channel, const QString& units) override;
    void SetEditEnabled(bool enabled) override;
    bool LoadFromSetupSection(TIniFile& ini, const std::string& section) override;
    bool SaveToSetupSection(TIniFile& ini, const std::string& section) override;
    // Throws EConvertError when the hysteresis field holds no number (an empty one too).
    bool SameAsSetupSection(TIniFile& ini, const std::string& section) override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The page of channel 1 or 2.
    TAlarmIOViewPage* Page(int channel) const;

  private:
    void AddPage(TAlarmIOViewPage* page);
    void TabChanged();
    void ShowFullScale();
    void UpdateHostControls();
    TAlarmIOViewPage* ActivePage() const;

    std::unique_ptr<Ui::TfrmAlrmDualAnalog> ui_;
    std::unique_ptr<TKeptValueEdit> hysteresis_;
    std::vector<TAlarmIOViewPage*> pages_;  // owned by their tabs
    bool editEnabled_ = true;
    // Cleared by the contact page with modes outside "Time Filtered".
    bool alarmOnExitAllowed_ = true;
};
