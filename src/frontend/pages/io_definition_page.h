#pragma once

#include <QString>
#include <array>
#include <memory>

#include "frontend/pages/sensor_text.h"
#include "frontend/pages/setup_page.h"
#include "frontend/pages/value_list_box.h"

class QComboBox;
class QLabel;
class QLineEdit;
namespace Ui {
class IODefinitionPage;
}

// The I/O Definition tab: input range and display units of each definable channel. The
// input range (raw, in the channel's physical unit) and the display range give the channel's
// conversion scale and offset.
class TIODefinitionPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TIODefinitionPage(QWidget* parent = nullptr);
    ~TIODefinitionPage() override;

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;

    // The rules of one channel's input range and display range (only for a channel with
    // scaling): the first failure, with the channel's tab selected (the caller focuses the
    // field once the I/O Definition tab shows).
    TControlCheck ValidateChannel(int channel);
    // The same for the channel tab on display.
    TControlCheck ValidateShownChannel();

    // The conversion of a channel (1 or 2) as the fields give it now.
    const TOEMAdvEngr& Channel(int channel) const { return channels_[channel - 1].Engr; }

  signals:
    // A channel's scaling or units changed (the alarm page shows its limits in them).
    void ScalingChanged(int channel);
    void UnitsChanged(int channel, const QString& units);

  private:
    struct TChannelControls {
        QLabel* Name = nullptr;
        QLineEdit* HighRaw = nullptr;
        QLineEdit* LowRaw = nullptr;
        QLabel* HighRawUnits = nullptr;
        QLabel* LowRawUnits = nullptr;
        QLabel* HighPercent = nullptr;
        QLabel* LowPercent = nullptr;
        QComboBox* DecimalsBox = nullptr;
        QLabel* DecimalsCaption = nullptr;
        QLineEdit* High = nullptr;
        QLineEdit* Low = nullptr;
    };
    struct TChannel {
        TChannelControls Controls;
        std::unique_ptr<TValueListBox> Decimals;
        std::unique_ptr<TSensorTextField> Units;
        // The conversion as read, updated as the user edits the ranges.
        TOEMAdvEngr Engr;
        double FullScale = 0.0;
        bool Scalable = false;
        // The largest input of the channel's unit (20 mA channels take up to 22 mA).
        double InputMax = 0.0;
        // The user edited the ranges: the conversion is taken from the fields.
        bool RangeEdited = false;
        // Set while the page fills the channel, so that filling is no edit.
        bool Filling = false;
    };

    void BindChannel(int channel);
    void ClearChannel(int channel);
    void ShowChannel(int channel, const TSensorSetup& setup);
    void CollectChannel(int channel, TSensorSetup& setup) const;
    void RawChanged(int channel, bool high);
    void RangeChanged(int channel);
    void DecimalsChanged(int channel);
    void UpdateScaleHint(int channel);

    std::unique_ptr<Ui::IODefinitionPage> ui_;
    std::array<TChannel, 2> channels_;
};
