#pragma once

#include "frontend/pages/setup_page.h"

// The Network tab: addressing, WLAN and security, destination.
class TNetworkPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TNetworkPage(QWidget* parent = nullptr);

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;
};
