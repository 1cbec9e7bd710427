#pragma once

#include <QWidget>
#include <memory>

#include "codecs/info_decoders.h"

namespace Ui {
class TInfoPage;
}

// The Info page: versions, MAC, serial number (with what it tells of its making as a hint),
// the CCX version, the probe's serial number and the calibration data, with "Get". The
// owner runs the query.
class TInfoPage final : public QWidget {
    Q_OBJECT
  public:
    explicit TInfoPage(QWidget* parent = nullptr);
    ~TInfoPage() override;

    // Every value empty and no hint; the CCX line only with "UseDisplayCCX" (enabled for a
    // Wi-Fi radio only); the probe line and the calibration group hidden.
    void ClearInfo(bool useDisplayCcx, bool wifiRadio);
    void ShowInfo(const TSensorInfoView& view);
    void SetGetEnabled(bool enabled);

  signals:
    void GetRequested();

  private:
    std::unique_ptr<Ui::TInfoPage> ui_;
};
