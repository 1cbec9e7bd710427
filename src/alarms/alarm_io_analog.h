#pragma once

#include <array>
#include <memory>

#include "alarms/alarm_io_view_page.h"
#include "alarms/alarm_section_keys.h"
#include "alarms/kept_time_list.h"
#include "alarms/kept_value_edit.h"

class QCheckBox;
class QLabel;
namespace Ui {
class TfrmAlarmIOAnalog;
}

// A limit page: a high and a low limit, each with its check box, value and time. Values
// are stored in the channel's own units; the subclasses convert to what the edits show.
class TfrmAlarmIOAnalog : public TAlarmIOViewPage {
    Q_OBJECT
  public:
    // The setup is the window's record; it outlives the page.
    TfrmAlarmIOAnalog(int channel, const TSensorKindInfo& kind, const TSensorSetup& windowSetup,
                      TWarningBox warn, QWidget* parent = nullptr);
    ~TfrmAlarmIOAnalog() override;

    void ReadIntoSetup(TSensorSetup& setup) const override;
    bool ValidateAlarms() override;
    void ShowFromSetup(const TSensorSetup& setup) override;
    void SetEditEnabled(bool enabled) override;
    bool LoadFromSetupSection(TIniFile& ini, const std::string& section) override;
    bool SaveToSetupSection(TIniFile& ini, const std::string& section) override;
    bool SameAsSetupSection(TIniFile& ini, const std::string& section) override;
    void UnitsChanged(const QString& units) override;

    bool HasFullScale() const override { return true; }
    QString FullScaleText() const override;

    void EnableHighFields(bool enabled);
    void EnableLowFields(bool enabled);

  protected:
    // Conversions between the stored value and the number the edits show. Showing takes
    // the scaling of the setup being shown; everything else that of the window's setup.
    virtual double ToShown(double stored, const TSensorSetup& scalingFrom) const = 0;
    // False when the number cannot be converted.
    virtual bool ToStored(double shown, double& stored) const = 0;
    virtual int Decimals(const TSensorSetup& scalingFrom) const = 0;
    virtual QString UnitsText(const TSensorSetup& scalingFrom) const = 0;
    virtual QString FullScaleLowText() const = 0;
    virtual QString FullScaleHighText() const = 0;
    // The table-unit page refuses text that is no number; the scaled page reads it as 0.
    virtual bool NonNumberIsInvalid() const = 0;
    virtual bool HighInRange(double stored) const = 0;
    virtual bool LowInRange(double stored) const = 0;
    // Called before an edit is shown, so the page knows the units the edits are in.
    virtual void ShowingValues() {}

    const TSensorSetup& WindowSetup() const { return *windowSetup_; }
    QLabel* UnitsLabel() const;
    // Both value edits, high first.
    std::array<TKeptValueEdit*, 2> ValueEdits();
    // The value edits are emptied (their user values no longer hold).
    void ClearValues();

  private:
    struct Side;
    // The stored value of a side: the kept value, else the edit's number (nonNumber when
    // it is none) converted; false when the conversion fails.
    bool StoredValue(const Side& side, double nonNumber, double& stored) const;
    bool ValidateSide(const Side& side, bool high, double& stored);
    void EnableSide(Side& side, bool enabled);
    void ShowSide(Side& side, bool enabled, double value, const TSensorSetup& scalingFrom);

    std::unique_ptr<Ui::TfrmAlarmIOAnalog> ui_;
    const TSensorSetup* windowSetup_;
    struct Side {
        QCheckBox* Enable;
        TKeptValueEdit Value;
        TKeptTimeList Time;
        bool TAlarmChannelInfo::*EnableField;
        double TAlarmChannelInfo::*ValueField;
        int32_t TAlarmChannelInfo::*SpanField;
        std::string TAlarmSectionKeys::*SpanKey;
    };
    std::array<std::unique_ptr<Side>, 2> sides_;  // high, low
};
