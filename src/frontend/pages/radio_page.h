#pragma once

#include <memory>

#include "frontend/pages/setup_page.h"

class QPushButton;

namespace Ui {
class RadioPage;
}

// The Radio tab: the Digi modem's retrieved parameters (read-only).
class TRadioPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TRadioPage(QWidget* parent = nullptr);
    ~TRadioPage() override;

    // Only a Digi XBee 900 modem's parameters are shown.
    void SetRadioType(int radioType) { radioType_ = radioType; }

    void ShowSetup(const TSensorSetup& setup) override;
    // The retrieved parameters no longer stand for the modem (an Update is under way).
    void HideRetrievedParameters();
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;
    // Starts the radio vendor's configuration program.
    QPushButton* RadioUtilityButton() const;

  private:
    std::unique_ptr<Ui::RadioPage> ui_;
    int radioType_ = 0;
};

// "15 mW" ... "250 mW" for the modem's power levels 0 .. 4; empty otherwise.
QString DigiPowerLevelText(int level);
