/*
 * Edits the two extended-IO channels' engineering conversion, one tab each, with every channel's
 * controls and state bundled in a TChannel. ShowSetup clears both channels and fills each
 * definable one while Filling is set, so the textChanged handlers ignore text set by code. User
 * edits to the raw or engineering ends recompute scale and offset through UpdateScaleHint, storing
 * them in Engr once RangeEdited is set. CollectSetup first writes the temperature conversion for
 * temperature-type channels, then each definable channel's values. ValidateChannel reports the
 * first bad field and turns to its tab.
 */
#include "frontend/pages/io_definition_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "model/engr_units.h"
#include "model/extended_io.h"
#include "model/sensor_kind.h"
#include "ui_io_definition_page.h"

namespace {

// Each value equals its index, which lets DecimalsChanged use the current index as the decimal
// count.
const TSelectionTable& DecimalsTable() {
    static const TSelectionTable table = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}};
    return table;
}

// Any channel other than 1 takes the second code.
int32_t ChannelCode(const TSensorKindInfo& kind, int channel) {
    return channel == 1 ? kind.EngEnum1 : kind.EngEnum2;
}

// A field's number; nothing for other text.
bool ReadNumber(const QLineEdit* edit, double& value) {
    bool ok = false;
    value = edit->text().trimmed().toDouble(&ok);
    return ok;
}

// Unreadable text counts as 0.
double NumberOrZero(const QLineEdit* edit) {
    double value = 0.0;
    return ReadNumber(edit, value) ? value : 0.0;
}

// Negative digit counts are clamped to 0; for example, Fixed(2.5, 3) gives "2.500".
QString Fixed(double value, int digits) {
    return QString::number(value, 'f', std::max(digits, 0));
}

}  // namespace

TIODefinitionPage::TIODefinitionPage(QWidget* parent)
    : TSetupPage(parent), ui_(std::make_unique<Ui::IODefinitionPage>()) {
    ui_->setupUi(this);
    // The braces fill Controls' members in their declared order, so moving an entry moves the
    // widget to another role.
    channels_[0].Controls = {
        ui_->plIODef1ChannelName, ui_->edHighRawValue1, ui_->edLowRawValue1,
        ui_->lbHighRawUnits1,     ui_->lbLowRawUnits1,  ui_->lbChnl1MaxPer,
        ui_->lbChnl1MinPer,       ui_->cbChnl1Decimals, ui_->lbChnl1DecimalsCaption,
        ui_->edChnl1Max,          ui_->edChnl1Min};
    channels_[1].Controls = {
        ui_->plIODef2ChannelName, ui_->edHighRawValue2, ui_->edLowRawValue2,
        ui_->lbHighRawUnits2,     ui_->lbLowRawUnits2,  ui_->lbChnl2MaxPer,
        ui_->lbChnl2MinPer,       ui_->cbChnl2Decimals, ui_->lbChnl2DecimalsCaption,
        ui_->edChnl2Max,          ui_->edChnl2Min};
    // Units must exist before BindChannel, which connects to its edit.
    channels_[0].Units = std::make_unique<TSensorTextField>(ui_->edChnl1Units);
    channels_[1].Units = std::make_unique<TSensorTextField>(ui_->edChnl2Units);
    // Channels are numbered from 1; channels_ is indexed from 0.
    for (int channel = 1; channel <= 2; ++channel) {
        BindChannel(channel);
    }
    ClearPage();
}

TIODefinitionPage::~TIODefinitionPage() = default;

void TIODefinitionPage::BindChannel(int channel) {
    TChannel& c = channels_[channel - 1];
    c.Decimals = std::make_unique<TValueListBox>(c.Controls.DecimalsBox, nullptr);
    c.Decimals->Fill(DecimalsTable());
    connect(c.Controls.HighRaw, &QLineEdit::textChanged, this,
            [this, channel] { RawChanged(channel, true); });
    connect(c.Controls.LowRaw, &QLineEdit::textChanged, this,
            [this, channel] { RawChanged(channel, false); });
    for (QLineEdit* edit : {c.Controls.High, c.Controls.Low}) {
        connect(edit, &QLineEdit::textChanged, this, [this, channel] { RangeChanged(channel); });
    }
    connect(c.Units->Edit(), &QLineEdit::textChanged, this, [this, channel](const QString& text) {
        // Text set by code during Filling reports neither Modified nor UnitsChanged.
        if (!channels_[channel - 1].Filling) {
            emit Modified();
            emit UnitsChanged(channel, text);
        }
    });
    // activated fires only on user choices, so no Filling guard is needed.
    connect(c.Controls.DecimalsBox, &QComboBox::activated, this,
            [this, channel] { DecimalsChanged(channel); });
}

void TIODefinitionPage::ClearChannel(int channel) {
    TChannel& c = channels_[channel - 1];
    // Filling stays set while the edits are cleared, so their textChanged signals neither report
    // Modified nor mark the range as edited.
    c.Filling = true;
    c.Controls.Name->setText(QString("Channel%1: ").arg(channel));
    for (QLineEdit* edit :
         {c.Controls.HighRaw, c.Controls.LowRaw, c.Controls.High, c.Controls.Low}) {
        edit->clear();
        edit->setToolTip({});
    }
    c.Units->Clear();
    c.Decimals->Clear();
    c.Controls.HighRawUnits->setText("High:");
    c.Controls.LowRawUnits->setText("Low:");
    c.Controls.HighPercent->clear();
    c.Controls.LowPercent->clear();
    c.Engr = {};
    c.FullScale = 0.0;
    c.InputMax = 0.0;
    c.Scalable = false;
    c.RangeEdited = false;
    c.Filling = false;
}

void TIODefinitionPage::ClearPage() {
    ClearChannel(1);
    ClearChannel(2);
}

void TIODefinitionPage::ShowSetup(const TSensorSetup& setup) {
    // Clearing first resets both channels, including any that are hidden below.
    ClearPage();
    const TSensorKindInfo& kind = setup.SensorKind;
    for (int channel = 1; channel <= 2; ++channel) {
        // Each tab gets a generic title; ShowChannel replaces it with the unit's short name for
        // definable channels.
        ui_->pcIODefinition->setTabText(channel - 1, QString("  IO%1:  ").arg(channel));
        const bool definable = ChannelIODefinable(kind, channel);
        ui_->pcIODefinition->setTabVisible(channel - 1, definable);
        if (definable) {
            ShowChannel(channel, setup);
        }
    }
    ui_->pcIODefinition->setCurrentIndex(0);
}

void TIODefinitionPage::ShowChannel(int channel, const TSensorSetup& setup) {
    TChannel& c = channels_[channel - 1];
    const TSensorKindInfo& kind = setup.SensorKind;
    const TEngrEnum& unit = FindEngrEnum(ChannelCode(kind, channel));
    c.Filling = true;
    // A copy of the sensor's conversion becomes the baseline that later edits and CollectChannel
    // build on.
    c.Engr = setup.AdvancedSetup.ExChannel[channel - 1];
    ui_->pcIODefinition->setTabText(channel - 1, QString("Chl%1: ").arg(channel) +
                                                     QString::fromStdString(unit.ShortName) + "  ");
    c.Controls.Name->setText(QString("Channel%1: ").arg(channel) +
                             QString::fromStdString(unit.Name));

    const bool hasUnits = ChannelUnitsEditable(kind, channel);
    const bool hasDecimals = ChannelDecimalsEditable(kind, channel);
    c.Scalable = ChannelEngrScalable(kind, channel);
    if (hasUnits) {
        c.Units->Show(c.Engr.Units);
    }
    if (hasDecimals) {
        c.Decimals->Show(c.Engr.Decimals, IndexOfValue(DecimalsTable(), c.Engr.Decimals), {});
    }
    c.Units->Edit()->setEnabled(hasUnits);
    c.Controls.DecimalsBox->setEnabled(hasDecimals);
    c.Controls.DecimalsCaption->setEnabled(hasDecimals);
    for (QWidget* w : std::initializer_list<QWidget*>{
             c.Controls.HighRaw, c.Controls.LowRaw, c.Controls.High, c.Controls.Low,
             c.Controls.HighPercent, c.Controls.LowPercent}) {
        w->setEnabled(c.Scalable);
    }
    if (c.Scalable) {
        const QString units = QString::fromStdString(unit.Units);
        c.Controls.HighRawUnits->setText("High (" + units + "):");
        c.Controls.LowRawUnits->setText("Low (" + units + "):");
        // Raw ends are shown as 0 and the rounded full scale, with engineering ends derived from
        // the current conversion.
        c.FullScale = ExIOFullScaleInput(setup.AdvancedSetup.ExIOType[channel - 1]);
        c.InputMax = unit.EngrMax;
        c.Controls.HighRaw->setText(QString::number(std::lround(c.FullScale)));
        c.Controls.LowRaw->setText("0");
        c.Controls.HighPercent->setText("100%");
        c.Controls.LowPercent->setText("  0%");
        // For example, FullScale 20, ConvScale 0.5, ConvOffset 1 and Decimals 1 give High "11.000"
        // and Low "1.000".
        const int digits = c.Engr.Decimals + 2;
        c.Controls.High->setText(Fixed(c.FullScale * c.Engr.ConvScale + c.Engr.ConvOffset, digits));
        c.Controls.Low->setText(Fixed(c.Engr.ConvOffset, digits));
        const QString hint = "Scale: " + Fixed(c.Engr.ConvScale, c.Engr.Decimals + 3) +
                             "  Offset: " + Fixed(c.Engr.ConvOffset, c.Engr.Decimals + 3);
        c.Controls.High->setToolTip(hint);
        c.Controls.Low->setToolTip(hint);
    }
    c.Filling = false;
}

void TIODefinitionPage::RawChanged(int channel, bool high) {
    TChannel& c = channels_[channel - 1];
    if (c.Filling) {
        return;
    }
    emit Modified();
    c.RangeEdited = true;
    QLabel* percent = high ? c.Controls.HighPercent : c.Controls.LowPercent;
    double raw = 0.0;
    // An unreadable raw end or a zero full scale shows "----" and skips the hint and
    // ScalingChanged.
    if (!ReadNumber(high ? c.Controls.HighRaw : c.Controls.LowRaw, raw) || c.FullScale == 0.0) {
        percent->setText("----");
        return;
    }
    // For example, raw 10 of full scale 20 shows " 50%".
    percent->setText(QString::asprintf("%3.0f%%", raw / c.FullScale * 100.0));
    UpdateScaleHint(channel);
    emit ScalingChanged(channel);
}

void TIODefinitionPage::RangeChanged(int channel) {
    TChannel& c = channels_[channel - 1];
    if (c.Filling) {
        return;
    }
    emit Modified();
    c.RangeEdited = true;
    UpdateScaleHint(channel);
    emit ScalingChanged(channel);
}

void TIODefinitionPage::DecimalsChanged(int channel) {
    TChannel& c = channels_[channel - 1];
    emit Modified();
    // The index is the decimal count because DecimalsTable's values equal their indices.
    c.Engr.Decimals = c.Controls.DecimalsBox->currentIndex();
    UpdateScaleHint(channel);
}

void TIODefinitionPage::UpdateScaleHint(int channel) {
    TChannel& c = channels_[channel - 1];
    double highRaw = 0.0;
    double lowRaw = 0.0;
    double high = 0.0;
    double low = 0.0;
    QString hint = "Scale: -------Offset: -------";
    if (ReadNumber(c.Controls.HighRaw, highRaw) && ReadNumber(c.Controls.LowRaw, lowRaw) &&
        ReadNumber(c.Controls.High, high) && ReadNumber(c.Controls.Low, low) && highRaw != lowRaw) {
        const double scale = (high - low) / (highRaw - lowRaw);
        const double offset = low - lowRaw * scale;
        // Until the user edits a range, as when only the decimals change, the hint updates but the
        // stored conversion is kept.
        if (c.RangeEdited) {
            c.Engr.ConvScale = scale;
            c.Engr.ConvOffset = offset;
        }
        const int digits = c.Engr.Decimals + 3;
        hint = "Scale: " + Fixed(scale, digits) + "  Offset: " + Fixed(offset, digits);
    }
    c.Controls.High->setToolTip(hint);
    c.Controls.Low->setToolTip(hint);
}

void TIODefinitionPage::CollectSetup(TSensorSetup& setup) const {
    const TSensorKindInfo& kind = setup.SensorKind;
    if (kind.IsAdvancedOptions != 0) {
        // Temperature channels show in the user's temperature unit.
        const TExTempInfo temperature = ExTempInfo(TempDisplayUnit());
        for (int k = 0; k < 2; ++k) {
            const uint8_t type = setup.AdvancedSetup.ExIOType[k];
            if (type == exRTD || type == exProbeHumdity) {
                TOEMAdvEngr& engr = setup.AdvancedSetup.ExChannel[k];
                engr.ConvScale = temperature.Scale;
                engr.ConvOffset = temperature.Offset;
                engr.Units = temperature.Units;
                engr.Decimals = temperature.Decimals;
            }
        }
    }
    for (int channel = 1; channel <= 2; ++channel) {
        if (ChannelIODefinable(kind, channel)) {
            CollectChannel(channel, setup);
        }
    }
}

void TIODefinitionPage::CollectChannel(int channel, TSensorSetup& setup) const {
    const TChannel& c = channels_[channel - 1];
    const TSensorKindInfo& kind = setup.SensorKind;
    TOEMAdvEngr& engr = setup.AdvancedSetup.ExChannel[channel - 1];
    // Only user-edited ranges are recomputed from the text, where unreadable fields count as 0;
    // otherwise the shown conversion is kept.
    if (c.Scalable && c.RangeEdited) {
        const double highRaw = NumberOrZero(c.Controls.HighRaw);
        const double lowRaw = NumberOrZero(c.Controls.LowRaw);
        // Equal raw ends give no scale (validation refuses them); the conversion stays.
        if (highRaw != lowRaw) {
            const double scale =
                (NumberOrZero(c.Controls.High) - NumberOrZero(c.Controls.Low)) / (highRaw - lowRaw);
            engr.ConvScale = scale;
            engr.ConvOffset = NumberOrZero(c.Controls.Low) - lowRaw * scale;
        }
        // The engineering scale and offset come from the unit table for the channel's code.
        const TEngrEnum& unit = FindEngrEnum(ChannelCode(kind, channel));
        engr.EngrScale = unit.Scale;
        engr.EngrOffset = unit.Offset;
    }
    if (ChannelUnitsEditable(kind, channel)) {
        engr.Units = c.Units->Value();
    }
    if (ChannelDecimalsEditable(kind, channel)) {
        engr.Decimals = c.Decimals->Value(engr.Decimals);
    }
}

TControlCheck TIODefinitionPage::ValidateShownChannel() {
    // Tab index 0 is channel 1.
    return ValidateChannel(ui_->pcIODefinition->currentIndex() + 1);
}

// Checks run in order: both raw ends readable, each within 0..InputMax, high above low, then both
// engineering ends readable; the first failure wins. For example, with InputMax 20 a high raw of
// 25 gives "Input value is out of range!". A non-scalable or passing channel returns an empty
// message and no control.
TControlCheck TIODefinitionPage::ValidateChannel(int channel) {
    const TChannel& c = channels_[channel - 1];
    if (!c.Scalable) {
        return {};
    }
    QLineEdit* failed = nullptr;
    QString message;
    double highRaw = 0.0;
    double lowRaw = 0.0;
    double value = 0.0;
    if (!ReadNumber(c.Controls.HighRaw, highRaw)) {
        failed = c.Controls.HighRaw;
        message = "Invalid Value Entered!";
    } else if (!ReadNumber(c.Controls.LowRaw, lowRaw)) {
        failed = c.Controls.LowRaw;
        message = "Invalid Value Entered!";
    } else if (highRaw < 0 || highRaw > c.InputMax) {
        failed = c.Controls.HighRaw;
        message = "Input value is out of range!";
    } else if (lowRaw < 0 || lowRaw > c.InputMax) {
        failed = c.Controls.LowRaw;
        message = "Input value is out of range!";
    } else if (highRaw <= lowRaw) {
        failed = c.Controls.HighRaw;
        message = "High input value must be greater than Low!";
    } else if (!ReadNumber(c.Controls.High, value)) {
        failed = c.Controls.High;
        message = "Invalid Value Entered!";
    } else if (!ReadNumber(c.Controls.Low, value)) {
        failed = c.Controls.Low;
        message = "Invalid Value Entered!";
    }
    if (failed != nullptr) {
        // Turning to the failing channel's tab lets the caller focus its control.
        ui_->pcIODefinition->setCurrentIndex(channel - 1);
    }
    return {message, failed};
}

bool TIODefinitionPage::FocusField(TSetupField field) {
    if (field != TSetupField::ChannelUnits) {
        return false;
    }
    // The first channel whose units can be edited.
    const int index = channels_[0].Units->Edit()->isEnabled() ? 0 : 1;
    ui_->pcIODefinition->setCurrentIndex(index);
    channels_[index].Units->Edit()->setFocus();
    return true;
}
