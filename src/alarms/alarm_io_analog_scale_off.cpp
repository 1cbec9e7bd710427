/*
 * Shows and checks limits for a channel the sensor scales itself, using the ExChannel entry of the
 * channel. Showing takes the scaling of the setup being shown; reading back, range text, checks
 * and the alarm write all use the window's setup. A scaling change empties the edits, since their
 * user values no longer hold.
 */
#include "alarms/alarm_io_analog_scale_off.h"

#include <cmath>

#include "alarms/alarm_numbers.h"
#include "codecs/sensor_update.h"
#include "model/engr_units.h"
#include "model/extended_io.h"

TfrmAlarmIOAnalogScaleOff::TfrmAlarmIOAnalogScaleOff(int channel, const TSensorKindInfo& kind,
                                                     const TSensorSetup& windowSetup,
                                                     TWarningBox warn, QWidget* parent)
    : TfrmAlarmIOAnalog(channel, kind, windowSetup, std::move(warn), parent) {}

// The channel number is 1-based; channel 1 reads ExChannel[0].
const TOEMAdvEngr& TfrmAlarmIOAnalogScaleOff::Scaling(const TSensorSetup& setup) const {
    return setup.AdvancedSetup.ExChannel[Channel() - 1];
}

void TfrmAlarmIOAnalogScaleOff::AddAlarmCommands(TCmdScript& script, int sensorVersion) const {
    TSensorSetup fresh;
    fresh.SensorKind = KindInfo();
    ReadIntoSetup(fresh);
    // The scaling passed to the write is the window's, the same one ToStored used to read the
    // edits.
    BuildScaledChannelAlarmWrite(script, Channel(), fresh, sensorVersion, Scaling(WindowSetup()));
}

void TfrmAlarmIOAnalogScaleOff::ScalingChanged() {
    ClearValues();
}

double TfrmAlarmIOAnalogScaleOff::ToShown(double stored, const TSensorSetup& scalingFrom) const {
    const TOEMAdvEngr& x = Scaling(scalingFrom);
    return ScaleValue(x.ConvOffset, x.ConvScale, stored);
}

// A zero scale cannot be inverted and is refused. A non-finite result, for example from a huge
// number divided by a tiny scale, is refused as well.
bool TfrmAlarmIOAnalogScaleOff::ToStored(double shown, double& stored) const {
    const TOEMAdvEngr& x = Scaling(WindowSetup());
    if (x.ConvScale == 0.0) {
        return false;
    }
    stored = UnscaleValue(x.ConvOffset, x.ConvScale, shown);
    return std::isfinite(stored);
}

int TfrmAlarmIOAnalogScaleOff::Decimals(const TSensorSetup& scalingFrom) const {
    return Scaling(scalingFrom).Decimals;
}

QString TfrmAlarmIOAnalogScaleOff::UnitsText(const TSensorSetup& scalingFrom) const {
    return QString::fromStdString(Scaling(scalingFrom).Units);
}

QString TfrmAlarmIOAnalogScaleOff::FullScaleLowText() const {
    const TOEMAdvEngr& x = Scaling(WindowSetup());
    return FormatEditNumber(ScaleValue(x.ConvOffset, x.ConvScale, 100), x.Decimals);
}

QString TfrmAlarmIOAnalogScaleOff::FullScaleHighText() const {
    const TOEMAdvEngr& x = Scaling(WindowSetup());
    return FormatEditNumber(ScaleValue(x.ConvOffset, x.ConvScale, 0), x.Decimals);
}

// High and low share one range, from 0 to the full-scale input of the channel's IO type, widened
// by one tenth of the last shown decimal; with Decimals 2 the tolerance is 0.001, so -0.001 still
// passes.
bool TfrmAlarmIOAnalogScaleOff::InRange(double stored) const {
    const TSensorSetup& setup = WindowSetup();
    const int type = setup.AdvancedSetup.ExIOType[Channel() - 1];
    const double tolerance = std::pow(10.0, -(Scaling(setup).Decimals + 1));
    return stored >= 0.0 - tolerance && stored <= ExIOFullScaleInput(type) + tolerance;
}
