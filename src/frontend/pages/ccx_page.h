#pragma once

#include "frontend/pages/setup_page.h"

// The CCX Blink Mode tab.
class TCcxPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TCcxPage(QWidget* parent = nullptr);

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;
};
