#pragma once

#include <QWidget>
#include <memory>

#include "codecs/status_decoders.h"
#include "model/result_records.h"

namespace Ui {
class TStatusPage;
}

// The Status page: the radio's addressing, association and signal and the sensor's battery
// estimate, with "Get" and (Wi-Fi radios only) "Restart". The owner runs the query.
class TStatusPage final : public QWidget {
    Q_OBJECT
  public:
    explicit TStatusPage(QWidget* parent = nullptr);
    ~TStatusPage() override;

    // Every value empty; the DNS, resolved destination and DHCP lease lines disabled.
    void ClearStatus();
    void ShowWifiStatus(const TWifiStatusInfo& status, const TWifiStatusLines& lines);
    void ShowDigiStatus(const TDigiStatusInfo& status);

    // The IP settings and WLAN groups (Wi-Fi radios only).
    void SetNetworkGroupsVisible(bool shown);
    // "Restart" is offered for Wi-Fi radios only.
    void SetRestartShown(bool shown);
    void SetButtonsEnabled(bool enabled);

  signals:
    void GetRequested();
    void RestartRequested();

  private:
    std::unique_ptr<Ui::TStatusPage> ui_;
};
