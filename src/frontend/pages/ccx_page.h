#pragma once

#include <memory>

#include "frontend/pages/setup_page.h"

namespace Ui {
class TCcxPage;
}

// The CCX Blink Mode tab.
class TCcxPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TCcxPage(QWidget* parent = nullptr);
    ~TCcxPage() override;

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;

    // "CCX Blink Mode is not supported for this sensor." unless the sensor supports it.
    void ShowSupport(bool supported);
    void SetTestEnabled(bool enabled);

    // The channels CCX blinks on (bit n-1 for channel n).
    int ChannelMask() const { return channelMask_; }
    void SetChannelMask(int mask);

  signals:
    // "Channels": the channel mask is to be chosen.
    void ChannelMaskRequested();
    // "Send CCX Blink Mode Packet" (serviceVariant: the hidden "CCX 1" and "CCX 2").
    void TestPacketRequested(bool serviceVariant);

  private:
    void FillLists();
    // Enables the CCX values and the test group as "Enable CCX Mode:" says.
    void ApplyEnable();
    // "Enable CCX Mode:" clicked: checking it starts from the usual values.
    void OnEnableClicked(bool checked);

    std::unique_ptr<Ui::TCcxPage> ui_;
    int channelMask_ = 0;
};
