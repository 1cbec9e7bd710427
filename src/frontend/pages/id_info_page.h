#pragma once

#include <memory>
#include <vector>

#include "frontend/pages/sensor_text.h"
#include "frontend/pages/setup_page.h"

namespace Ui {
class IDInfoPage;
}

// The ID Info tab: user and location texts, the sensor and channel descriptions.
class TIDInfoPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TIDInfoPage(QWidget* parent = nullptr);
    ~TIDInfoPage() override;

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;

    void SetEditingEnabled(bool edit);

  private:
    std::unique_ptr<Ui::IDInfoPage> ui_;
    // Single bytes on the sensor.
    std::unique_ptr<TSensorTextField> idUser_;
    std::unique_ptr<TSensorTextField> idLocation_;
    // Sensor description, channel 1 and channel 2 descriptions (wide texts).
    std::vector<std::unique_ptr<TSensorTextField>> descriptions_;
};
