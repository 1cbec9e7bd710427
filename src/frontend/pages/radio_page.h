#pragma once

#include "frontend/pages/setup_page.h"

// The Radio tab: the Digi modem's retrieved parameters.
class TRadioPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TRadioPage(QWidget* parent = nullptr);

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;
};
