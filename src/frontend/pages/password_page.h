#pragma once

#include "frontend/pages/setup_page.h"

// The Password tab: the password to log in with and a new one.
class TPasswordPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TPasswordPage(QWidget* parent = nullptr);

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;
};
