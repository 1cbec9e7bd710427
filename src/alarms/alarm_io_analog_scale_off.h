#pragma once

#include "alarms/alarm_io_analog.h"

// A limit page of a channel the sensor scales itself: values are stored in the channel's
// base unit and shown as user values, user = base x ConvScale + ConvOffset.
class TfrmAlarmIOAnalogScaleOff : public TfrmAlarmIOAnalog {
    Q_OBJECT
  public:
    TfrmAlarmIOAnalogScaleOff(int channel, const TSensorKindInfo& kind,
                              const TSensorSetup& windowSetup, TWarningBox warn,
                              QWidget* parent = nullptr);

    void AddAlarmCommands(TCmdScript& script, int sensorVersion) const override;
    // The user values no longer hold: both value edits are emptied.
    void ScalingChanged() override;

  protected:
    double ToShown(double stored, const TSensorSetup& scalingFrom) const override;
    bool ToStored(double shown, double& stored) const override;
    int Decimals(const TSensorSetup& scalingFrom) const override;
    QString UnitsText(const TSensorSetup& scalingFrom) const override;
    QString FullScaleLowText() const override;
    QString FullScaleHighText() const override;
    bool NonNumberIsInvalid() const override { return false; }
    bool HighInRange(double stored) const override { return InRange(stored); }
    bool LowInRange(double stored) const override { return InRange(stored); }

  private:
    const TOEMAdvEngr& Scaling(const TSensorSetup& setup) const;
    bool InRange(double stored) const;
};
