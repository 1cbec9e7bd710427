#pragma once

#include "frontend/pages/setup_page.h"

// The ID Info tab: user and location texts, the sensor and channel descriptions.
class TIDInfoPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TIDInfoPage(QWidget* parent = nullptr);

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;
};
