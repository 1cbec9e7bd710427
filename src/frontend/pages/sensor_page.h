#pragma once

#include "frontend/pages/setup_page.h"

// The Sensor tab: periods, tries, channel types, counter parameters, options, channel names.
class TSensorPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TSensorPage(QWidget* parent = nullptr);

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;
};
