#pragma once

#include "alarms/alarm_io_analog.h"
#include "model/engr_units.h"

// A limit page in the units of the channel's engineering-unit entry; temperatures are
// shown in the display unit.
class TfrmAlarmIOAnalogEnum : public TfrmAlarmIOAnalog {
    Q_OBJECT
  public:
    TfrmAlarmIOAnalogEnum(int channel, const TSensorKindInfo& kind, const TSensorSetup& windowSetup,
                          TWarningBox warn, QWidget* parent = nullptr);

    void AddAlarmCommands(TCmdScript& script, int sensorVersion) const override;
    // Rewrites the values in the new temperature display unit, without a change notice.
    void RefreshUnits() override;

  protected:
    double ToShown(double stored, const TSensorSetup& scalingFrom) const override;
    bool ToStored(double shown, double& stored) const override;
    int Decimals(const TSensorSetup&) const override { return engrEntry_.Decimals; }
    QString UnitsText(const TSensorSetup&) const override;
    QString FullScaleLowText() const override;
    QString FullScaleHighText() const override;
    bool NonNumberIsInvalid() const override { return true; }
    bool HighInRange(double stored) const override;
    bool LowInRange(double stored) const override;
    void ShowingValues() override;

  private:
    TEngrEnum engrEntry_;
    // The display unit the edits are written in.
    int shownTempUnit_;
};
