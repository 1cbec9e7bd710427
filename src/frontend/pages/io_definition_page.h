#pragma once

#include "frontend/pages/setup_page.h"

// The I/O Definition tab: input range and display units of each definable channel.
class TIODefinitionPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TIODefinitionPage(QWidget* parent = nullptr);

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;
};
